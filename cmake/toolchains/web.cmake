# The web build: Debian's emscripten, with the libraries scripts/web builds from Debian's source
# packages into build/web-deps/prefix (its cache is frozen, so Emscripten's own ports are never
# used: every library is found there by path).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(KELPMOOR_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../build/web-deps/prefix"
                       ABSOLUTE)
# Ahead of the sysroot, whose SDL2 package stands for a port that would be downloaded.
list(PREPEND CMAKE_FIND_ROOT_PATH "${KELPMOOR_WEB_PREFIX}")
set(ICU_ROOT "${KELPMOOR_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${KELPMOOR_WEB_PREFIX}/lib/pkgconfig:${KELPMOOR_WEB_PREFIX}/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# Threads keep the background save writer and picture decoding as on every other platform; every
# object must be built for shared memory. Without exceptions the first throw aborts.
set(CMAKE_C_FLAGS_INIT "-pthread")
set(CMAKE_CXX_FLAGS_INIT "-pthread -fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread -fexceptions")

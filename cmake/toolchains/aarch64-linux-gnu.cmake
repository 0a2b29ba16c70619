# Cross build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu) and the
# arm64 builds of the libraries installed through multiarch (libfmt-dev:arm64 and so on).
# Test programs run under user-mode emulation (qemu-aarch64), so no binfmt registration is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KELPMOOR_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${KELPMOOR_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KELPMOOR_CROSS_TRIPLE}-g++)

# Multiarch: headers sit in /usr/include for every architecture, libraries and their CMake
# packages in /usr/lib/aarch64-linux-gnu. Setting the library architecture makes find_package and
# find_library look there and never in the host's /usr/lib/x86_64-linux-gnu. Architecture-
# independent packages (nlohmann-json, CLI11, tsl-ordered-map) are found in /usr/share.
set(CMAKE_LIBRARY_ARCHITECTURE ${KELPMOOR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${KELPMOOR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config must read the arm64 .pc files only (Debian ships no aarch64 pkg-config wrapper
# unless pkgconf:arm64 is installed).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${KELPMOOR_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# ctest, gtest_discover_tests and the CLI tests start target programs through this.
# The programs run on the multiarch arm64 runtime (libc6:arm64, libstdc++6:arm64 in
# /lib/aarch64-linux-gnu), which the :arm64 -dev packages pull in: its dynamic loader and its C
# library are one version. "-L /usr/aarch64-linux-gnu" would take the loader from the cross
# compiler's copy of glibc but still load libc.so.6 from /lib/aarch64-linux-gnu; when the two
# Debian revisions differ, the first pthread_create never returns.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# Linking for the web (the `web` preset): the game as a page's module with its assets packaged,
# kelpmoor-cli as a node program on the real file system. Included after Art.cmake, whose
# generated pictures and font the page carries.

set(KELPMOOR_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix")
# scripts/web trims ICU's data to what the game uses (collation, line breaks); the page carries
# it where the library looks by default. kelpmoor-cli reads the full data there from the disk.
set(KELPMOOR_WEB_ICU_DATA "${CMAKE_SOURCE_DIR}/build/web-deps/icu-data/icudt72l.dat")
set(KELPMOOR_WEB_ICU_DIR "${KELPMOOR_WEB_PREFIX}/share/icu/72.1")

# Every library Debian's emcc would otherwise take from its (frozen) ports is linked by path.
set(web_common
  -fexceptions -pthread
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=268435456
  -sMAXIMUM_MEMORY=2147483648
  -sTOTAL_STACK=1048576
  # Static links need what shared libraries bring along: zlib under libzip ("-lz" would ask for
  # a port) and ICU's data stub (the data itself is a file, read at start).
  "${KELPMOOR_WEB_PREFIX}/lib/libz.a"
  "${KELPMOOR_WEB_PREFIX}/lib/libicudata.a")

set(web_assets
  "${KELPMOOR_ASSETS_DIR}/StreamingAssets"
  "${KELPMOOR_ASSETS_DIR}/Resources"
  "${KELPMOOR_GENERATED_RESOURCES_DIR}")
set(web_preload)
foreach(dir IN LISTS web_assets)
  # SHELL: keeps each pair whole (repeated options are otherwise merged into one).
  list(APPEND web_preload "SHELL:--preload-file ${dir}@${dir}")
endforeach()
list(APPEND web_preload
  "SHELL:--preload-file ${KELPMOOR_WEB_ICU_DATA}@${KELPMOOR_WEB_ICU_DIR}/icudt72l.dat")

if(TARGET kelpmoor)
  target_link_options(kelpmoor PRIVATE ${web_common}
    -lGL -lidbfs.js
    # SDL resumes the page's audio on the first tap through these (the browser's rule).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
    # Enough workers made before main: a thread started later waits for the page to yield, and the
    # frame that joins it would never end.
    "-sPTHREAD_POOL_SIZE=(navigator.hardwareConcurrency||4)*2+4"
    -sENVIRONMENT=web,worker
    -sEXPORTED_RUNTIME_METHODS=[\"FS\",\"ENV\",\"IDBFS\",\"UTF8ToString\"]
    -sEXPORTED_FUNCTIONS=[\"_main\",\"_kelpmoor_web_pause\",\"_kelpmoor_web_resume\",\"_kelpmoor_web_layout\",\"_kelpmoor_web_ui\"]
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    ${web_preload})
  set_property(TARGET kelpmoor APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/web/pre.js" "${KELPMOOR_WEB_ICU_DATA}")
  add_dependencies(kelpmoor kelpmoor_art)
endif()

if(TARGET kelpmoor-cli)
  target_link_options(kelpmoor-cli PRIVATE ${web_common}
    -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sPTHREAD_POOL_SIZE=4 -sENVIRONMENT=node,worker
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/cli-pre.js")
  set_property(TARGET kelpmoor-cli APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/cli-pre.js")
endif()

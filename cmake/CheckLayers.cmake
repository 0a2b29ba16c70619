# Fails when a layer includes a header of a layer above it or beside it. Run as a test:
#   cmake -DSOURCE_DIR=<repo> -P cmake/CheckLayers.cmake
# Each rule: a folder of src/ and the include prefixes it must never use.
# Prefixes are separated by commas: a rule must stay one list element.
set(platform_forbid "SDL,engine/,kelpmoor/,tools/")
set(simulation_forbid "SDL,engine/,kelpmoor/game/,kelpmoor/ui/,kelpmoor/runtime/visuals/,kelpmoor/services/,tools/")
set(rules
  "platform|${platform_forbid}"
  "kelpmoor/util|${simulation_forbid},kelpmoor/runtime/"
  "kelpmoor/data|${simulation_forbid},kelpmoor/runtime/"
  "kelpmoor/runtime/state|${simulation_forbid},kelpmoor/runtime/config/,kelpmoor/runtime/systems/,kelpmoor/runtime/save/"
  "kelpmoor/runtime/config|${simulation_forbid},kelpmoor/runtime/systems/,kelpmoor/runtime/save/"
  "kelpmoor/runtime/systems|${simulation_forbid},kelpmoor/runtime/save/"
  "kelpmoor/runtime/save|${simulation_forbid},kelpmoor/runtime/systems/"
  "kelpmoor/services|SDL,engine/,kelpmoor/game/,kelpmoor/ui/,kelpmoor/runtime/systems/,kelpmoor/runtime/save/,tools/"
  "tools|SDL,engine/,kelpmoor/game/,kelpmoor/ui/,kelpmoor/runtime/visuals/"
  "engine|kelpmoor/,tools/")

set(failures 0)
foreach(rule IN LISTS rules)
  string(FIND "${rule}" "|" bar)
  string(SUBSTRING "${rule}" 0 ${bar} folder)
  math(EXPR rest "${bar} + 1")
  string(SUBSTRING "${rule}" ${rest} -1 prefixes)
  string(REPLACE "," ";" parts "${prefixes}")
  file(GLOB_RECURSE files "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
      foreach(prefix IN LISTS parts)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
          message(SEND_ERROR "${rel} includes ${header}: src/${folder} must not depend on ${prefix}")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) run against the layers")
endif()
message(STATUS "layers: every include points down")

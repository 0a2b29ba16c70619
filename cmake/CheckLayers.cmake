# Fails when a layer includes a header of a layer above it or beside it. Run as a test:
#   cmake -DSOURCE_DIR=<repo> -P cmake/CheckLayers.cmake
cmake_policy(SET CMP0057 NEW)

# Each rule: a folder of src/ and the include prefixes it must never use.
# Prefixes are separated by commas: a rule must stay one list element.
# Above the engine the arrows run game -> ui -> context -> simulation, the engine under ui;
# authoring stands on ui beside the game, and nothing of the game includes it.
set(platform_forbid "SDL,engine/,kelpmoor/,tools/")
set(above_simulation "kelpmoor/context/,kelpmoor/ui/,kelpmoor/game/,kelpmoor/authoring/")
set(simulation_forbid "SDL,engine/,${above_simulation},kelpmoor/services/,tools/")
set(rules
  "platform|${platform_forbid}"
  "kelpmoor/util|${simulation_forbid},kelpmoor/runtime/"
  "kelpmoor/data|${simulation_forbid},kelpmoor/runtime/"
  "kelpmoor/runtime/state|${simulation_forbid},kelpmoor/runtime/config/,kelpmoor/runtime/systems/,kelpmoor/runtime/save/"
  "kelpmoor/runtime/config|${simulation_forbid},kelpmoor/runtime/systems/,kelpmoor/runtime/save/"
  "kelpmoor/runtime/systems|${simulation_forbid},kelpmoor/runtime/save/"
  "kelpmoor/runtime/save|${simulation_forbid},kelpmoor/runtime/systems/"
  "kelpmoor/runtime|SDL,engine/"
  "kelpmoor/services|SDL,engine/,${above_simulation},kelpmoor/runtime/systems/,kelpmoor/runtime/save/,tools/"
  "kelpmoor/context|SDL,engine/,kelpmoor/ui/,kelpmoor/game/,kelpmoor/authoring/,tools/"
  "kelpmoor/ui|kelpmoor/game/,kelpmoor/authoring/,tools/"
  "kelpmoor/game|kelpmoor/authoring/,tools/"
  "kelpmoor/authoring|kelpmoor/game/,tools/"
  "tools|SDL,engine/,${above_simulation}"
  "engine|kelpmoor/,tools/")

# Includes that still run against a rule, each "file|header" with the reason beside it. One
# that is no longer there fails the check too, so the list only shrinks.
set(allowed)
set(allowed_seen)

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
          if("${rel}|${header}" IN_LIST allowed)
            list(APPEND allowed_seen "${rel}|${header}")
            continue()
          endif()
          message(SEND_ERROR "${rel} includes ${header}: src/${folder} must not depend on ${prefix}")
          math(EXPR failures "${failures} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
foreach(entry IN LISTS allowed)
  if(NOT entry IN_LIST allowed_seen)
    message(SEND_ERROR "${entry} is allowed but no longer included: take it off the list")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) run against the layers")
endif()
message(STATUS "layers: every include points down")

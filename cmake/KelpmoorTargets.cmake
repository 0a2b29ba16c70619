# Small helpers so that each area of the code base is one glob-built target and adding a file
# never needs a CMake edit.

function(kelpmoor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    # GCC 12 reports libstdc++'s own string concatenation ("#" + std::to_string(n)) as out of
    # bounds or overlapping once inlined: false positives that come and go with the optimisation
    # level. The sanitizer build checks the real thing.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                             -Wno-stringop-overread -Wno-restrict)
  endif()
  if(KELPMOOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Every source of src/ must belong to a target; kelpmoor_check_sources() fails the configure step
# for one that does not, so a file in a folder no target lists is never silently left out.
function(kelpmoor_claim_sources)
  foreach(source IN LISTS ARGN)
    get_filename_component(source "${source}" ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY KELPMOOR_CLAIMED_SOURCES "${source}")
  endforeach()
endfunction()

# kelpmoor_check_sources(SKIP dir...): SKIP names folders of src/ this configuration leaves out.
function(kelpmoor_check_sources)
  cmake_parse_arguments(ARG "" "" "SKIP" ${ARGN})
  get_property(claimed GLOBAL PROPERTY KELPMOOR_CLAIMED_SOURCES)
  file(GLOB_RECURSE all "${CMAKE_SOURCE_DIR}/src/*.cpp")
  set(orphans)
  foreach(source IN LISTS all)
    if(source IN_LIST claimed)
      continue()
    endif()
    set(skipped FALSE)
    foreach(dir IN LISTS ARG_SKIP)
      string(FIND "${source}" "${CMAKE_SOURCE_DIR}/src/${dir}/" at)
      if(at EQUAL 0)
        set(skipped TRUE)
      endif()
    endforeach()
    if(NOT skipped)
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${source}")
      list(APPEND orphans "${rel}")
    endif()
  endforeach()
  if(orphans)
    list(JOIN orphans "\n  " text)
    message(FATAL_ERROR "Sources that no target builds (add their folder to a target in src/CMakeLists.txt):\n  ${text}")
  endif()
endfunction()

# kelpmoor_library(NAME DIRS dir... DEPS dep... [SYSTEM_DEPS dep...])
# Sources are every *.cpp directly inside the given directories.
function(kelpmoor_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # An area with no sources yet still carries its include path and dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_compile_definitions(${name} INTERFACE "KELPMOOR_ASSETS_DIR=\"${KELPMOOR_ASSETS_DIR}\"")
    return()
  endif()
  kelpmoor_claim_sources(${sources})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_definitions(${name} PUBLIC "KELPMOOR_ASSETS_DIR=\"${KELPMOOR_ASSETS_DIR}\"")
  # The rules round to 32-bit floats after every operation; a fused multiply-add (ARM, or x86
  # with FMA) would round once and change amounts at exact halves.
  target_compile_options(${name} PRIVATE -ffp-contract=off)
  kelpmoor_warnings(${name})
endfunction()

# kelpmoor_test_suite(NAME DIR dir LABEL label [STRESS filter] DEPS dep...)
# One GoogleTest executable from every *.cpp of DIR; skipped while DIR holds none. STRESS is a
# GoogleTest filter ("Suite.*:Other.*") of the tests that run for seconds on purpose: they carry
# the label stress instead of LABEL, and a quick run leaves them out (ctest -LE stress).
function(kelpmoor_test_suite name)
  cmake_parse_arguments(ARG "" "DIR;LABEL;STRESS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/${ARG_DIR}")
  target_compile_definitions(${name} PRIVATE
    "KELPMOOR_TEST_DATA_DIR=\"${CMAKE_SOURCE_DIR}/tests/data\""
    "KELPMOOR_BINARY_DIR=\"${CMAKE_BINARY_DIR}\"")
  kelpmoor_warnings(${name})
  # GoogleTest and GoogleMock headers dominate the compile time of every test file.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector>)
  if(ARG_STRESS)
    gtest_discover_tests(${name} TEST_FILTER "-${ARG_STRESS}"
      PROPERTIES LABELS "${ARG_LABEL}" DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${name} TEST_FILTER "${ARG_STRESS}"
      PROPERTIES LABELS stress DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name} PROPERTIES LABELS "${ARG_LABEL}" DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

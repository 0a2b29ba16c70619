# Fuzz targets for the save reader and the configuration reader. With KELPMOOR_LIBFUZZER (the
# "fuzz" preset, clang) they link libFuzzer; otherwise the same sources run the seed corpus (the
# committed hand-made seeds and the ones made from the shipped content) and a fixed set of
# mutations of it as a CTest test.

if(KELPMOOR_LIBFUZZER)
  # Coverage feedback needs the code under test instrumented too.
  foreach(lib kelpmoor_platform kelpmoor_content kelpmoor_runtime kelpmoor_persistence)
    if(TARGET ${lib})
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    endif()
  endforeach()
endif()

# The configuration target's seeds from the shipped content, written at build time so they never
# drift from the files the game ships.
set(KELPMOOR_CONFIG_SEEDS_DIR "${CMAKE_CURRENT_BINARY_DIR}/corpus/config-shipped")
set(config_seed_names resources functions scenes jobs buildings random_events quests achievements
                      privileges exploration_dungeons exploration_rooms exploration_events
                      balance_global)
set(config_seeds)
set(config_sources)
foreach(name IN LISTS config_seed_names)
  list(APPEND config_seeds "${KELPMOOR_CONFIG_SEEDS_DIR}/shipped_${name}.json")
  list(APPEND config_sources "${KELPMOOR_ASSETS_DIR}/StreamingAssets/config/${name}.json")
endforeach()
add_custom_command(OUTPUT ${config_seeds}
  COMMAND ${CMAKE_COMMAND} -DCONFIG_DIR=${KELPMOOR_ASSETS_DIR}/StreamingAssets/config
          -DOUT_DIR=${KELPMOOR_CONFIG_SEEDS_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/FuzzConfigSeeds.cmake
  DEPENDS ${config_sources} ${CMAKE_SOURCE_DIR}/cmake/FuzzConfigSeeds.cmake
  COMMENT "Fuzz seeds from the shipped content")
add_custom_target(kelpmoor_fuzz_config_seeds ALL DEPENDS ${config_seeds})

# kelpmoor_persistence_fuzz(NAME SOURCE CORPUS...): CORPUS are the seed folders.
function(kelpmoor_persistence_fuzz name source)
  set(corpus ${ARGN})
  if(KELPMOOR_LIBFUZZER)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    add_executable(${name} ${source} ${CMAKE_CURRENT_SOURCE_DIR}/persistence_fuzz_driver.cpp)
    add_test(NAME ${name}_corpus COMMAND ${name} ${corpus})
    set_tests_properties(${name}_corpus PROPERTIES LABELS "fuzz;unit" TIMEOUT 300)
  endif()
  target_link_libraries(${name} PRIVATE kelpmoor_persistence kelpmoor_runtime)
  kelpmoor_warnings(${name})
endfunction()

kelpmoor_persistence_fuzz(kelpmoor_fuzz_save_reader
  ${CMAKE_CURRENT_SOURCE_DIR}/persistence_save_reader_fuzz.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/corpus/save)
kelpmoor_persistence_fuzz(kelpmoor_fuzz_config_reader
  ${CMAKE_CURRENT_SOURCE_DIR}/persistence_config_reader_fuzz.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/corpus/config ${KELPMOOR_CONFIG_SEEDS_DIR})
add_dependencies(kelpmoor_fuzz_config_reader kelpmoor_fuzz_config_seeds)

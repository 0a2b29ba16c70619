# Fuzz targets for the save reader and the configuration reader. With KELPMOOR_LIBFUZZER (the
# "fuzz" preset, clang) they link libFuzzer; otherwise the same sources run the committed seed
# corpus and a fixed set of mutations of it as a CTest test.

if(KELPMOOR_LIBFUZZER)
  # Coverage feedback needs the code under test instrumented too.
  foreach(lib kelpmoor_platform kelpmoor_content kelpmoor_runtime kelpmoor_persistence)
    if(TARGET ${lib})
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    endif()
  endforeach()
endif()

function(kelpmoor_persistence_fuzz name source corpus)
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
  ${CMAKE_CURRENT_SOURCE_DIR}/corpus/config)

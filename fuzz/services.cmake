# Fuzz target for the preference store's reader; built like the persistence targets (libFuzzer
# with KELPMOOR_LIBFUZZER, else a deterministic corpus run in CTest).
if(KELPMOOR_LIBFUZZER)
  add_executable(kelpmoor_fuzz_preferences ${CMAKE_CURRENT_SOURCE_DIR}/services_preferences_fuzz.cpp)
  target_compile_options(kelpmoor_fuzz_preferences PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(kelpmoor_fuzz_preferences PRIVATE -fsanitize=fuzzer,address,undefined)
else()
  add_executable(kelpmoor_fuzz_preferences
    ${CMAKE_CURRENT_SOURCE_DIR}/services_preferences_fuzz.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/persistence_fuzz_driver.cpp)
  add_test(NAME kelpmoor_fuzz_preferences_corpus
    COMMAND kelpmoor_fuzz_preferences ${CMAKE_CURRENT_SOURCE_DIR}/corpus/preferences)
  set_tests_properties(kelpmoor_fuzz_preferences_corpus PROPERTIES LABELS "fuzz;unit" TIMEOUT 300)
endif()
target_link_libraries(kelpmoor_fuzz_preferences PRIVATE kelpmoor_platform)
kelpmoor_warnings(kelpmoor_fuzz_preferences)

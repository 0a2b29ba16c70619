# The feature checks that run after every job cycle and every day, and a whole exploration run,
# on the shipped content.
kelpmoor_bench(kelpmoor_features_bench ${CMAKE_CURRENT_SOURCE_DIR}/features_checks.cpp kelpmoor_runtime)

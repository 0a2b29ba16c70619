kelpmoor_bench(kelpmoor_persistence_bench ${CMAKE_CURRENT_SOURCE_DIR}/persistence_save.cpp
  kelpmoor_persistence)

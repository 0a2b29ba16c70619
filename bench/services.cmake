kelpmoor_bench(kelpmoor_services_bench ${CMAKE_CURRENT_SOURCE_DIR}/services/services_bench.cpp
  kelpmoor_services)

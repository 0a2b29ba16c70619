# GameplayRuntime::Tick on a mid-game state of the shipped content.
kelpmoor_bench(kelpmoor_runtime_bench ${CMAKE_CURRENT_SOURCE_DIR}/runtime_tick.cpp kelpmoor_runtime)

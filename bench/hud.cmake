if(TARGET kelpmoor_game)
  kelpmoor_bench(kelpmoor_hud_bench hud_presenter.cpp kelpmoor_game)
  kelpmoor_bench(kelpmoor_hud_work_loop_bench hud_work_loop.cpp kelpmoor_game)
endif()

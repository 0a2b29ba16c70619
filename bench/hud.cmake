if(TARGET kelpmoor_game)
  kelpmoor_bench(kelpmoor_hud_bench hud_presenter.cpp kelpmoor_game)
endif()

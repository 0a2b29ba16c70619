if(TARGET kelpmoor_engine)
  kelpmoor_bench(kelpmoor_engine_bench engine_hud_frame.cpp kelpmoor_engine)
  kelpmoor_bench(kelpmoor_text_layout_bench engine_text_layout.cpp kelpmoor_engine)
endif()

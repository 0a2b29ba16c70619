if(TARGET kelpmoor_engine)
  kelpmoor_bench(kelpmoor_render_bench render_sprites.cpp kelpmoor_engine)
endif()

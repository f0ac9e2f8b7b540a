# Frame cost of a world-sized scene in a real window (run under Xvfb with Mesa's software GL).
if(TARGET engine_render)
  bp_bench(bench_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp DEPS engine_render)
endif()

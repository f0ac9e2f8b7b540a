bp_bench(bench_bots SOURCES ${CMAKE_CURRENT_LIST_DIR}/bots_bench.cpp DEPS game engine_nav engine_physics engine_input engine_tween engine_audio engine_storage)

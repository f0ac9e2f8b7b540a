bp_bench(bench_game SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_bench.cpp DEPS game engine_nav engine_physics engine_input engine_tween engine_audio engine_storage)

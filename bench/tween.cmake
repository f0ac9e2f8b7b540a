bp_bench(bench_tween SOURCES ${CMAKE_CURRENT_LIST_DIR}/tween_bench.cpp DEPS engine_tween)

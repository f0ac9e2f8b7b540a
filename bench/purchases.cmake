bp_bench(bench_purchases SOURCES ${CMAKE_CURRENT_LIST_DIR}/purchases_bench.cpp DEPS engine_services engine_storage engine_core)

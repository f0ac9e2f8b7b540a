bp_bench(bench_storage SOURCES ${CMAKE_CURRENT_LIST_DIR}/storage_bench.cpp DEPS engine_storage SQLite::SQLite3)

if(TARGET engine_core)
  bp_bench(bench_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp DEPS engine_core)
endif()

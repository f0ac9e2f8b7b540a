if(TARGET engine_nav AND TARGET engine_mesh)
  bp_bench(bench_nav SOURCES ${CMAKE_CURRENT_LIST_DIR}/nav_bench.cpp DEPS engine_nav engine_storage bp_recast)
endif()

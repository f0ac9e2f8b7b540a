# Helpers for our own targets: warnings as errors apply to our code only.
set(BP_WARNINGS -Wall -Wextra -Werror)

# bp_library(name SOURCES ... [DEPS ...]): a library of our own code. Shared, so that
# component types registered by static initialisers are always linked in; the browser has
# no shared libraries, so there each is an archive that bp_executable links whole.
function(bp_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(EMSCRIPTEN)
    add_library(${name} STATIC ${A_SOURCES})
    set_property(GLOBAL APPEND PROPERTY BP_LIBRARIES ${name})
  else()
    add_library(${name} SHARED ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BP_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# bp_test(name SOURCES ... [DEPS ...]): a GoogleTest binary registered with CTest.
function(bp_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BP_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE BP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "BP_SOURCE_DIR=${PROJECT_SOURCE_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# bp_bench(name SOURCES ... [DEPS ...]): a Google Benchmark binary (not run by the tests).
# Skipped when one of our own libraries it needs is not configured (see BP_ONLY).
function(bp_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  foreach(dep ${A_DEPS})
    if(dep MATCHES "^(engine_|orvextension|api_|game)" AND NOT TARGET ${dep})
      return()
    endif()
  endforeach()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BP_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

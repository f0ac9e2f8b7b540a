# Helpers for our own targets: warnings as errors apply to our code only.
set(BP_WARNINGS -Wall -Wextra -Werror)
# The fuzz build uses another compiler, whose extra warnings must not stop it.
if(BP_FUZZ)
  set(BP_WARNINGS -Wall -Wextra)
endif()

# The layers from the bottom up. A layer's code sees only itself and the layers below it:
# its include root (in the build folder) holds links to those folders alone, so an include
# that points upward does not compile. Tools and tests see every layer.
set(BP_LAYERS engine orvextension api game)

# bp_include_root(layer out): the include root of a layer, made on first use.
function(bp_include_root layer out)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${layer})
  list(FIND BP_LAYERS ${layer} top)
  if(top EQUAL -1)
    set(visible ${BP_LAYERS} ${layer})
  else()
    list(SUBLIST BP_LAYERS 0 ${top} visible)
    list(APPEND visible ${layer})
  endif()
  foreach(dir ${visible})
    if(NOT EXISTS ${root}/${dir})
      file(MAKE_DIRECTORY ${root})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Adds the folder of each layer (BP_LAYER_DIRS, or those of them in BP_ONLY) under the current
# source folder that has a CMakeLists.txt: the sources and the tests mirror each other.
macro(bp_add_layer_dirs)
  foreach(dir ${BP_LAYER_DIRS})
    if(BP_ONLY AND NOT dir IN_LIST BP_ONLY)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# bp_library(name SOURCES ... [DEPS ...]): a library of our own code, compiled once into the
# object library name_objects. The game binary links those objects directly (bp_link_whole), so
# it is one file with no dynamic linking of our code at launch, and every component type that
# registers from a static initialiser is in it. Tests and tools link `name`, a shared library
# made of the same objects (an archive in the browser, which has no shared libraries). Our own
# libraries among DEPS are linked publicly; third-party ones privately, since no public header
# of ours shows their types. Per-library settings after the call go on name_objects.
function(bp_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set(objects ${name}_objects)
  add_library(${objects} OBJECT ${A_SOURCES})
  set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set_property(GLOBAL APPEND PROPERTY BP_OBJECT_LIBRARIES ${objects})
  if(EMSCRIPTEN)
    add_library(${name} STATIC)
  else()
    add_library(${name} SHARED)
  endif()
  target_link_libraries(${name} PRIVATE ${objects})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${rel}")
  bp_include_root(${layer} root)
  target_include_directories(${objects} PUBLIC ${root})
  target_include_directories(${name} INTERFACE ${root})
  target_compile_options(${objects} PRIVATE ${BP_WARNINGS})
  foreach(dep ${A_DEPS})
    if(dep MATCHES "^(engine_|orvextension$|api$|game$|tools_)")
      target_link_libraries(${objects} PUBLIC ${dep}_objects)
      target_link_libraries(${name} PUBLIC ${dep})
    else()
      target_link_libraries(${objects} PRIVATE ${dep})
    endif()
  endforeach()
endfunction()

# bp_link_whole(target REGEX): links the objects of every library of ours whose name matches
# into target, bottom layer first (the order their static initialisers run in).
function(bp_link_whole target regex)
  get_property(objects GLOBAL PROPERTY BP_OBJECT_LIBRARIES)
  list(FILTER objects INCLUDE REGEX "^(${regex})_objects$")
  target_link_libraries(${target} PRIVATE ${objects})
endfunction()

# bp_test(name SOURCES ... [DEPS ...]): a GoogleTest binary registered with CTest.
function(bp_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET bp_test_main)
    # Every test process gets a scratch folder of its own that it removes at the end.
    add_library(bp_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
    target_compile_options(bp_test_main PRIVATE ${BP_WARNINGS})
    target_link_libraries(bp_test_main PUBLIC GTest::gtest GTest::gmock)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BP_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} bp_test_main GTest::gtest GTest::gmock)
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

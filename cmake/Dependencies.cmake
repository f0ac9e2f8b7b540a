# Third-party libraries, all from Debian packages (scripts/setup installs them).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SQLite3 REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

# Recast/Detour ship no CMake or pkg-config files in Debian.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(bp_recast INTERFACE)
target_include_directories(bp_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(bp_recast INTERFACE ${Recast_LIBRARY} ${Detour_LIBRARY} ${DetourCrowd_LIBRARY} ${DetourTileCache_LIBRARY})

# libcurl is opened at its first use (engine/services/web), so only its headers are needed here.
pkg_check_modules(CURL REQUIRED libcurl)
add_library(bp_curl_headers INTERFACE)
target_include_directories(bp_curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
target_link_libraries(bp_curl_headers INTERFACE ${CMAKE_DL_LIBS})

# stb is header-only; one translation unit per library carries the implementation.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(bp_stb INTERFACE)
target_include_directories(bp_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(BP_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # The tests' web servers on loopback.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(BP_BUILD_BENCH AND NOT BP_SANITIZE)
  find_package(benchmark REQUIRED)
endif()

# Third-party libraries of the browser build (emscripten). Header-only libraries come from
# the same Debian packages as the desktop build's; Bullet, SQLite and Recast/Detour are
# WebAssembly archives made by scripts/web-deps; OpenGL ES, OpenAL, fetch and the HTML5 API
# are emscripten's own.
# The layers link the same target names as on the desktop; the desktop-only ones are empty.
set(BP_WEB_DEPS "${PROJECT_BINARY_DIR}/deps" CACHE PATH "Output folder of scripts/web-deps")
if(NOT EXISTS "${BP_WEB_DEPS}/.built-2")
  message(FATAL_ERROR "No browser libraries in ${BP_WEB_DEPS}: run scripts/web-deps ${BP_WEB_DEPS} first")
endif()

# One set of flags for every object of the module: threads need the same atomics everywhere,
# and the JSON reader reports bad input by throwing.
add_compile_options(-pthread -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

# The host's header-only libraries, without the rest of /usr/include (whose C library headers
# are not emscripten's).
set(host_include "${PROJECT_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${host_include}")
foreach(dir nlohmann glm CLI stb)
  if(NOT EXISTS "${host_include}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_include}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(bp_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARGN})
endfunction()

# The library headers of emscripten's libc++ name coroutines as experimental: every target
# sees the shim that names them as the standard does.
include_directories(SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web/include")
bp_web_interface(nlohmann_json::nlohmann_json "${host_include}")
bp_web_interface(glm::glm "${host_include}")
bp_web_interface(CLI11::CLI11 "${host_include}")
bp_web_interface(bp_stb "${host_include}/stb")

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

bp_web_interface(SQLite::SQLite3 "${BP_WEB_DEPS}/include")
target_link_libraries(SQLite::SQLite3 INTERFACE "${BP_WEB_DEPS}/lib/libsqlite3.a")

bp_web_interface(PkgConfig::BULLET "${BP_WEB_DEPS}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${BP_WEB_DEPS}/lib/libBulletDynamics.a" "${BP_WEB_DEPS}/lib/libBulletCollision.a" "${BP_WEB_DEPS}/lib/libLinearMath.a")

add_library(PkgConfig::OPENAL INTERFACE IMPORTED GLOBAL)
target_link_libraries(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(PkgConfig::CURL INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::CURL INTERFACE -sFETCH=1)
# The window is the page's canvas and GL is WebGL 2 through emscripten's GLES 3 headers.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Navigation: Recast/Detour built by scripts/web-deps, with its own headers (an older snapshot
# than Debian's, which the desktop build uses).
bp_web_interface(bp_recast "${BP_WEB_DEPS}/include/recastnavigation")
target_link_libraries(bp_recast INTERFACE
  "${BP_WEB_DEPS}/lib/libDetourCrowd.a" "${BP_WEB_DEPS}/lib/libDetour.a" "${BP_WEB_DEPS}/lib/libRecast.a")

// The GL functions of the platform: OpenGL 3.3 core through libepoxy on the desktop, WebGL 2
// through emscripten's OpenGL ES 3 headers in the browser. The renderer uses only what both
// have.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

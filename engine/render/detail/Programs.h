// The renderer's GLSL programs and their uniform locations. The sources are the files in
// engine/render/shaders/, built into the library; each is written in the common subset of
// GLSL 3.30 and GLSL ES 3.00, so only the version line differs between GL and GLES.
#pragma once

#include "engine/render/detail/Gl.h"

namespace engine::render_detail {

// Lit and unlit meshes, and the 3D texts.
struct LitProgram {
  GLuint id = 0;
  GLint model = -1, normalMatrix = -1, viewProj = -1, baseColor = -1, baseMap = -1, hasTexture = -1, texST = -1, lit = -1,
        ambient = -1, lightDir = -1, lightColor = -1, shadows = -1, shadowStrength = -1, shadowMap = -1,
        lightViewProj = -1, shadowTexel = -1, cameraPos = -1, fogMode = -1, fogParams = -1, fogColor = -1,
        uvSpace = -1;
};

// Depth of the shadow casters seen from the sun.
struct ShadowProgram {
  GLuint id = 0;
  GLint model = -1, viewProj = -1;
};

// The sky behind everything: a gradient or a panorama.
struct SkyProgram {
  GLuint id = 0;
  GLint invViewProj = -1, top = -1, horizon = -1, bottom = -1, exponent = -1, hasTexture = -1, panorama = -1,
        tint = -1;
};

// The 2D interface overlays, in pixels.
struct OverlayProgram {
  GLuint id = 0;
  GLint screen = -1, texture = -1;
};

struct Programs {
  LitProgram lit;
  ShadowProgram shadow;
  SkyProgram sky;
  OverlayProgram overlay;
};

// Compiles and links every program in the current context. False, with a log line naming
// the program and the compiler's message, when one fails.
bool LoadPrograms(Programs& out, const char* litDefines);

}  // namespace engine::render_detail

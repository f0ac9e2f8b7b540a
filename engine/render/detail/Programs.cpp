/*
 * Builds the renderer's four shader programs from embedded GLSL text and looks up their uniform
 * locations. LoadPrograms calls LinkProgram once for each program, and that calls CompileStage for
 * the vertex and the fragment stage. A failure is logged where it happens and travels up as the id
 * 0, on which LoadPrograms answers false before it looks up a location. A GL context must be
 * current throughout.
 */
#include "engine/render/detail/Programs.h"
#include "engine/render/detail/GlWindow.h"

#include "engine/core/Log.h"

namespace engine::render_detail {

namespace shader_source {
// Generated from engine/render/shaders/ (see cmake/EmbedText.cmake).
extern const char* const kLitVert;
extern const char* const kLitFrag;
extern const char* const kShadowVert;
extern const char* const kShadowFrag;
extern const char* const kSkyVert;
extern const char* const kSkyFrag;
extern const char* const kOverlayVert;
extern const char* const kOverlayFrag;
}  // namespace shader_source

namespace {

GLuint CompileStage(GLenum type, const char* body, const char* what, const char* defines = "") {
  GLuint s = glCreateShader(type);
  // GLSL wants the version line before any other code, so it goes first and the defines follow it,
  // ahead of the body that tests them. The null length array below means each part is read up to
  // its terminating zero, so defines must be an empty string, not null, when there are none.
  const char* parts[3] = {GlWindow::ShaderVersionLine(), defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // A longer compiler message is cut to fit; GL ends it with a zero either way.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(Str("RenderSystem: shader '", what, "' does not compile: ", log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint LinkProgram(const char* vs, const char* fs, const char* what, const char* defines = "") {
  // Both stages are compiled before either result is tested, so one run logs the errors of both.
  GLuint v = CompileStage(GL_VERTEX_SHADER, vs, what, defines);
  GLuint f = CompileStage(GL_FRAGMENT_SHADER, fs, what, defines);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader deleted while attached is only marked: GL frees it once the program is deleted, also
  // on the failure path below.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error(Str("RenderSystem: shader '", what, "' does not link: ", log));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

// The defines reach the lit program alone; the other three take LinkProgram's empty default. All
// four are tried before the test, so a single run reports every program that fails.
bool LoadPrograms(Programs& out, const char* litDefines) {
  using namespace shader_source;
  LitProgram& lit = out.lit;
  lit.id = LinkProgram(kLitVert, kLitFrag, "lit", litDefines);
  out.shadow.id = LinkProgram(kShadowVert, kShadowFrag, "shadow");
  out.sky.id = LinkProgram(kSkyVert, kSkyFrag, "sky");
  out.overlay.id = LinkProgram(kOverlayVert, kOverlayFrag, "overlay");
  if (!lit.id || !out.shadow.id || !out.sky.id || !out.overlay.id) return false;
  // Every program is made: the driver may free its compiler's state (several MiB of built-in
  // functions in Mesa). A desktop GL before 4.1 has the call only by extension.
#if defined(__EMSCRIPTEN__)
  glReleaseShaderCompiler();
#else
  // libepoxy gives the version as ten times the major number plus the minor, so 41 is GL 4.1.
  if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
#endif

  // GL answers -1 for a name that is not an active uniform, for instance one the compiler dropped
  // as unused, and ignores values set at location -1. A missing name is therefore no error here.
  auto at = [](GLuint program, GLint& location, const char* name) { location = glGetUniformLocation(program, name); };
  at(lit.id, lit.model, "uModel");
  at(lit.id, lit.normalMatrix, "uNormalMatrix");
  at(lit.id, lit.viewProj, "uViewProj");
  at(lit.id, lit.baseColor, "uBaseColor");
  at(lit.id, lit.baseMap, "uBaseMap");
  at(lit.id, lit.hasTexture, "uHasTexture");
  at(lit.id, lit.texST, "uTexST");
  at(lit.id, lit.lit, "uLit");
  at(lit.id, lit.ambient, "uAmbient");
  at(lit.id, lit.lightDir, "uLightDir");
  at(lit.id, lit.lightColor, "uLightColor");
  at(lit.id, lit.shadows, "uShadows");
  at(lit.id, lit.shadowStrength, "uShadowStrength");
  at(lit.id, lit.shadowMap, "uShadowMap");
  at(lit.id, lit.lightViewProj, "uLightViewProj");
  at(lit.id, lit.shadowTexel, "uShadowTexel");
  at(lit.id, lit.cameraPos, "uCameraPos");
  at(lit.id, lit.fogMode, "uFogMode");
  at(lit.id, lit.fogParams, "uFogParams");
  at(lit.id, lit.fogColor, "uFogColor");
  at(lit.id, lit.uvSpace, "uUvSpace");
  // A location holds only for the program it was asked from, so names shared with the lit program
  // are looked up again.
  ShadowProgram& shadow = out.shadow;
  at(shadow.id, shadow.model, "uModel");
  at(shadow.id, shadow.viewProj, "uViewProj");
  SkyProgram& sky = out.sky;
  at(sky.id, sky.invViewProj, "uInvViewProj");
  at(sky.id, sky.top, "uTop");
  at(sky.id, sky.horizon, "uHorizon");
  at(sky.id, sky.bottom, "uBottom");
  at(sky.id, sky.exponent, "uExponent");
  at(sky.id, sky.hasTexture, "uHasTexture");
  at(sky.id, sky.panorama, "uPanorama");
  at(sky.id, sky.tint, "uTint");
  OverlayProgram& overlay = out.overlay;
  at(overlay.id, overlay.screen, "uScreen");
  at(overlay.id, overlay.texture, "uTexture");
  return true;
}

}  // namespace engine::render_detail

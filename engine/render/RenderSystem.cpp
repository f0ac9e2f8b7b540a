#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

RenderSystem* gCurrent = nullptr;
// Bumped per context, so GPU copies made for an older context are remade, not reused.
std::uint64_t gContextGeneration = 0;
bool gContextAlive = false;

// ---------------------------------------------------------------------------------------
// Shaders: written once in the common subset of GLSL 3.30 and GLSL ES 3.00; the version
// line is prepended.

const char* kVersionLine = "#version 330 core\n";

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uBaseColor;
uniform sampler2D uBaseMap;
uniform vec4 uTexST;           // scale xy, offset zw
uniform int uLit;              // 0: unlit
uniform vec3 uAmbient;
uniform vec3 uLightDir;        // direction the light travels
uniform vec3 uLightColor;
uniform int uShadows;          // 0: none
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;    // world size of one shadow texel
uniform vec3 uCameraPos;
uniform int uFogMode;          // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec4 uFogParams;       // start, end, density
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;

float ShadowFactor(vec3 n) {
  vec3 p = vWorldPos + n * (uShadowTexel * 1.5);
  vec4 ls = uLightViewProj * vec4(p, 1.0);
  vec3 c = ls.xyz / ls.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  vec2 texel = vec2(1.0) / vec2(textureSize(uShadowMap, 0));
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * texel, c.z - 0.0005));
  return sum / 9.0;
}

void main() {
  vec4 base = uBaseColor * vColor * texture(uBaseMap, vec2(vUv.x, 1.0 - vUv.y) * uTexST.xy + uTexST.zw);
  vec3 rgb = base.rgb;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = 1.0;
    if (uShadows != 0 && ndl > 0.0) shadow = mix(1.0, ShadowFactor(n), uShadowStrength);
    // Sky-lit from above, a little darker underneath.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    rgb = base.rgb * (ambient + uLightColor * ndl * shadow);
  }
  if (uFogMode != 0) {
    float d = length(vWorldPos - uCameraPos);
    float f;
    if (uFogMode == 1) f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = 1.0 - exp(-uFogParams.z * d);
    else f = 1.0 - exp(-(uFogParams.z * d) * (uFogParams.z * d));
    rgb = mix(rgb, uFogColor, f);
  }
  fragColor = vec4(rgb, base.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* kShadowFragment = R"(
precision highp float;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A full-screen triangle; the view direction comes from the inverse view-projection.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
  vDir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
precision highp float;
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform int uHasTexture;
uniform sampler2D uPanorama;
uniform vec4 uTint;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 d = normalize(vDir);
  vec3 c;
  if (uHasTexture != 0) {
    vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, acos(clamp(d.y, -1.0, 1.0)) / 3.14159265);
    c = texture(uPanorama, uv).rgb * uTint.rgb;
  } else if (d.y >= 0.0) {
    c = mix(uHorizon, uTop, pow(d.y, uExponent));
  } else {
    c = mix(uHorizon, uBottom, pow(-d.y, uExponent));
  }
  fragColor = vec4(c, 1.0);
}
)";

const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

GLuint CompileStage(GLenum type, const char* body, const char* what) {
  GLuint s = glCreateShader(type);
  const char* parts[2] = {kVersionLine, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(Str("RenderSystem: shader '", what, "' does not compile: ", log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint LinkProgram(const char* vs, const char* fs, const char* what) {
  GLuint v = CompileStage(GL_VERTEX_SHADER, vs, what);
  GLuint f = CompileStage(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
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

// ---------------------------------------------------------------------------------------
// GPU copies of meshes and textures, kept in their gpuCache.

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};

void SetupMeshAttributes() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::uint64_t version = 0;
  std::uint64_t generation = 0;
  ~GpuMesh() {
    if (!gContextAlive || generation != gContextGeneration) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  }
};

struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
  std::uint64_t generation = 0;
  int width = 0, height = 0;
  ~GpuTexture() {
    if (gContextAlive && generation == gContextGeneration) glDeleteTextures(1, &id);
  }
};

GpuMesh* Upload(const Mesh& mesh) {
  auto* gpu = static_cast<GpuMesh*>(mesh.gpuCache.get());
  if (gpu && gpu->generation == gContextGeneration && gpu->version == mesh.version()) return gpu;
  if (!gpu || gpu->generation != gContextGeneration) {
    auto fresh = std::make_shared<GpuMesh>();
    fresh->generation = gContextGeneration;
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ibo);
    glBindVertexArray(fresh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
    SetupMeshAttributes();
    glBindVertexArray(0);
    gpu = fresh.get();
    mesh.gpuCache = fresh;
  }
  std::string why;
  std::vector<MeshVertex> verts(mesh.vertexCount());
  const auto& p = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& t = mesh.uv();
  const auto& c = mesh.colors();
  for (size_t i = 0; i < verts.size(); ++i) {
    MeshVertex& v = verts[i];
    v = {{p[i].x, p[i].y, p[i].z}, {0, 1, 0}, {0, 0}, {1, 1, 1, 1}};
    if (n.size() == p.size()) std::memcpy(v.normal, &n[i], sizeof v.normal);
    if (t.size() == p.size()) std::memcpy(v.uv, &t[i], sizeof v.uv);
    if (c.size() == p.size()) std::memcpy(v.color, &c[i], sizeof v.color);
  }
  // Indices past the vertices would read outside the buffer on the GPU: draw nothing then.
  std::vector<std::uint32_t> indices = mesh.triangles();
  if (!mesh.Validate(&why)) {
    Log::Error(Str("RenderSystem: mesh '", mesh.name(), "' is not drawable: ", why));
    indices.clear();
  }
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
  glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(MeshVertex), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(std::uint32_t), indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  gpu->version = mesh.version();
  return gpu;
}

// A render texture's framebuffer: a sampled colour texture and a depth buffer.
struct GpuRenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  bool complete = false;
  std::uint64_t generation = 0;
  ~GpuRenderTarget() {
    if (!gContextAlive || generation != gContextGeneration) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
  }
};

GpuRenderTarget* EnsureTarget(const RenderTexture& rt) {
  auto* gpu = static_cast<GpuRenderTarget*>(rt.gpuCache.get());
  if (gpu && gpu->generation == gContextGeneration && gpu->width == rt.width() && gpu->height == rt.height())
    return gpu;
  auto fresh = std::make_shared<GpuRenderTarget>();
  fresh->generation = gContextGeneration;
  fresh->width = rt.width();
  fresh->height = rt.height();
  glGenTextures(1, &fresh->color);
  glBindTexture(GL_TEXTURE_2D, fresh->color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fresh->width, fresh->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  GLint filter = rt.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &fresh->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, fresh->width, fresh->height);
  glGenFramebuffers(1, &fresh->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
  fresh->complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!fresh->complete)
    Log::Error(Str("RenderSystem: cannot make a ", fresh->width, " x ", fresh->height,
                   " render texture; its camera draws nothing"));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gpu = fresh.get();
  rt.gpuCache = fresh;
  return gpu;
}

GLuint Upload(const Texture& tex) {
  if (auto* rt = dynamic_cast<const RenderTexture*>(&tex)) return EnsureTarget(*rt)->color;
  auto* gpu = static_cast<GpuTexture*>(tex.gpuCache.get());
  if (gpu && gpu->generation == gContextGeneration && gpu->version == tex.version()) return gpu->id;
  if (!gpu || gpu->generation != gContextGeneration) {
    auto fresh = std::make_shared<GpuTexture>();
    fresh->generation = gContextGeneration;
    glGenTextures(1, &fresh->id);
    gpu = fresh.get();
    tex.gpuCache = fresh;
  }
  glBindTexture(GL_TEXTURE_2D, gpu->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (tex.width() > 0 && tex.height() > 0) {
    if (gpu->width == tex.width() && gpu->height == tex.height())
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width(), tex.height(), GL_RGBA, GL_UNSIGNED_BYTE, tex.pixels().data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex.pixels().data());
  } else {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  }
  gpu->width = tex.width();
  gpu->height = tex.height();
  GLint filter = tex.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint wrap = tex.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  gpu->version = tex.version();
  return gpu->id;
}

// Normal matrix: inverse transpose of the upper 3x3 (column-major out).
void NormalMatrix(const Matrix4x4& m, float out[9]) {
  float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  float inv = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // inverse(M)^T = cofactor(M) / det; column-major storage of the cofactor matrix.
  float cof[3][3] = {{A, B, C},
                     {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                     {b * f - c * e, -(a * f - c * d), a * e - b * d}};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * inv;
}

}  // namespace

// ---------------------------------------------------------------------------------------

struct RenderSystem::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string rendererName;

  GLuint litProgram = 0, shadowProgram = 0, skyProgram = 0, overlayProgram = 0;
  struct LitUniforms {
    GLint model, normalMatrix, viewProj, baseColor, baseMap, texST, lit, ambient, lightDir, lightColor, shadows,
        shadowStrength, shadowMap, lightViewProj, shadowTexel, cameraPos, fogMode, fogParams, fogColor;
  } lit{};
  GLint shadowModel = -1, shadowViewProj = -1;
  GLint skyInvViewProj = -1, skyTop = -1, skyHorizon = -1, skyBottom = -1, skyExponent = -1, skyHasTexture = -1,
        skyPanorama = -1, skyTint = -1;
  GLint overlayScreen = -1, overlayTexture = -1;

  // Scene buffers: multisampled target, resolved copy (read by screenshots), window.
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
  int fbWidth = 0, fbHeight = 0, samples = 0;

  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;

  GLuint emptyVao = 0;
  GLuint dynVao = 0, dynVbo = 0, dynIbo = 0;          // 3D texts
  GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;

  std::vector<std::pair<int, DrawList2D>> overlays;
  bool frameReady = false;

  bool Init(const RenderConfig& cfg);
  void Shutdown();
  void EnsureTargets(int w, int h, int wantSamples);
  GLuint WhiteTexture() { return Upload(*Texture::White()); }
};

bool RenderSystem::Impl::Init(const RenderConfig& cfg) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(Str("RenderSystem: cannot start SDL video (", SDL_GetError(),
                   "); is DISPLAY set? Run headless or under xvfb-run"));
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= cfg.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, cfg.width),
                            std::max(1, cfg.height), flags);
  if (!window) {
    Log::Error(Str("RenderSystem: cannot open a ", cfg.width, " x ", cfg.height, " window: ", SDL_GetError()));
    return false;
  }
  context = SDL_GL_CreateContext(window);
  if (!context) {
    Log::Error(Str("RenderSystem: no OpenGL 3.3 core context: ", SDL_GetError(),
                   "; try LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer"));
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  if (cfg.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  ++gContextGeneration;
  gContextAlive = true;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  rendererName = renderer ? renderer : "unknown";
  Log::Info(Str("RenderSystem: OpenGL ", version ? version : "?", " on ", rendererName));

  litProgram = LinkProgram(kLitVertex, kLitFragment, "lit");
  shadowProgram = LinkProgram(kShadowVertex, kShadowFragment, "shadow");
  skyProgram = LinkProgram(kSkyVertex, kSkyFragment, "sky");
  overlayProgram = LinkProgram(kOverlayVertex, kOverlayFragment, "overlay");
  if (!litProgram || !shadowProgram || !skyProgram || !overlayProgram) return false;

  auto u = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  lit = {u(litProgram, "uModel"),       u(litProgram, "uNormalMatrix"), u(litProgram, "uViewProj"),
         u(litProgram, "uBaseColor"),   u(litProgram, "uBaseMap"),      u(litProgram, "uTexST"),
         u(litProgram, "uLit"),         u(litProgram, "uAmbient"),      u(litProgram, "uLightDir"),
         u(litProgram, "uLightColor"),  u(litProgram, "uShadows"),      u(litProgram, "uShadowStrength"),
         u(litProgram, "uShadowMap"),   u(litProgram, "uLightViewProj"), u(litProgram, "uShadowTexel"),
         u(litProgram, "uCameraPos"),   u(litProgram, "uFogMode"),      u(litProgram, "uFogParams"),
         u(litProgram, "uFogColor")};
  shadowModel = u(shadowProgram, "uModel");
  shadowViewProj = u(shadowProgram, "uViewProj");
  skyInvViewProj = u(skyProgram, "uInvViewProj");
  skyTop = u(skyProgram, "uTop");
  skyHorizon = u(skyProgram, "uHorizon");
  skyBottom = u(skyProgram, "uBottom");
  skyExponent = u(skyProgram, "uExponent");
  skyHasTexture = u(skyProgram, "uHasTexture");
  skyPanorama = u(skyProgram, "uPanorama");
  skyTint = u(skyProgram, "uTint");
  overlayScreen = u(overlayProgram, "uScreen");
  overlayTexture = u(overlayProgram, "uTexture");

  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &dynVao);
  glGenBuffers(1, &dynVbo);
  glGenBuffers(1, &dynIbo);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo);
  SetupMeshAttributes();
  glGenVertexArrays(1, &overlayVao);
  glGenBuffers(1, &overlayVbo);
  glGenBuffers(1, &overlayIbo);
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);

  shadowSize = std::clamp(cfg.shadowMapSize, 256, 8192);
  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("RenderSystem: shadow map framebuffer incomplete; shadows are off");
    glDeleteFramebuffers(1, &shadowFbo);
    shadowFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void RenderSystem::Impl::EnsureTargets(int w, int h, int wantSamples) {
  if (w == fbWidth && h == fbHeight && resolveFbo) return;
  if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
  if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
  if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
  if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
  if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
  if (resolveDepth) glDeleteRenderbuffers(1, &resolveDepth);
  msaaFbo = msaaColor = msaaDepth = resolveFbo = resolveColor = resolveDepth = 0;
  fbWidth = w;
  fbHeight = h;

  auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int s) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples = std::min(wantSamples, static_cast<int>(maxSamples));
  if (samples > 1 && !makeTarget(msaaFbo, msaaColor, msaaDepth, samples)) {
    Log::Warning(Str("RenderSystem: ", samples, "x multisampling unavailable; drawing without it"));
    samples = 0;
  }
  if (samples <= 1) samples = 0;
  if (!makeTarget(resolveFbo, resolveColor, resolveDepth, 0))
    Log::Error(Str("RenderSystem: cannot make a ", w, " x ", h, " scene buffer"));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::Impl::Shutdown() {
  if (context) {
    overlays.clear();
    gContextAlive = false;
    SDL_GL_DeleteContext(context);
    context = nullptr;
  }
  if (window) {
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---------------------------------------------------------------------------------------

RenderSystem::RenderSystem(const RenderConfig& config) : cfg(config), impl(std::make_unique<Impl>()) {}

std::unique_ptr<RenderSystem> RenderSystem::Create(const RenderConfig& config) {
  if (gCurrent) {
    Log::Error("RenderSystem: one already exists; the game has one window");
    return nullptr;
  }
  std::unique_ptr<RenderSystem> rs(new RenderSystem(config));
  if (!rs->impl->Init(config)) {
    rs->impl->Shutdown();
    return nullptr;
  }
  gCurrent = rs.get();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(rs->impl->window, &w, &h);
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(rs->impl->window);
  int refresh = SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 ? mode.refresh_rate : 0;
  float ddpi = 0.0f;
  if (SDL_GetDisplayDPI(std::max(0, display), &ddpi, nullptr, nullptr) != 0) ddpi = 96.0f;
  Screen::SetDisplayInfo(w, h, ddpi, refresh);
  SDL_Window* window = rs->impl->window;
  Screen::SetBackend(
      [window](int width, int height, bool full) {
        SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!full) SDL_SetWindowSize(window, width, height);
      },
      [](int sleep) {
        if (sleep == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
      });
  if (Screen::sleepTimeout() == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
  return rs;
}

RenderSystem::~RenderSystem() {
  if (gCurrent == this) {
    gCurrent = nullptr;
    Screen::ClearBackend();
  }
  impl->Shutdown();
}

RenderSystem* RenderSystem::Current() { return gCurrent; }
int RenderSystem::width() const { return impl->fbWidth; }
int RenderSystem::height() const { return impl->fbHeight; }
unsigned RenderSystem::windowId() const { return impl->window ? SDL_GetWindowID(impl->window) : 0; }
const std::string& RenderSystem::rendererName() const { return impl->rendererName; }

void RenderSystem::SubmitOverlay(const DrawList2D& list, int sortingOrder) {
  if (list.empty()) return;
  impl->overlays.emplace_back(sortingOrder, list);
}

void RenderSystem::Render() {
  Impl& d = *impl;
  if (!d.context) return;
  SDL_GL_MakeCurrent(d.window, d.context);
  drawCalls = 0;
  visibleRenderers = 0;

  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(d.window, &w, &h);
  w = std::max(1, w);
  h = std::max(1, h);
  if (w != Screen::width() || h != Screen::height()) Screen::SetDisplayInfo(w, h, Screen::dpi(), Screen::refreshRate());
  d.EnsureTargets(w, h, cfg.msaaSamples);
  GLuint sceneFbo = d.samples ? d.msaaFbo : d.resolveFbo;

  // --- Gather: the cameras in depth order; the main camera drives shadows.
  std::vector<Camera*> cameras = Camera::allCameras();
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  Camera* mainCam = Camera::main();
  Light* sun = Light::sun();
  Vector3 lightDir = sun ? sun->transform()->forward().normalized() : Vector3(0.3f, -1.0f, 0.4f).normalized();
  Color lightColor = sun ? sun->color() * sun->intensity() : Color(0, 0, 0, 1);
  bool shadows = sun && sun->shadows() != LightShadows::None && d.shadowFbo && mainCam;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);

  const auto& renderers = MeshRenderer::allRenderers();

  // --- Shadow map: one box around the part of the main camera's view within reach.
  Matrix4x4 lightViewProj;
  float shadowTexel = 0.0f;
  if (shadows) {
    Transform* ct = mainCam->transform();
    float nearD = mainCam->nearClipPlane();
    float farD = std::min(mainCam->farClipPlane(), cfg.shadowDistance);
    float tanY = std::tan(mainCam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
    float tanX = tanY * (static_cast<float>(w) / h);
    Vector3 corners[8];
    int k = 0;
    for (float dist : {nearD, farD})
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
          corners[k++] = ct->position() + ct->rotation() * Vector3(sx * tanX * dist, sy * tanY * dist, dist);
    Vector3 centre;
    for (const Vector3& c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
    radius = std::ceil(radius);
    Quaternion lightRot = Quaternion::LookRotation(lightDir, std::abs(lightDir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    Matrix4x4 rotOnly = Matrix4x4::Rotate(lightRot);
    Matrix4x4 invRot = rotOnly.transpose();
    // Snap the centre to whole texels so shadows do not crawl as the camera moves.
    float texel = 2.0f * radius / d.shadowSize;
    Vector3 lc = invRot.MultiplyVector(centre);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = rotOnly.MultiplyVector(lc);
    const float behind = 150.0f;  // casters up the light's path still throw shadows in
    Matrix4x4 lightView = Matrix4x4::TRS(centre, lightRot, Vector3::one()).inverse();
    Matrix4x4 lightProj = Matrix4x4::Ortho(-radius, radius, -radius, radius, -radius - behind, radius);
    lightViewProj = lightProj * lightView;
    shadowTexel = texel;

    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(d.shadowProgram);
    glUniformMatrix4fv(d.shadowViewProj, 1, GL_FALSE, lightViewProj.data());
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);  // open meshes (planes, quads) cast from both sides
    Frustum lightFrustum = Frustum::FromViewProjection(lightViewProj);
    for (MeshRenderer* r : renderers) {
      if (r->shadowCastingMode() == ShadowCastingMode::Off) continue;
      Mesh* mesh = r->meshOf();
      if (!mesh || mesh->triangles().empty()) continue;
      bool anyOpaque = false;
      for (const auto& m : r->sharedMaterials()) anyOpaque |= m && !m->isTransparent() && m->shader() != ShaderKind::Sky;
      if (!anyOpaque) continue;
      if (!lightFrustum.Intersects(r->bounds())) continue;
      GpuMesh* gpu = Upload(*mesh);
      glUniformMatrix4fv(d.shadowModel, 1, GL_FALSE, r->transform()->localToWorldMatrix().data());
      glBindVertexArray(gpu->vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->triangles().size()), GL_UNSIGNED_INT, nullptr);
      ++drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
  }

  std::vector<MeshRenderer*> masked;
  auto drawCamera = [&](Camera* cam, int vw, int vh, bool flipY) {
    Transform* ct = cam->transform();
    Vector3 camPos = ct->position();
    Matrix4x4 view = cam->worldToCameraMatrix();
    Matrix4x4 proj = Matrix4x4::Perspective(cam->fieldOfView(), static_cast<float>(vw) / vh, cam->nearClipPlane(),
                                            cam->farClipPlane());
    // Textures keep their top row first, as uploaded images do: draw upside down.
    if (flipY) proj = Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), Vector3(1, -1, 1)) * proj;
    Matrix4x4 viewProj = proj * view;

    // Clear and sky.
    std::shared_ptr<Material> sky = RenderSettings::skybox();
    switch (cam->clearFlags()) {
      case CameraClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);
        if (sky) {
          Matrix4x4 viewRot = view;
          viewRot.m[12] = viewRot.m[13] = viewRot.m[14] = 0.0f;
          Matrix4x4 inv = (proj * viewRot).inverse();
          glUseProgram(d.skyProgram);
          glUniformMatrix4fv(d.skyInvViewProj, 1, GL_FALSE, inv.data());
          Color top = sky->GetColor("_TopColor"), hor = sky->GetColor("_HorizonColor"),
                bot = sky->GetColor("_BottomColor"), tint = sky->color();
          glUniform3f(d.skyTop, top.r, top.g, top.b);
          glUniform3f(d.skyHorizon, hor.r, hor.g, hor.b);
          glUniform3f(d.skyBottom, bot.r, bot.g, bot.b);
          glUniform1f(d.skyExponent, std::max(0.01f, sky->GetFloat("_Exponent", 1.0f)));
          glUniform4f(d.skyTint, tint.r, tint.g, tint.b, tint.a);
          auto pano = sky->mainTexture();
          glUniform1i(d.skyHasTexture, pano ? 1 : 0);
          glActiveTexture(GL_TEXTURE0);
          glBindTexture(GL_TEXTURE_2D, pano ? Upload(*pano) : d.WhiteTexture());
          glUniform1i(d.skyPanorama, 0);
          glDepthMask(GL_FALSE);
          glDisable(GL_CULL_FACE);
          glBindVertexArray(d.emptyVao);
          glDrawArrays(GL_TRIANGLES, 0, 3);
          ++drawCalls;
          glEnable(GL_CULL_FACE);
          glDepthMask(GL_TRUE);
        } else {
          Color bg = cam->backgroundColor();
          glClearColor(bg.r, bg.g, bg.b, 1.0f);
          glClear(GL_COLOR_BUFFER_BIT);
        }
        break;
      case CameraClearFlags::SolidColor: {
        Color bg = cam->backgroundColor();
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      }
      case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClearFlags::Nothing: break;
    }

    const std::vector<MeshRenderer*>* drawn = &renderers;
    if (cam->cullingMask() != -1) {
      masked.clear();
      for (MeshRenderer* r : renderers)
        if (cam->DrawsLayer(r->gameObject()->layer())) masked.push_back(r);
      drawn = &masked;
    }
    RenderQueues queues = BuildRenderQueues(*drawn, camPos, viewProj);
    if (cam == mainCam) visibleRenderers = queues.visibleRenderers;

    // Per-camera uniforms.
    glUseProgram(d.litProgram);
    glUniformMatrix4fv(d.lit.viewProj, 1, GL_FALSE, viewProj.data());
    Color amb = RenderSettings::ambientLight();
    glUniform3f(d.lit.ambient, amb.r, amb.g, amb.b);
    glUniform3f(d.lit.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(d.lit.lightColor, lightColor.r, lightColor.g, lightColor.b);
    glUniform1i(d.lit.shadows, shadows ? 1 : 0);
    glUniform1f(d.lit.shadowStrength, sun ? Mathf::Clamp01(sun->shadowStrength()) : 0.0f);
    glUniformMatrix4fv(d.lit.lightViewProj, 1, GL_FALSE, lightViewProj.data());
    glUniform1f(d.lit.shadowTexel, shadowTexel);
    glUniform3f(d.lit.cameraPos, camPos.x, camPos.y, camPos.z);
    int fogMode = 0;
    if (RenderSettings::fog()) fogMode = 1 + static_cast<int>(RenderSettings::fogMode());
    glUniform1i(d.lit.fogMode, fogMode);
    glUniform4f(d.lit.fogParams, RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
                RenderSettings::fogDensity(), 0.0f);
    Color fc = RenderSettings::fogColor();
    glUniform3f(d.lit.fogColor, fc.r, fc.g, fc.b);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    glUniform1i(d.lit.shadowMap, 1);
    glUniform1i(d.lit.baseMap, 0);
    glActiveTexture(GL_TEXTURE0);

    auto drawItem = [&](const RenderItem& it) {
      const Material& m = *it.material;
      GpuMesh* gpu = Upload(*it.mesh);
      const Matrix4x4& model = it.renderer->transform()->localToWorldMatrix();
      float nm[9];
      NormalMatrix(model, nm);
      glUniformMatrix4fv(d.lit.model, 1, GL_FALSE, model.data());
      glUniformMatrix3fv(d.lit.normalMatrix, 1, GL_FALSE, nm);
      Color c = m.color();
      glUniform4f(d.lit.baseColor, c.r, c.g, c.b, c.a);
      Vector2 st = m.mainTextureScale(), off = m.mainTextureOffset();
      glUniform4f(d.lit.texST, st.x, st.y, off.x, off.y);
      glUniform1i(d.lit.lit, m.shader() == ShaderKind::Unlit ? 0 : 1);
      glUniform1i(d.lit.shadows, shadows && it.renderer->receiveShadows() ? 1 : 0);
      auto tex = m.mainTexture();
      glBindTexture(GL_TEXTURE_2D, tex ? Upload(*tex) : d.WhiteTexture());
      glBindVertexArray(gpu->vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.range.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(it.range.indexStart) * sizeof(std::uint32_t)));
      ++drawCalls;
    };
    for (const RenderItem& it : queues.opaque) drawItem(it);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const RenderItem& it : queues.transparent) drawItem(it);

    // 3D texts: quads built on the CPU in world space, one draw per atlas.
    const auto& texts = TextMesh::allTexts();
    if (!texts.empty()) {
      std::vector<MeshVertex> verts;
      std::vector<std::uint32_t> indices;
      struct Batch {
        const Texture* atlas;
        std::uint32_t start, count;
      };
      std::vector<Batch> batches;
      std::vector<Font::GlyphQuad> quads;
      Quaternion camRot = ct->rotation();
      for (TextMesh* t : texts) {
        if (t->text().empty() || !cam->DrawsLayer(t->gameObject()->layer())) continue;
        auto font = Font::Default(64.0f, t->bold());
        if (!font) continue;
        Transform* tt = t->transform();
        Matrix4x4 model = t->billboard() ? Matrix4x4::TRS(tt->position(), camRot, tt->lossyScale())
                                         : tt->localToWorldMatrix();
        float s = t->fontSize() / font->lineHeight();
        Vector2 size = font->Measure(t->text());
        quads.clear();
        // Lines aligned one by one; the block is centred vertically on the transform.
        std::string_view text = t->text();
        size_t start = 0;
        int line = 0;
        while (start <= text.size()) {
          size_t end = text.find('\n', start);
          if (end == std::string_view::npos) end = text.size();
          std::string_view part = text.substr(start, end - start);
          float lw = font->MeasureWidth(part);
          float x = t->alignment() == TextAlignment::Left ? -size.x * 0.5f
                    : t->alignment() == TextAlignment::Right ? size.x * 0.5f - lw
                                                             : -lw * 0.5f;
          font->LayoutText(part, {x, -size.y * 0.5f + line * font->lineHeight()}, quads);
          start = end + 1;
          ++line;
        }
        if (quads.empty()) continue;
        const Texture* atlas = &font->atlas();
        if (batches.empty() || batches.back().atlas != atlas)
          batches.push_back({atlas, static_cast<std::uint32_t>(indices.size()), 0});
        Color c = t->color();
        Vector3 normal = (model.MultiplyVector(Vector3::back())).normalized();
        for (const Font::GlyphQuad& q : quads) {
          auto base = static_cast<std::uint32_t>(verts.size());
          Vector2 px[4] = {{q.rect.x, q.rect.y}, {q.rect.x + q.rect.width, q.rect.y},
                           {q.rect.x + q.rect.width, q.rect.y + q.rect.height}, {q.rect.x, q.rect.y + q.rect.height}};
          // Atlas uvs have v down; the lit shader flips v, so store 1 - v.
          Vector2 uv[4] = {{q.uv.x, 1.0f - q.uv.y}, {q.uv.x + q.uv.width, 1.0f - q.uv.y},
                           {q.uv.x + q.uv.width, 1.0f - (q.uv.y + q.uv.height)}, {q.uv.x, 1.0f - (q.uv.y + q.uv.height)}};
          for (int i = 0; i < 4; ++i) {
            Vector3 p = model.MultiplyPoint3x4(Vector3(px[i].x * s, -px[i].y * s, 0.0f));
            verts.push_back({{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {uv[i].x, uv[i].y}, {c.r, c.g, c.b, c.a}});
          }
          indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
          batches.back().count += 6;
        }
      }
      if (!batches.empty()) {
        glDisable(GL_CULL_FACE);
        glBindVertexArray(d.dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, d.dynVbo);
        glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(MeshVertex), verts.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.dynIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(std::uint32_t), indices.data(), GL_STREAM_DRAW);
        Matrix4x4 identity;
        float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        glUniformMatrix4fv(d.lit.model, 1, GL_FALSE, identity.data());
        glUniformMatrix3fv(d.lit.normalMatrix, 1, GL_FALSE, nm);
        glUniform4f(d.lit.baseColor, 1, 1, 1, 1);
        glUniform4f(d.lit.texST, 1, 1, 0, 0);
        glUniform1i(d.lit.lit, 0);
        for (const Batch& b : batches) {
          glBindTexture(GL_TEXTURE_2D, Upload(*b.atlas));
          glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.start) * sizeof(std::uint32_t)));
          ++drawCalls;
        }
        glEnable(GL_CULL_FACE);
      }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  };

  // --- Cameras with a target texture first, so the screen (and its overlays) can show them.
  glFrontFace(GL_CCW);  // the flipped projection mirrors the winding
  for (Camera* cam : cameras) {
    const auto& target = cam->targetTexture();
    if (!target) continue;
    GpuRenderTarget* rt = EnsureTarget(*target);
    if (!rt->complete) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo);
    glViewport(0, 0, rt->width, rt->height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawCamera(cam, rt->width, rt->height, true);
    target->MarkRendered();
  }
  glFrontFace(GL_CW);

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  for (Camera* cam : cameras)
    if (!cam->targetTexture()) drawCamera(cam, w, h, false);

  // --- Overlays in pixels, top-left origin, after every camera.
  if (!d.overlays.empty()) {
    std::stable_sort(d.overlays.begin(), d.overlays.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.overlayProgram);
    glUniform2f(d.overlayScreen, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(d.overlayTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.overlayVao);
    for (const auto& [order, list] : d.overlays) {
      glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
      glBufferData(GL_ARRAY_BUFFER, list.vertices().size() * sizeof(Vertex2D), list.vertices().data(), GL_STREAM_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.overlayIbo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, list.indices().size() * sizeof(std::uint32_t), list.indices().data(),
                   GL_STREAM_DRAW);
      for (const DrawList2D::Command& c : list.commands()) {
        if (c.indexCount == 0) continue;
        if (c.clipped) {
          int x0 = static_cast<int>(std::floor(c.clip.xMin())), x1 = static_cast<int>(std::ceil(c.clip.xMax()));
          int y0 = static_cast<int>(std::floor(c.clip.yMin())), y1 = static_cast<int>(std::ceil(c.clip.yMax()));
          if (x1 <= x0 || y1 <= y0) continue;
          glEnable(GL_SCISSOR_TEST);
          glScissor(x0, h - y1, x1 - x0, y1 - y0);
        } else {
          glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, c.texture ? Upload(*c.texture) : d.WhiteTexture());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.indexStart) * sizeof(std::uint32_t)));
        ++drawCalls;
      }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    d.overlays.clear();
  }

  // --- Resolve, show.
  if (d.samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  d.frameReady = true;
  ++frameCount;
  if (!pendingScreenshot.empty()) {
    std::string path = std::move(pendingScreenshot);
    pendingScreenshot.clear();
    SaveScreenshot(path);
  }
  SDL_GL_SwapWindow(d.window);
}

bool RenderTexture::ReadPixels() {
  auto* gpu = static_cast<GpuRenderTarget*>(gpuCache.get());
  if (!gContextAlive || !gpu || gpu->generation != gContextGeneration || !gpu->complete || renderCount() == 0) {
    Log::Error(Str("RenderTexture: '", name(), "' has no rendered image to read; a camera must draw into it in a "
                   "windowed run first"));
    return false;
  }
  // Rows come back top row first: the target is drawn upside down.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  mutablePixels().resize(static_cast<size_t>(gpu->width) * gpu->height * 4);
  glReadPixels(0, 0, gpu->width, gpu->height, GL_RGBA, GL_UNSIGNED_BYTE, mutablePixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

bool RenderSystem::SaveScreenshot(const std::string& pngPath) {
  Impl& d = *impl;
  if (!d.context || !d.frameReady) {
    Log::Error(Str("RenderSystem: no frame rendered yet; screenshot '", pngPath, "' not written"));
    return false;
  }
  SDL_GL_MakeCurrent(d.window, d.context);
  int w = d.fbWidth, h = d.fbHeight;
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom; PNG rows at the top. The image is opaque.
  std::vector<std::uint8_t> flipped(px.size());
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * row], &px[(h - 1 - y) * row], row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(pngPath.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
    Log::Error(Str("RenderSystem: cannot write screenshot '", pngPath, "'; check that the folder exists"));
    return false;
  }
  Log::Info(Str("RenderSystem: screenshot ", w, " x ", h, " written to ", pngPath));
  return true;
}

}  // namespace engine

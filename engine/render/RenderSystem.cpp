/*
 * Draws whole frames with OpenGL and shows them in the game's one window. Render takes the
 * overlays submitted since the last frame, and DrawFrame runs the passes in a fixed order:
 * merging, shadow map, cameras with a target texture, screen cameras, copy to the window,
 * overlays, resolve. Impl holds the GL objects and the storage reused between frames, while
 * FrameLight and CameraView carry what one frame or one camera needs. The passes lean on the GL
 * state that BeginFrame sets, so one that changes culling, winding, blending or depth writes has
 * to put it back.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb_image_write.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/GlWindow.h"
#include "engine/render/detail/GpuResources.h"
#include "engine/render/detail/Programs.h"
#include "engine/render/detail/StaticBatches.h"
#include "engine/render/detail/TextGeometry.h"

namespace engine {

using namespace render_detail;

namespace {

// Not an owner: Create sets it once Init has succeeded and the destructor clears it. While it is
// set, Create refuses a second system.
RenderSystem* gCurrent = nullptr;

// Normal matrix: inverse transpose of the upper 3x3 (column-major out).
void NormalMatrix(const Matrix4x4& m, float out[9]) {
  float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  // The cofactors of the first row; the determinant is expanded along that same row, so they serve
  // twice.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  // A flattened matrix (a scale of 0 on one axis) has no inverse: the result is all zeros instead
  // of infinities. For a scale of (2, 1, 1) det is 2 and the diagonal comes out as 0.5, 1, 1,
  // which keeps normals at right angles to the stretched surface.
  float inv = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // inverse(M)^T = cofactor(M) / det; column-major storage of the cofactor matrix.
  float cof[3][3] = {{A, B, C},
                     {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                     {b * f - c * e, -(a * f - c * d), a * e - b * d}};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * inv;
}

// The sun of this frame, and the shadow map's view when it casts shadows.
struct FrameLight {
  Light* sun = nullptr;
  Vector3 direction;
  Color color;
  bool shadows = false;
  // Filled in by FitShadowBox, together with shadowTexel, and so meaningful only when `shadows` is
  // true.
  Matrix4x4 lightViewProj;
  float shadowTexel = 0.0f;  // world size of one shadow-map texel
};

// One camera's view of the frame.
struct CameraView {
  Camera* camera = nullptr;
  Vector3 position;
  // For a texture target `projection` carries the vertical flip from ViewOf, and `viewProj` with
  // it, so its (1, 1) element is negative there.
  Matrix4x4 view, projection, viewProj;
};

// The light's box around the part of the camera's view within `reach` metres: the
// projection of the shadow map and the world size of its texels.
void FitShadowBox(const Camera& cam, float aspect, float reach, int mapSize, FrameLight& light) {
  Transform* ct = cam.transform();
  float nearD = cam.nearClipPlane();
  // A shorter reach spends the map's fixed number of texels on a smaller area, which makes the
  // shadows finer.
  float farD = std::min(cam.farClipPlane(), reach);
  float tanY = std::tan(cam.fieldOfView() * 0.5f * Mathf::Deg2Rad);
  float tanX = tanY * aspect;
  Vector3 corners[8];
  int k = 0;
  for (float dist : {nearD, farD})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        corners[k++] = ct->position() + ct->rotation() * Vector3(sx * tanX * dist, sy * tanY * dist, dist);
  Vector3 centre;
  for (const Vector3& c : corners) centre += c;
  centre /= 8.0f;
  // A sphere around the corners, not a tight box: its radius does not change as the camera turns,
  // so neither does the size of a texel.
  float radius = 0.0f;
  for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
  // Rounding up to whole metres hides the float noise of the corners, which would otherwise change
  // the texel size a little from frame to frame.
  radius = std::ceil(radius);
  const Vector3& dir = light.direction;
  // The up vector must not run along the view direction, so a light shining almost straight up or
  // down takes the forward axis instead.
  Quaternion lightRot = Quaternion::LookRotation(dir, std::abs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
  Matrix4x4 rotOnly = Matrix4x4::Rotate(lightRot);
  // The transpose of a pure rotation is its inverse.
  Matrix4x4 invRot = rotOnly.transpose();
  // Snap the centre to whole texels so shadows do not crawl as the camera moves.
  float texel = 2.0f * radius / mapSize;
  // The centre along the light's own axes. Only x and y are snapped, as z runs along the light and
  // shifts nothing sideways. With a radius of 64 and a 2048 map a texel is 0.0625, and x = 10.1
  // becomes 161 texels, 10.0625.
  Vector3 lc = invRot.MultiplyVector(centre);
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  centre = rotOnly.MultiplyVector(lc);
  const float behind = 150.0f;  // casters up the light's path still throw shadows in
  Matrix4x4 lightView = Matrix4x4::TRS(centre, lightRot, Vector3::one()).inverse();
  // The light's view sits at the centre of the sphere, so the near plane is negative: with a
  // radius of 74 the depth runs from -224, towards the light, to 74 beyond the centre.
  Matrix4x4 lightProj = Matrix4x4::Ortho(-radius, radius, -radius, radius, -radius - behind, radius);
  light.lightViewProj = lightProj * lightView;
  light.shadowTexel = texel;
}

// One opaque material that is not a sky is enough, and ShadowPass then draws the whole mesh, its
// transparent sub-meshes included. ShadowsOnly passes, since Off is the one mode turned away.
// ShadowPass also counts on the null check here before it dereferences meshOf().
bool CastsShadow(const MeshRenderer& r) {
  if (r.shadowCastingMode() == ShadowCastingMode::Off) return false;
  Mesh* mesh = r.meshOf();
  if (!mesh || mesh->triangles().empty()) return false;
  for (const auto& m : r.sharedMaterials())
    if (m && !m->isTransparent() && m->shader() != ShaderKind::Sky) return true;
  return false;
}

// Looks for the names anywhere in the string, because drivers put more text around them. Upper and
// lower case must match.
bool IsSoftwareRenderer(const std::string& name) {
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
    if (name.find(cpu) != std::string::npos) return true;
  return false;
}

// Divides by `height`, which must not be 0; DrawFrame keeps the window's at 1 or more. The cast to
// float stops the aspect from being cut to a whole number.
CameraView ViewOf(Camera* cam, int width, int height, bool flipY) {
  CameraView v;
  v.camera = cam;
  v.position = cam->transform()->position();
  v.view = cam->worldToCameraMatrix();
  v.projection = Matrix4x4::Perspective(cam->fieldOfView(), static_cast<float>(width) / height, cam->nearClipPlane(),
                                        cam->farClipPlane());
  // Textures keep their top row first, as uploaded images do: draw upside down.
  if (flipY) v.projection = Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), Vector3(1, -1, 1)) * v.projection;
  // Matrices apply from right to left: the view first, then the projection. The flip above stands
  // leftmost for the same reason, so it mirrors the finished clip-space y.
  v.viewProj = v.projection * v.view;
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------

struct RenderSystem::Impl {
  render_detail::GlWindow window;
  std::string rendererName;
  bool software = false;

  Programs programs;

  // What Init chose. The multisampling really obtained is in `samples`, which EnsureTargets may
  // set lower.
  RenderQuality quality;
  // Scene buffers: the cameras' target (multisampled, or at the window's size or smaller), then
  // the window. Without multisampling the scene is copied (stretched) into the window and the
  // interface drawn over it there: a software renderer pays for every full-window copy, and
  // for the JIT of each kind of copy on the first frame. With it, the interface joins the
  // multisampled buffer, which is resolved into a copy at the window's size (screenshots read
  // it) and that into the window.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  // Both stay 0 without multisampling. Framebuffer 0 is the window, so SaveScreenshot can bind
  // resolveFbo in either case.
  GLuint resolveFbo = 0, resolveColor = 0;
  // The window's size as of the last EnsureTargets. `samples` is 0 or at least 2, so it doubles as
  // the test for multisampling.
  int fbWidth = 0, fbHeight = 0, samples = 0;
  // The size the screen cameras draw at: the window's, unless sceneScale made the buffer smaller.
  int sceneW = 0, sceneH = 0;

  // shadowFbo is 0 when the map could not be made, and GatherLight then leaves shadows off.
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;

  // For DrawSky, which has no vertex data: a core-profile context still wants a vertex array bound
  // to draw.
  GLuint emptyVao = 0;
  GLuint dynVao = 0, dynVbo = 0, dynIbo = 0;          // 3D texts
  GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;

  // Submitted for the next frame; the last frame's, kept so that it can be drawn again.
  std::vector<std::pair<int, DrawList2D>> overlays, drawnOverlays;
  // The visible triangles of the overlay being drawn, and each command's share of them.
  std::vector<std::uint32_t> overlayIndices;
  // (start, count) into overlayIndices, one entry per command at the command's own index, with a
  // count of 0 where nothing is visible.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> overlayRanges;
  // Set by the first Resolve and not cleared again; until then SaveScreenshot refuses.
  bool frameReady = false;
  // The window's back buffer holds the last frame until it is presented; the front one after.
  bool framePresented = false;

  // Counters of the frame being drawn.
  int drawCalls = 0;
  // Counted for the main camera alone, while drawCalls adds up the draws of every pass.
  int visibleRenderers = 0;

  // Still renderers merged; the rest drawn one by one.
  StaticBatches statics;
  // Kept between frames so that their storage is reused.
  std::vector<MeshRenderer*> masked;
  // Points into the batches held by `statics`; DrawCamera refills it for each camera.
  std::vector<const WorldMesh*> maskedMerged;
  TextGeometry textGeometry;

  bool Init(const RenderConfig& cfg);
  bool OpenWindow(const RenderConfig& cfg);
  void MakeDynamicBuffers();
  void MakeShadowMap(int size);
  void Shutdown();
  void EnsureTargets(int w, int h);
  // Bound where a material or an overlay command has no texture, so that one left over from an
  // earlier draw is not sampled.
  GLuint WhiteTexture() { return Upload(*Texture::White()); }

  // The passes of a frame, in order.
  void BeginFrame(int w, int h);
  // Leaves the shadow map's matrix and texel size to FitShadowBox, which needs the aspect and the
  // reach as well.
  FrameLight GatherLight(const Camera* mainCam) const;
  void ShadowPass(const FrameLight& light);
  void TextureCamerasPass(const std::vector<Camera*>& cameras, const FrameLight& light, Camera* mainCam);
  void ScreenCamerasPass(const std::vector<Camera*>& cameras, const FrameLight& light, Camera* mainCam);
  void UpscaleScene();
  void OverlayPass(int w, int h);
  void Resolve(int w, int h);

  // The steps of one camera.
  void DrawCamera(Camera* cam, int vw, int vh, bool flipY, const FrameLight& light, Camera* mainCam);
  // Hands the sky back instead of drawing it, because DrawCamera draws it after the opaque items.
  std::shared_ptr<Material> Clear(const CameraView& v);
  void DrawSky(const CameraView& v, const Material& sky);
  void SetCameraUniforms(const CameraView& v, const FrameLight& light);
  void DrawItems(const std::vector<RenderItem>& items, bool shadows);
  void DrawTexts(const CameraView& v);
};

bool RenderSystem::Impl::OpenWindow(const RenderConfig& cfg) {
  if (!window.Open(cfg)) return false;
  BeginContext();
  // glGetString may answer null, and building a std::string from null is undefined, hence the
  // fallbacks below.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  rendererName = renderer ? renderer : "unknown";
  // Has to be known before Init calls ChooseQuality, whose defaults depend on it.
  software = IsSoftwareRenderer(rendererName);
  Log::Info(Str("RenderSystem: OpenGL ", version ? version : "?", " on ", rendererName,
                software ? " (software: no multisampling unless asked for)" : ""));
  return true;
}

void RenderSystem::Impl::MakeDynamicBuffers() {
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &dynVao);
  glGenBuffers(1, &dynVbo);
  glGenBuffers(1, &dynIbo);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  // The index buffer binding is stored in the bound vertex array, and each attribute remembers the
  // vertex buffer bound when it was set up. So the vertex array is bound first, then both buffers,
  // then the attributes. Later passes refill the same buffers and need not repeat this.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo);
  SetupMeshAttributes();
  glGenVertexArrays(1, &overlayVao);
  glGenBuffers(1, &overlayVbo);
  glGenBuffers(1, &overlayIbo);
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
  glEnableVertexAttribArray(0);
  // Position, uv and colour at locations 0, 1 and 2, read as 2, 2 and 4 floats; the overlay
  // shader's inputs and Vertex2D must keep to the same layout.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  // Unbound, so that a later index buffer binding does not land in the overlay's vertex array.
  glBindVertexArray(0);
}

void RenderSystem::Impl::MakeShadowMap(int size) {
  // The clamped size is the one to use from here on: the viewport of ShadowPass and the texel size
  // of FitShadowBox must match the texture. A request for 100 gives 256.
  shadowSize = std::clamp(size, 256, 8192);
  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling gives the result of a depth comparison, not the depth: it passes where the reference
  // is no farther than the stored value. With linear filtering the neighbouring results may be
  // blended, which softens the edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  // There is no colour attachment, so drawing and reading colour are switched off; some GL
  // versions call the framebuffer incomplete otherwise.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("RenderSystem: shadow map framebuffer incomplete; shadows are off");
    // The texture is kept, as SetCameraUniforms binds it whether shadows are on or not.
    glDeleteFramebuffers(1, &shadowFbo);
    shadowFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The order matters: the window gives the context and tells whether the renderer runs in software,
// that decides the quality, and the quality goes into the shaders and the shadow map. On false the
// caller runs Shutdown.
bool RenderSystem::Impl::Init(const RenderConfig& cfg) {
  if (!OpenWindow(cfg)) return false;
  quality = ChooseQuality(cfg, software);
  Log::Info(Str("RenderSystem: ", quality.samples > 1 ? Str(quality.samples, "x multisampling") : "no multisampling",
                ", a ", quality.shadowMapSize, " px shadow map read with ", quality.shadowTaps,
                quality.shadowTaps == 1 ? " filtered compare" : " filtered compares", ", the scene at ",
                std::lround(quality.sceneScale * 100.0f), "% of the window"));
  // The number of taps is compiled into the shaders, so changing it later would mean loading the
  // programs again.
  const std::string defines = Str("#define SHADOW_TAPS ", quality.shadowTaps, "\n");
  if (!LoadPrograms(programs, defines.c_str())) return false;
  MakeDynamicBuffers();
  MakeShadowMap(quality.shadowMapSize);
  return true;
}

void RenderSystem::Impl::EnsureTargets(int w, int h) {
  // Called every frame; the buffers are rebuilt only when the window's size has changed or there
  // is no scene buffer yet.
  if (w == fbWidth && h == fbHeight && sceneFbo) return;
  if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
  if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
  if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
  if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
  if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
  // Zeroed before anything is made: the test of sceneFbo near the end decides whether a full-size
  // buffer is still needed, and a deleted name left here would skip it.
  sceneFbo = sceneColor = sceneDepth = resolveFbo = resolveColor = 0;
  fbWidth = w;
  fbHeight = h;

  // `depth` null: a colour buffer alone.
  auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint* depthOut, int tw, int th, int s) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // Colour and depth take the same sample count, without which the framebuffer would be
    // incomplete.
    if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, tw, th);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, tw, th);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    // The resolve buffer ends here: it receives a finished picture and needs no depth.
    if (!depthOut) return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GLuint& depth = *depthOut;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    if (s > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, tw, th);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, tw, th);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // The driver's limit wins: 4 asked for with a limit of 2 gives 2.
  samples = std::min(quality.samples, static_cast<int>(maxSamples));
  // Frees a target that came out incomplete and zeroes its names, so that a plainer one can be
  // made in its place.
  auto drop = [&] {
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
  };
  if (samples > 1 && !makeTarget(sceneFbo, sceneColor, &sceneDepth, w, h, samples)) {
    Log::Warning(Str("RenderSystem: ", samples, "x multisampling unavailable; drawing without it"));
    drop();
    samples = 0;
  }
  // One sample is the same as none, and the rest of the code tests `samples` as a flag.
  if (samples <= 1) samples = 0;
  sceneW = w;
  sceneH = h;
  if (samples) {
    if (!makeTarget(resolveFbo, resolveColor, nullptr, w, h, 0))
      Log::Error(Str("RenderSystem: cannot make a ", w, " x ", h, " resolve buffer"));
  } else {
    if (quality.sceneScale < 1.0f) {
      // Rounded to the nearest pixel and kept at 1 or more: a 1366 x 768 window at 0.75 gives 1025
      // x 576.
      sceneW = std::max(1, static_cast<int>(std::lround(w * quality.sceneScale)));
      sceneH = std::max(1, static_cast<int>(std::lround(h * quality.sceneScale)));
      if (!makeTarget(sceneFbo, sceneColor, &sceneDepth, sceneW, sceneH, 0)) {
        Log::Warning(Str("RenderSystem: cannot make a ", sceneW, " x ", sceneH,
                         " scene buffer; drawing at the window's size"));
        drop();
        // Back to the window's size, so that the viewport and the copy in UpscaleScene fit the
        // buffer made next.
        sceneW = w;
        sceneH = h;
      }
    }
    // Reached with a buffer only when the smaller one worked; at full scale, or after either
    // fallback, the buffer is made here at the window's size.
    if (!sceneFbo && !makeTarget(sceneFbo, sceneColor, &sceneDepth, w, h, 0))
      Log::Error(Str("RenderSystem: cannot make a ", w, " x ", h, " scene buffer"));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::Impl::Shutdown() {
  // Also runs after an Init that failed, perhaps before the window opened, and a second time from
  // the destructor, so the GL side is wound down only while the window is open, and before Close.
  if (window.IsOpen()) {
    overlays.clear();
    drawnOverlays.clear();
    EndContext();
  }
  window.Close();
}

// ---------------------------------------------------------------------------------------
// The passes of a frame.

void RenderSystem::Impl::BeginFrame(int w, int h) {
  drawCalls = 0;
  visibleRenderers = 0;
  EnsureTargets(w, h);
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal rather than less: the sky lies exactly at the far depth that the buffer was
  // cleared to and would fail a strict test.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Clockwise triangles face the camera here; TextureCamerasPass swaps this for its mirrored
  // views.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  // The scissor box and the depth mask limit glClear as well, so both must be open before the
  // passes clear their targets.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
}

FrameLight RenderSystem::Impl::GatherLight(const Camera* mainCam) const {
  FrameLight light;
  light.sun = Light::sun();
  Light* sun = light.sun;
  // Without a sun the direction is a fixed slant, still of length one, and the colour is black.
  light.direction = sun ? sun->transform()->forward().normalized() : Vector3(0.3f, -1.0f, 0.4f).normalized();
  light.color = sun ? sun->color() * sun->intensity() : Color(0, 0, 0, 1);
  // Needs a main camera too, since the shadow box is fitted around its view; DrawFrame
  // dereferences mainCam on the strength of this.
  light.shadows = sun && sun->shadows() != LightShadows::None && shadowFbo && mainCam;
  return light;
}

// Expects a light that FitShadowBox has completed and a shadowFbo that is not 0. DrawFrame calls
// it only when light.shadows is set, which covers both.
void RenderSystem::Impl::ShadowPass(const FrameLight& light) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(programs.shadow.id);
  glUniformMatrix4fv(programs.shadow.viewProj, 1, GL_FALSE, light.lightViewProj.data());
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths away from the light, more so on steep slopes, so that a lit surface
  // does not shade itself in stripes through rounding.
  glPolygonOffset(1.5f, 3.0f);
  glDisable(GL_CULL_FACE);  // open meshes (planes, quads) cast from both sides
  Frustum lightFrustum = Frustum::FromViewProjection(light.lightViewProj);
  auto draw = [&](const Mesh& mesh, const Matrix4x4& model) {
    GpuMesh* gpu = Upload(mesh);
    glUniformMatrix4fv(programs.shadow.model, 1, GL_FALSE, model.data());
    glBindVertexArray(gpu->vao);
    // The whole mesh in one call, whatever its sub-meshes: depth needs no materials. The count
    // comes from IndexCount because DrawFrame has released the arrays of merged meshes by now.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.IndexCount()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
  };
  static const Matrix4x4 identity = Matrix4x4::identity();
  // A shadow-map texel spans centimetres: the coarsest twins throw the same shadows.
  for (const StaticBatches::Batch* b : statics.Batches())
    if (b->castShadows && lightFrustum.Intersects(b->drawn.bounds))
      draw(b->Coarsest(), b->drawn.model ? *b->drawn.model : identity);
  // CastsShadow goes first: it rules out a null meshOf() before the dereference below.
  for (MeshRenderer* r : statics.Loose())
    if (CastsShadow(*r) && lightFrustum.Intersects(r->bounds()))
      draw(CoarsestOf(*r->meshOf()), r->transform()->localToWorldMatrix());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
}

// Cameras with a target texture draw first, so that the screen (and its overlays) can
// show them.
void RenderSystem::Impl::TextureCamerasPass(const std::vector<Camera*>& cameras, const FrameLight& light,
                                            Camera* mainCam) {
  glFrontFace(GL_CCW);  // the flipped projection mirrors the winding
  for (Camera* cam : cameras) {
    const auto& target = cam->targetTexture();
    if (!target) continue;
    GpuRenderTarget* rt = EnsureTarget(*target);
    // The camera is skipped and its target is not marked as rendered.
    if (!rt->complete) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo);
    glViewport(0, 0, rt->width, rt->height);
    // Transparent black, so that a camera which clears no colour leaves the untouched parts
    // see-through.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DrawCamera(cam, rt->width, rt->height, true, light, mainCam);
    target->MarkRendered();
  }
  glFrontFace(GL_CW);
}

void RenderSystem::Impl::ScreenCamerasPass(const std::vector<Camera*>& cameras, const FrameLight& light,
                                           Camera* mainCam) {
  // One clear for the whole buffer, then the cameras draw over one another in the order given. A
  // camera that clears only depth keeps the picture of those before it.
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, sceneW, sceneH);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  for (Camera* cam : cameras)
    if (!cam->targetTexture()) DrawCamera(cam, sceneW, sceneH, false, light, mainCam);
}

// Without multisampling the scene buffer goes into the window under the interface, stretched
// when it was drawn smaller.
void RenderSystem::Impl::UpscaleScene() {
  // With multisampling the overlays join the scene buffer first and Resolve does the copying.
  if (samples || !sceneFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool stretched = sceneW != fbWidth || sceneH != fbHeight;
  // At equal sizes nearest copies pixel for pixel; linear filtering smooths the enlargement, as
  // from 1025 x 576 to 1366 x 768.
  glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, fbWidth, fbHeight, GL_COLOR_BUFFER_BIT, stretched ? GL_LINEAR : GL_NEAREST);
}

// Overlays in pixels, top-left origin, after every camera.
void RenderSystem::Impl::OverlayPass(int w, int h) {
  // Into the multisampled buffer when there is one (its edges are smoothed too), else at the
  // window's size.
  glBindFramebuffer(GL_FRAMEBUFFER, samples ? sceneFbo : 0);
  // The window's size fits both targets: a multisampled scene buffer is made at that size too.
  glViewport(0, 0, w, h);
  if (drawnOverlays.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(programs.overlay.id);
  glUniform2f(programs.overlay.screen, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(programs.overlay.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(overlayVao);
  // Lowest sorting order first, as Render sorted them, so higher ones cover it.
  for (const auto& [order, list] : drawnOverlays) {
    // Triangles whose corners are all fully transparent leave every pixel as it was (the blend
    // keeps the destination), yet cost a software renderer their whole area: they are left out.
    // The interface keeps such shapes for touches alone, some of them full-screen.
    const std::vector<Vertex2D>& vertices = list.vertices();
    const std::vector<std::uint32_t>& indices = list.indices();
    // Colour is interpolated between the corners, so a triangle with alpha 0 at all three has
    // alpha 0 throughout; one visible corner is enough to keep it.
    auto invisible = [&](std::uint32_t i) { return vertices[i].color.a <= 0.0f; };
    overlayIndices.clear();
    overlayRanges.clear();
    for (const DrawList2D::Command& c : list.commands()) {
      std::uint32_t start = static_cast<std::uint32_t>(overlayIndices.size());
      // Stops before an incomplete triangle: 7 indices from 0 give triangles at 0 and 3, and index
      // 6 is left out.
      for (std::uint32_t k = c.indexStart; k + 2 < c.indexStart + c.indexCount; k += 3)
        if (!invisible(indices[k]) || !invisible(indices[k + 1]) || !invisible(indices[k + 2]))
          overlayIndices.insert(overlayIndices.end(), {indices[k], indices[k + 1], indices[k + 2]});
      // Added even when the count is 0, because the draw loop below looks ranges up by the
      // command's index.
      overlayRanges.emplace_back(start, static_cast<std::uint32_t>(overlayIndices.size()) - start);
    }
    if (overlayIndices.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    // All vertices go up, hidden ones too, so the kept indices stay right without renumbering.
    // Giving the buffer new storage for each list lets the driver keep the old one until earlier
    // draws are done with it.
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex2D), vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, overlayIndices.size() * sizeof(std::uint32_t), overlayIndices.data(),
                 GL_STREAM_DRAW);
    for (size_t ci = 0; ci < list.commands().size(); ++ci) {
      const DrawList2D::Command& c = list.commands()[ci];
      const auto [indexStart, indexCount] = overlayRanges[ci];
      if (indexCount == 0) continue;
      if (c.clipped) {
        // Rounded outwards, so a pixel partly inside the clip is kept: 10.4 to 20.2 becomes 10 to
        // 21.
        int x0 = static_cast<int>(std::floor(c.clip.xMin())), x1 = static_cast<int>(std::ceil(c.clip.xMax()));
        int y0 = static_cast<int>(std::floor(c.clip.yMin())), y1 = static_cast<int>(std::ceil(c.clip.yMax()));
        // Nothing to show, and glScissor rejects a negative size.
        if (x1 <= x0 || y1 <= y0) continue;
        glEnable(GL_SCISSOR_TEST);
        // The clip counts y from the top and GL from the bottom: in a window 720 high, rows 100 to
        // 150 start at 570 with a height of 50.
        glScissor(x0, h - y1, x1 - x0, y1 - y0);
      } else {
        // An earlier command may have left its clip on.
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, c.texture ? Upload(*c.texture) : WhiteTexture());
      // The last argument is an offset in bytes into the bound index buffer, hence the start times
      // the size of an index.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(indexStart) * sizeof(std::uint32_t)));
      ++drawCalls;
    }
  }
  // Left on, the last clip would also cut the copies made by Resolve.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// The multisampled buffer into the resolved copy (which screenshots read), that into the
// window; without multisampling the window holds the frame already.
void RenderSystem::Impl::Resolve(int w, int h) {
  if (samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // Samples can be merged only between rectangles of equal size, so this copy keeps the size and
    // takes the picture to a plain buffer.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The window's back buffer now holds this frame, so SaveScreenshot may read it until Render
  // presents it.
  frameReady = true;
  framePresented = false;
}

// ---------------------------------------------------------------------------------------
// The steps of one camera: clear and sky, opaque renderers front to back, transparent ones
// back to front, then the 3D texts.

void RenderSystem::Impl::DrawCamera(Camera* cam, int vw, int vh, bool flipY, const FrameLight& light,
                                    Camera* mainCam) {
  CameraView v = ViewOf(cam, vw, vh, flipY);
  std::shared_ptr<Material> sky = Clear(v);

  const std::vector<MeshRenderer*>& renderers = statics.Loose();
  // Merged meshes are filtered by the layer of the whole batch, the loose renderers below each by
  // its own.
  maskedMerged.clear();
  for (const StaticBatches::Batch* b : statics.Batches())
    if (cam->DrawsLayer(b->drawn.layer)) maskedMerged.push_back(&b->drawn);
  const std::vector<MeshRenderer*>* drawn = &renderers;
  // -1 has every bit set, so the camera draws all layers and the list is used as it is, without a
  // copy.
  if (cam->cullingMask() != -1) {
    masked.clear();
    for (MeshRenderer* r : renderers)
      if (cam->DrawsLayer(r->gameObject()->layer())) masked.push_back(r);
    drawn = &masked;
  }
  // Pixels a metre spans one metre in front of the camera.
  const float pixelsPerMetre = 0.5f * static_cast<float>(vh) * v.projection(1, 1);
  // The flipped projection of a texture target makes the scale negative, hence std::abs. For 720
  // rows and a 60 degree view it is 0.5 * 720 * 1.732, about 624 pixels.
  RenderQueues queues = BuildRenderQueues(*drawn, v.position, v.viewProj, maskedMerged, std::abs(pixelsPerMetre));
  if (cam == mainCam) visibleRenderers = queues.visibleRenderers;
  SetCameraUniforms(v, light);
  DrawItems(queues.opaque, light.shadows);
  // After the opaque items, which spare it the covered pixels, and before the transparent ones,
  // which must blend over it.
  if (sky) {
    DrawSky(v, *sky);
    glUseProgram(programs.lit.id);  // its uniforms stay as set
  }
  glEnable(GL_BLEND);
  // Alpha gets factors of its own so that coverage adds up in a texture target: 0.5 over 0.5 gives
  // 0.75, where GL_SRC_ALPHA for both would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces and texts are still hidden by opaque ones but write no depth, so one does
  // not cut away another drawn after it.
  glDepthMask(GL_FALSE);
  DrawItems(queues.transparent, light.shadows);
  DrawTexts(v);
  // Must be back on before the next camera clears: the mask also blocks clearing depth.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Clears what the camera's flags ask for; answers the sky material when a sky is due.
std::shared_ptr<Material> RenderSystem::Impl::Clear(const CameraView& v) {
  Camera* cam = v.camera;
  switch (cam->clearFlags()) {
    case CameraClearFlags::Skybox: {
      // Colour is left alone when there is a sky, since the sky paints the pixels that the opaque
      // items leave free. Without one the background colour takes its place.
      glClear(GL_DEPTH_BUFFER_BIT);
      std::shared_ptr<Material> sky = RenderSettings::skybox();
      if (sky) return sky;
      Color bg = cam->backgroundColor();
      glClearColor(bg.r, bg.g, bg.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::SolidColor: {
      Color bg = cam->backgroundColor();
      glClearColor(bg.r, bg.g, bg.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  return nullptr;
}

// The sky lies on the far plane: drawn after the opaque items, the depth test leaves it
// only the pixels that nothing covers, so it is shaded once per uncovered pixel.
void RenderSystem::Impl::DrawSky(const CameraView& v, const Material& sky) {
  const SkyProgram& p = programs.sky;
  Matrix4x4 viewRot = v.view;
  // Drops the translation (the last column), so the sky turns with the camera but does not come
  // nearer as it moves.
  viewRot.m[12] = viewRot.m[13] = viewRot.m[14] = 0.0f;
  // Leads from a point on the screen back to a direction in the world.
  Matrix4x4 inv = (v.projection * viewRot).inverse();
  glUseProgram(p.id);
  glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, inv.data());
  Color top = sky.GetColor("_TopColor"), hor = sky.GetColor("_HorizonColor"), bot = sky.GetColor("_BottomColor"),
        tint = sky.color();
  glUniform3f(p.top, top.r, top.g, top.b);
  glUniform3f(p.horizon, hor.r, hor.g, hor.b);
  glUniform3f(p.bottom, bot.r, bot.g, bot.b);
  // Kept above zero whatever the material says.
  glUniform1f(p.exponent, std::max(0.01f, sky.GetFloat("_Exponent", 1.0f)));
  glUniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
  auto pano = sky.mainTexture();
  glUniform1i(p.hasTexture, pano ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, pano ? Upload(*pano) : WhiteTexture());
  glUniform1i(p.panorama, 0);
  glDepthMask(GL_FALSE);
  // The triangle then shows whichever winding counts as the front, which TextureCamerasPass swaps.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao);
  // Three vertices without any buffer: the shader has to make their positions itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls;
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void RenderSystem::Impl::SetCameraUniforms(const CameraView& v, const FrameLight& light) {
  const LitProgram& p = programs.lit;
  // Uniforms stay with their program, so these hold for every item and text of this camera, even
  // after DrawSky has switched programs in between.
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, v.viewProj.data());
  Color amb = RenderSettings::ambientLight();
  glUniform3f(p.ambient, amb.r, amb.g, amb.b);
  glUniform3f(p.lightDir, light.direction.x, light.direction.y, light.direction.z);
  glUniform3f(p.lightColor, light.color.r, light.color.g, light.color.b);
  glUniform1i(p.shadows, light.shadows ? 1 : 0);
  glUniform1f(p.shadowStrength, light.sun ? Mathf::Clamp01(light.sun->shadowStrength()) : 0.0f);
  glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, light.lightViewProj.data());
  glUniform1f(p.shadowTexel, light.shadowTexel);
  glUniform3f(p.cameraPos, v.position.x, v.position.y, v.position.z);
  int fogMode = 0;
  // 0 is no fog; 1, 2 and 3 follow the order of FogMode, so reordering that enum changes what the
  // shader receives.
  if (RenderSettings::fog()) fogMode = 1 + static_cast<int>(RenderSettings::fogMode());
  glUniform1i(p.fogMode, fogMode);
  glUniform4f(p.fogParams, RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
              RenderSettings::fogDensity(), 0.0f);
  Color fc = RenderSettings::fogColor();
  glUniform3f(p.fogColor, fc.r, fc.g, fc.b);
  glActiveTexture(GL_TEXTURE1);
  // The shadow map has unit 1 to itself and stays bound while DrawItems changes the base texture
  // on unit 0.
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glUniform1i(p.shadowMap, 1);
  glUniform1i(p.baseMap, 0);
  // DrawItems and DrawTexts bind textures without choosing a unit, so unit 0 must be the active
  // one.
  glActiveTexture(GL_TEXTURE0);
}

void RenderSystem::Impl::DrawItems(const std::vector<RenderItem>& items, bool shadows) {
  const LitProgram& p = programs.lit;
  // Draws in list order with the lit program already in use; blending and depth writes are up to
  // DrawCamera.
  for (const RenderItem& it : items) {
    const Material& m = *it.material;
    GpuMesh* gpu = Upload(*it.mesh);
    const Matrix4x4& model = *it.model;
    float nm[9];
    NormalMatrix(model, nm);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, model.data());
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, nm);
    Color c = m.color();
    glUniform4f(p.baseColor, c.r, c.g, c.b, c.a);
    Vector2 st = m.mainTextureScale(), off = m.mainTextureOffset();
    glUniform4f(p.texST, st.x, st.y, off.x, off.y);
    glUniform1i(p.uvSpace, m.uvSpace() == UvSpace::World ? 1 : 0);
    glUniform1i(p.lit, m.shader() == ShaderKind::Unlit ? 0 : 1);
    // Overrides the camera's setting for each item: shadows need both a shadow map in this frame
    // and an item that receives them.
    glUniform1i(p.shadows, shadows && it.receiveShadows ? 1 : 0);
    auto tex = m.mainTexture();
    glUniform1i(p.hasTexture, tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex ? Upload(*tex) : WhiteTexture());
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(it.range.indexStart) * sizeof(std::uint32_t)));
    ++drawCalls;
  }
}

// 3D texts: quads built on the CPU in world space, one draw per atlas.
void RenderSystem::Impl::DrawTexts(const CameraView& v) {
  // Expects the state DrawCamera has set by now: the lit program in use, blending on and depth
  // writes off.
  const auto& texts = TextMesh::allTexts();
  if (texts.empty()) return;
  TextGeometry& g = textGeometry;
  BuildTextGeometry(texts, *v.camera, g);
  if (g.batches.empty()) return;
  const LitProgram& p = programs.lit;
  // Texts are seen from behind as well.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
  glBufferData(GL_ARRAY_BUFFER, g.vertices.size() * sizeof(MeshVertex), g.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, g.indices.size() * sizeof(std::uint32_t), g.indices.data(), GL_STREAM_DRAW);
  Matrix4x4 identity;
  float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Replaces what the last item left in the shared program: the vertices are in world space
  // already, so nothing moves them, and the base colour of 1 leaves their own colours as they are.
  glUniformMatrix4fv(p.model, 1, GL_FALSE, identity.data());
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, nm);
  glUniform4f(p.baseColor, 1, 1, 1, 1);
  glUniform4f(p.texST, 1, 1, 0, 0);
  glUniform1i(p.uvSpace, 0);
  glUniform1i(p.lit, 0);
  glUniform1i(p.hasTexture, 1);
  for (const TextGeometry::Batch& b : g.batches) {
    glBindTexture(GL_TEXTURE_2D, Upload(*b.atlas));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.start) * sizeof(std::uint32_t)));
    ++drawCalls;
  }
  glEnable(GL_CULL_FACE);
}

// ---------------------------------------------------------------------------------------

RenderSystem::RenderSystem(const RenderConfig& config) : cfg(config), impl(std::make_unique<Impl>()) {}

// Returns null when a system already exists or when Init fails. The caller owns the result, and
// destroying it makes room for another.
std::unique_ptr<RenderSystem> RenderSystem::Create(const RenderConfig& config) {
  if (gCurrent) {
    Log::Error("RenderSystem: one already exists; the game has one window");
    return nullptr;
  }
  std::unique_ptr<RenderSystem> rs(new RenderSystem(config));
  if (!rs->impl->Init(config)) {
    // The destructor runs Shutdown again as `rs` goes out of scope, so Shutdown must bear being
    // called twice.
    rs->impl->Shutdown();
    return nullptr;
  }
  gCurrent = rs.get();
  int w = 0, h = 0;
  render_detail::GlWindow& window = rs->impl->window;
  window.DrawableSize(w, h);
  // Gives Screen its size before the first frame; DrawFrame reports later changes.
  Screen::SetDisplayInfo(w, h, window.Dpi(), window.RefreshRate());
  window.InstallScreenBackend();
  return rs;
}

RenderSystem::~RenderSystem() {
  // A system whose Init failed was not registered and must not take the Screen's backend away.
  if (gCurrent == this) {
    gCurrent = nullptr;
    Screen::ClearBackend();
  }
  impl->Shutdown();
}

RenderSystem* RenderSystem::Current() { return gCurrent; }
// The size of the last frame's targets: 0 until the first frame has been drawn.
int RenderSystem::width() const { return impl->fbWidth; }
int RenderSystem::height() const { return impl->fbHeight; }
unsigned RenderSystem::windowId() const { return impl->window.Id(); }
const std::string& RenderSystem::rendererName() const { return impl->rendererName; }
bool RenderSystem::softwareRenderer() const { return impl->software; }
// The count really in use, known from the first frame on; quality().samples is the one aimed for.
int RenderSystem::multisampling() const { return impl->samples; }
const RenderQuality& RenderSystem::quality() const { return impl->quality; }
int RenderSystem::sceneWidth() const { return impl->sceneW; }
int RenderSystem::sceneHeight() const { return impl->sceneH; }

RenderQuality ChooseQuality(const RenderConfig& config, bool softwareRenderer) {
  RenderQuality q;
  // A software renderer pays for every sample, texel and pixel on the CPU: it draws with
  // fewer of each; a GPU keeps the full look.
  q.samples = config.msaaSamples >= 0 ? config.msaaSamples : softwareRenderer ? 0 : 4;
  // Zero or less means choose for me, whereas for msaaSamples 0 is a real answer and only a
  // negative number leaves the choice open.
  q.shadowMapSize = config.shadowMapSize > 0 ? config.shadowMapSize : softwareRenderer ? 1024 : 2048;
  // The result is 1 or 9: 0 and 1 give 1, and a request for 4 gives 9.
  q.shadowTaps = config.shadowFilterTaps < 0 ? (softwareRenderer ? 1 : 9) : config.shadowFilterTaps <= 1 ? 1 : 9;
  // A scale that is set stays between a quarter and the full window: 0.1 becomes 0.25.
  q.sceneScale = config.sceneScale > 0.0f ? std::clamp(config.sceneScale, 0.25f, 1.0f) : softwareRenderer ? 0.75f : 1.0f;
  // A multisampled buffer is resolved at its own size.
  if (q.samples > 1) q.sceneScale = 1.0f;
  return q;
}

// Stores a copy, so the caller may reuse its list at once. The copy serves one frame and has to be
// submitted again for the next.
void RenderSystem::SubmitOverlay(const DrawList2D& list, int sortingOrder) {
  if (list.empty()) return;
  impl->overlays.emplace_back(sortingOrder, list);
}

void RenderSystem::Render() {
  Impl& d = *impl;
  if (!d.window.IsOpen()) return;
  d.window.MakeCurrent();
  // Taken over rather than copied; they are kept after the frame so that SaveScreenshot can draw
  // it again.
  d.drawnOverlays = std::move(d.overlays);
  // A vector that was moved from may hold anything, so it is emptied explicitly.
  d.overlays.clear();
  // Stable, so overlays of equal order keep the order they were submitted in.
  std::stable_sort(d.drawnOverlays.begin(), d.drawnOverlays.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  DrawFrame();
  ++frameCount;
  // Saved between drawing and presenting, while the back buffer still holds the frame and no
  // second drawing is needed.
  if (!pendingScreenshot.empty()) {
    std::string path = std::move(pendingScreenshot);
    pendingScreenshot.clear();
    SaveScreenshot(path);
  }
  d.window.Present();
  d.framePresented = true;
}

void RenderSystem::DrawFrame() {
  Impl& d = *impl;
  int w = 0, h = 0;
  d.window.DrawableSize(w, h);
  // A window may report a size of 0, which neither the buffers nor the aspect ratio can take.
  w = std::max(1, w);
  h = std::max(1, h);
  if (w != Screen::width() || h != Screen::height()) Screen::SetDisplayInfo(w, h, Screen::dpi(), Screen::refreshRate());

  d.BeginFrame(w, h);
  // Before any pass, since the shadow pass and every camera read the batches and the loose
  // renderers it leaves.
  d.statics.Update(MeshRenderer::allRenderers());
  // A merged copy is drawn from the GPU alone (a new one is made when a member changes):
  // once uploaded, its arrays go (the driver holds the only copy it needs).
  auto upload = [](Mesh* m) {
    // Once released the mesh has no triangles left, so later frames pass over it here.
    if (m && !m->triangles().empty()) {
      Upload(*m);
      m->ReleaseGeometry();
    }
  };
  for (const StaticBatches::Batch* b : d.statics.Batches()) {
    upload(b->mesh.get());
    for (const auto& coarse : b->coarse) upload(coarse.get());
  }
  // A copy, so that sorting by depth leaves the engine's own list alone. Lower depths draw first
  // and end up underneath.
  std::vector<Camera*> cameras = Camera::allCameras();
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  // The main camera drives shadows.
  Camera* mainCam = Camera::main();
  FrameLight light = d.GatherLight(mainCam);
  if (light.shadows) {
    // Must come before ShadowPass, which culls and draws with the matrix written into `light`
    // here.
    FitShadowBox(*mainCam, static_cast<float>(w) / h, cfg.shadowDistance, d.shadowSize, light);
    d.ShadowPass(light);
  }
  d.TextureCamerasPass(cameras, light, mainCam);
  d.ScreenCamerasPass(cameras, light, mainCam);
  d.UpscaleScene();
  d.OverlayPass(w, h);
  d.Resolve(w, h);

  drawCalls = d.drawCalls;
  visibleRenderers = d.visibleRenderers;
}

bool RenderSystem::SaveScreenshot(const std::string& pngPath) {
  Impl& d = *impl;
  if (!d.window.IsOpen() || !d.frameReady) {
    Log::Error(Str("RenderSystem: no frame rendered yet; screenshot '", pngPath, "' not written"));
    return false;
  }
  d.window.MakeCurrent();
  // Once presented, the window's back buffer no longer holds the frame (the front one is not
  // ours to read everywhere): the last frame is drawn again, unchanged, and not presented.
  if (!d.resolveFbo && d.framePresented) {
    DrawFrame();
    // The back buffer holds the redrawn frame, so a further screenshot can read it directly.
    d.framePresented = false;
  }
  int w = d.fbWidth, h = d.fbHeight;
  // Widened before multiplying, so that a large window does not overflow an int.
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
  // The resolved copy with multisampling; without it resolveFbo is 0, and the read comes from the
  // window.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom; PNG rows at the top. The image is opaque.
  std::vector<std::uint8_t> flipped(px.size());
  size_t row = static_cast<size_t>(w) * 4;
  // Row 0 of the picture is the last one read: with h = 720 it is row 719.
  for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * row], &px[(h - 1 - y) * row], row);
  // Every fourth byte from index 3 is alpha; what the blending left there would make the PNG
  // see-through.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(pngPath.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
    Log::Error(Str("RenderSystem: cannot write screenshot '", pngPath, "'; check that the folder exists"));
    return false;
  }
  Log::Info(Str("RenderSystem: screenshot ", w, " x ", h, " written to ", pngPath));
  return true;
}

}  // namespace engine

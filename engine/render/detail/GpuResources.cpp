/*
 * Keeps the GPU copies of meshes, textures and render textures, each stored in its owner's
 * gpuCache. A copy carries the generation of the context that made it, and mesh and texture copies
 * also carry the version they were filled from. Asking for a copy returns the cached one while
 * these stamps match, refills it when the version moved on, and builds a new one when the context
 * changed. BeginContext must therefore run before the first upload in a new context. The calls
 * work on whichever GL context is current.
 */
#include "engine/render/detail/GpuResources.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine::render_detail {

namespace {
// Starts at 0 and the first BeginContext makes it 1, so a texture copy still holding the default
// generation 0 never passes for a live one.
std::uint64_t gContextGeneration = 0;
bool gContextAlive = false;

// A copy made in the context that is current now (names of another are not ours to free).
bool Live(std::uint64_t generation) { return gContextAlive && generation == gContextGeneration; }
}  // namespace

// The new number makes every older copy stale at once, without visiting the objects that hold
// them.
void BeginContext() {
  ++gContextGeneration;
  gContextAlive = true;
}

// Copies destroyed after this skip their GL deletes, since their names go with the context.
void EndContext() { gContextAlive = false; }

// Writes into the vertex array and reads from the GL_ARRAY_BUFFER bound at the time, so the caller
// binds both first. The shaders must use the same locations: 0 position, 1 normal, 2 uv, 3 colour.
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

// A mesh can outlive the context. GL reuses small integers as names, so deleting a stale one could
// destroy an unrelated object of the new context.
GpuMesh::~GpuMesh() {
  if (!Live(generation)) return;
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
}

GpuRenderTarget::~GpuRenderTarget() {
  if (!Live(generation)) return;
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &color);
  glDeleteRenderbuffers(1, &depth);
}

namespace {
struct GpuTexture {
  GLuint id = 0;
  std::uint64_t version = 0;
  std::uint64_t generation = 0;
  // Size and format of the storage last allocated, which decide whether it can be refilled in
  // place.
  int width = 0, height = 0;
  TextureFormat format = TextureFormat::RGBA32;
  ~GpuTexture() {
    if (Live(generation)) glDeleteTextures(1, &id);
  }
};
}  // namespace

// The returned pointer is owned by the mesh's gpuCache and lasts until that is replaced or the
// mesh goes.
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
    // The vertex array remembers the index buffer bound while it is bound, so drawing later needs
    // only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
    SetupMeshAttributes();
    glBindVertexArray(0);
    gpu = fresh.get();
    // Drops any copy from an earlier context; its destructor sees the old generation and makes no
    // GL calls.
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
    // Defaults for missing attributes: normal up, uv zero, white. An optional array counts only if
    // it matches the vertices in length: with 8 vertices and 6 normals, all 8 get the default
    // normal.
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
  // Bound before the index buffer, whose binding would otherwise change whichever vertex array was
  // current.
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
  glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(MeshVertex), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(std::uint32_t), indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  // An invalid mesh is stamped too, so its error is logged once per version rather than on every
  // draw.
  gpu->version = mesh.version();
  return gpu;
}

// A new size builds a whole new target, and the old one is freed when the cache lets go of it. The
// new image has no defined content until something draws into it.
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
  // Depth and stencil share one packed buffer, attached at the combined point below.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, fresh->width, fresh->height);
  glGenFramebuffers(1, &fresh->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
  // An incomplete target is cached as well, so the error is not repeated at every call; users must
  // check `complete`.
  fresh->complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!fresh->complete)
    Log::Error(Str("RenderSystem: cannot make a ", fresh->width, " x ", fresh->height,
                   " render texture; its camera draws nothing"));
  // Building leaves the default framebuffer bound, so a caller binds its own target after this
  // call, not before.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gpu = fresh.get();
  rt.gpuCache = fresh;
  return gpu;
}

// Only looks up and never creates; null if there is no copy or its context has ended.
GpuRenderTarget* CurrentTarget(const RenderTexture& rt) {
  auto* gpu = static_cast<GpuRenderTarget*>(rt.gpuCache.get());
  return gpu && Live(gpu->generation) ? gpu : nullptr;
}

// A render texture gives its colour attachment. For others a cache hit binds nothing, while a
// refresh leaves the texture bound on the active unit, so callers should bind the returned name
// themselves.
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
  // Rows are tightly packed: an Alpha8 row 3 texels wide is 3 bytes, where the default alignment
  // of 4 would read 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool sized = tex.width() > 0 && tex.height() > 0;
  const bool alphaOnly = sized && tex.format() == TextureFormat::Alpha8;
#ifdef __EMSCRIPTEN__
  // WebGL reorders no channels: an alpha-only texture goes up as white RGBA.
  std::vector<std::uint8_t> expanded;
  // An alpha byte of 128 becomes 255, 255, 255, 128. The buffer is reused by the next call, which
  // is fine because GL copies the data during the upload.
  auto texels = [&](const std::vector<std::uint8_t>& source) -> const std::uint8_t* {
    if (!alphaOnly) return source.data();
    expanded.assign(source.size() * 4, 255);
    for (size_t i = 0; i < source.size(); ++i) expanded[i * 4 + 3] = source[i];
    return expanded.data();
  };
  const GLint internal = GL_RGBA8;
  const GLenum layout = GL_RGBA;
#else
  // An alpha-only texture keeps one channel on the GPU too; the sampler reads it as white
  // with that alpha, as its RGBA form would be.
  auto texels = [](const std::vector<std::uint8_t>& source) { return source.data(); };
  const GLint internal = alphaOnly ? GL_R8 : GL_RGBA8;
  const GLenum layout = alphaOnly ? GL_RED : GL_RGBA;
  // Set for both formats, because a texture that changes format keeps its GL name and would keep
  // the old swizzle.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, alphaOnly ? GL_ONE : GL_RED);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, alphaOnly ? GL_ONE : GL_GREEN);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, alphaOnly ? GL_ONE : GL_BLUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, alphaOnly ? GL_RED : GL_ALPHA);
#endif
  if (sized) {
    // Same size and format: overwrite the storage in place; otherwise allocate it anew.
    if (gpu->width == tex.width() && gpu->height == tex.height() && gpu->format == tex.format())
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width(), tex.height(), layout, GL_UNSIGNED_BYTE, texels(tex.pixels()));
    else
      glTexImage2D(GL_TEXTURE_2D, 0, internal, tex.width(), tex.height(), 0, layout, GL_UNSIGNED_BYTE,
                   texels(tex.pixels()));
  } else {
    // A texture without pixels becomes one white texel, which leaves a colour multiplied by it
    // unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  }
  // An empty texture records its empty size, so the first real size cannot match and gets storage
  // of its own.
  gpu->width = tex.width();
  gpu->height = tex.height();
  gpu->format = sized ? tex.format() : TextureFormat::RGBA32;
  // Asking for the mipmaps also builds a chain that was requested but is still pending.
  const bool mipmapped = tex.hasMipmaps() && sized;
  if (mipmapped) {
    // An 8 x 4 texture has a count of 4, so levels 1 to 3 go up here: 4 x 2, 2 x 1 and 1 x 1.
    for (int level = 1; level < tex.mipmapCount(); ++level) {
      const Texture::MipLevel& m = tex.mipLevel(level);
      glTexImage2D(GL_TEXTURE_2D, level, internal, m.width, m.height, 0, layout, GL_UNSIGNED_BYTE, texels(m.rgba));
    }
  }
  // Tells GL where the chain ends; otherwise it would expect levels that were not supplied. 0 also
  // hides levels left from an earlier chain.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmapped ? tex.mipmapCount() - 1 : 0);
  GLint filter = tex.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint minFilter = !mipmapped ? filter
                    : tex.filterMode() == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                                                            : GL_LINEAR_MIPMAP_LINEAR;
  GLint wrap = tex.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  // Magnification takes no mipmap modes, so it gets the plain filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  gpu->version = tex.version();
  return gpu->id;
}

}  // namespace engine::render_detail

namespace engine {

// Copies the GPU image into the CPU pixels. It needs a complete target from the live context and
// at least one render, otherwise it logs, leaves the pixels alone and returns false.
bool RenderTexture::ReadPixels() {
  render_detail::GpuRenderTarget* gpu = render_detail::CurrentTarget(*this);
  if (!gpu || !gpu->complete || renderCount() == 0) {
    Log::Error(Str("RenderTexture: '", name(), "' has no rendered image to read; a camera must draw into it in a "
                   "windowed run first"));
    return false;
  }
  // Rows come back top row first: the target is drawn upside down.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Sized from the GPU copy, since glReadPixels writes that many bytes: 256 x 128 needs 131072.
  // The cast comes first so the product is not computed in int.
  mutablePixels().resize(static_cast<size_t>(gpu->width) * gpu->height * 4);
  glReadPixels(0, 0, gpu->width, gpu->height, GL_RGBA, GL_UNSIGNED_BYTE, mutablePixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

}  // namespace engine

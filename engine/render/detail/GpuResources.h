// GPU copies of meshes, textures and render targets, kept in their owners' gpuCache and
// remade when the owner's version or the GL context changes. Internal to the renderer:
// every call needs the RenderSystem's context current.
#pragma once

#include <cstdint>

#include "engine/render/detail/Gl.h"

namespace engine {
class Mesh;
class Texture;
class RenderTexture;
}  // namespace engine

namespace engine::render_detail {

// Starts a new context generation: copies made for an older context are remade, not reused.
void BeginContext();
// The context is about to go: GPU copies freed after this leave the GL names alone.
void EndContext();

// The vertex layout of every 3D mesh and of the 3D text geometry.
struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};
// Points attributes 0-3 of the bound vertex array at MeshVertex fields of the bound buffer.
void SetupMeshAttributes();

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::uint64_t version = 0;
  std::uint64_t generation = 0;
  ~GpuMesh();
};

// A render texture's framebuffer: a sampled colour texture and a depth buffer.
struct GpuRenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  bool complete = false;
  std::uint64_t generation = 0;
  ~GpuRenderTarget();
};

// The mesh's current GPU copy, uploaded when it changed. A mesh whose indices are invalid
// gets an empty index buffer (it draws nothing) and a log line.
GpuMesh* Upload(const Mesh& mesh);
// The texture's GL name, uploaded when it changed; a render texture answers its target's.
GLuint Upload(const Texture& texture);
// The target of a render texture, made (again) when its size or the context changed.
GpuRenderTarget* EnsureTarget(const RenderTexture& texture);
// The current context's copy of the target, or null when none was drawn in this context.
GpuRenderTarget* CurrentTarget(const RenderTexture& texture);

}  // namespace engine::render_detail

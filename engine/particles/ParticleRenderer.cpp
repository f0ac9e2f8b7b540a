#include "engine/particles/ParticleRenderer.h"

#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ParticleRenderer::Install() {
  Engine* e = Engine::Current();
  // Its work is all in the frame's render phase, where any place before the renderer's will
  // do: the cameras have moved in the phase before.
  if (e && !e->GetSystem<ParticleRenderer>()) e->AddSystem(std::make_unique<ParticleRenderer>(), SystemOrder::Default);
}

void ParticleRenderer::Render() {
  if (!RenderSystem::Current()) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  const Vector3 forward = cam->transform()->forward();
  const Vector3 up = cam->transform()->up();
  const Frustum view = Frustum::FromViewProjection(cam->projectionMatrix() * cam->worldToCameraMatrix());
  for (ParticleSystem* p : ParticleSystem::All()) p->UpdateMesh(view, forward, up);
}

}  // namespace engine

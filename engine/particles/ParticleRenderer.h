// ParticleRenderer: the engine system that, once per frame after the cameras have moved and
// before the renderer draws, turns every emitter's live particles into camera-facing quads.
// It does nothing without a renderer (headless runs simulate only).
#pragma once

#include "engine/core/Engine.h"

namespace engine {

class ParticleRenderer : public EngineSystem {
 public:
  // Adds the system to the running engine once.
  static void Install();
  void Render() override;
};

}  // namespace engine

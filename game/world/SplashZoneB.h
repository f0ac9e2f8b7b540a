// SplashZoneB: the thin volume over a world's water. A rider falling in throws up a splash
// (the pooled effect) where he meets the surface; the dead ground under the water ends him.
#pragma once

#include <memory>

#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "game/world/PlayerTriggerB.h"

namespace game {

class SplashZoneB : public PlayerTriggerB {
 public:
  ENGINE_COMPONENT(SplashZoneB)
  void Reflect(engine::FieldVisitor& v) override { v("effect", effect); }

  std::shared_ptr<engine::Prefab> effect;  // pooled, recycles itself

  void OnPlayerEnter(Biker* player) override;
};

}  // namespace game

// A coin on the road: touched by the rider it switches itself off with a sound and a
// sparkle (a pooled effect). It does not add to the coin total (rewardValue is authored for
// the level tools only).
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "orvextension/RecylableObject.h"

namespace game {

class CoinB : public OrvExtension::RecylableObject {
 public:
  ENGINE_COMPONENT(CoinB)
  void Reflect(engine::FieldVisitor& v) override {
    RecylableObject::Reflect(v);
    v("rewardValue", rewardValue);
    v("collectSound", collectSound);
    v("collectEffect", collectEffect);
  }

  int rewardValue = 1;
  std::shared_ptr<engine::AudioClip> collectSound;
  std::shared_ptr<engine::Prefab> collectEffect;

  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game

// Springs: throw the rider up, both when he rides into the volume and when he lands on
// top. The spring bomb explodes and vanishes when landed on, and is back on every revive.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "game/rider/IGroundObject.h"
#include "game/world/PlayerTriggerB.h"
#include "orvextension/gui/SpringAnimation.h"

namespace game {

class SpringB : public PlayerTriggerB, public IGroundObject {
 public:
  ENGINE_COMPONENT(SpringB)
  void Reflect(engine::FieldVisitor& v) override {
    v("force", force);
    v("sound", sound);
  }
  float force = 20.0f;
  std::shared_ptr<engine::AudioClip> sound;
  engine::Ref<OrvExtension::Animation::SpringAnimation> anim;  // taken when first enabled; may be missing

  void PlayerJump(Biker* player);

  void OnEnable() override;
  void OnPlayerEnter(Biker* player) override { PlayerJump(player); }
  void OnPlayerLanded(Biker* player) override { PlayerJump(player); }
  bool IsSkipPlayerLanded(Biker*) override { return true; }

 protected:
  bool firstEnableDone = false;
};

class SpringBombB : public SpringB {
 public:
  ENGINE_COMPONENT(SpringBombB)
  void Reflect(engine::FieldVisitor& v) override {
    SpringB::Reflect(v);
    v("explosionEffect", explosionEffect);
  }
  std::shared_ptr<engine::Prefab> explosionEffect;

  void OnEnable() override;
  void OnPlayerLanded(Biker* player) override;
  void OnPlayerRevive() { gameObject()->SetActive(true); }
};

}  // namespace game

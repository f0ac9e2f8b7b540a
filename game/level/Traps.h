// Trap volumes: trigger volumes that kill the rider on contact (a visible trap, which may
// vanish after striking and comes back on revive, and a hidden one that strikes only when
// armed), and the hole check that reports falls into holes.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflect.h"
#include "game/world/PlayerTriggerB.h"

namespace game {

class TrapB : public PlayerTriggerB {
 public:
  ENGINE_COMPONENT(TrapB)
  void Reflect(engine::FieldVisitor& v) override {
    v("effect", effect);
    v("spawnEffectAtPlayer", spawnEffectAtPlayer);
    v("disapearAfterAffect", disapearAfterAffect);
  }
  std::shared_ptr<engine::Prefab> effect;  // may be empty
  bool spawnEffectAtPlayer = false;
  bool disapearAfterAffect = false;

  void OnEnable() override;
  void OnPlayerEnter(Biker* player) override;
  void OnPlayerRevive();

 private:
  bool firstEnableDone = false;
};

class HiddenTrapB : public PlayerTriggerB {
 public:
  ENGINE_COMPONENT(HiddenTrapB)
  void Reflect(engine::FieldVisitor& v) override {
    v("isActive", isActive);
    v("effect", effect);
  }
  bool isActive = false;
  engine::Ref<engine::GameObject> effect;

  void OnEnable() override;
  void OnPlayerEnter(Biker* player) override;

 private:
  bool firstEnableDone = false;
};

// Placed in holes: reports the fall, neither kills nor moves the rider.
class HoleCheckB : public engine::Component {
 public:
  ENGINE_COMPONENT(HoleCheckB)
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game

// StageGate: the end of a world. Open when it leads somewhere: riding through loads the
// next world and places the rider at its first stage. The last world's gate stays closed
// behind its barrier and reads "Coming Soon".
//
// RestartTrigger: riding into it offers to start the game again from the first stage (the
// game flow opens the offer on OnReachRestart).
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/TextMesh.h"
#include "game/data/WorldData.h"
#include "game/world/PlayerTriggerB.h"

namespace game {

class StageGate : public PlayerTriggerB {
 public:
  ENGINE_COMPONENT(StageGate)
  void Reflect(engine::FieldVisitor& v) override {
    v("nameText", nameText);
    v("lockObject", lockObject);
    v("NextWorld", NextWorld);
  }

  static constexpr const char* kComingSoon = "Coming Soon";

  engine::Ref<engine::TextMesh> nameText;
  engine::Ref<engine::GameObject> lockObject;
  std::shared_ptr<WorldDataB> NextWorld;  // null for the last world

  // Open: the trigger is live and the barrier hidden. Closed: the reverse.
  void SetOpen(bool isOpen);
  bool IsOpen() const { return mainCollider.alive() && mainCollider->enabled(); }

  void OnEnable() override;
  void OnPlayerEnter(Biker* player) override;

 private:
  bool started = false;
};

class RestartTrigger : public PlayerTriggerB {
 public:
  ENGINE_COMPONENT(RestartTrigger)
  void Reflect(engine::FieldVisitor&) override {}

  static inline engine::Event<> OnReachRestart;

  void OnPlayerEnter(Biker* player) override;
};

}  // namespace game

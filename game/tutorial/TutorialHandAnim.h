// TutorialHandAnim: the pointing hand's tap, played on real time (the click tutorial keeps
// the game paused). SetTrigger("Play") starts the loop; disabling the hand stops it.
#pragma once

#include <string_view>

#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace game {

class TutorialHandAnim : public engine::Component {
 public:
  ENGINE_COMPONENT(TutorialHandAnim)
  void Reflect(engine::FieldVisitor& v) override {
    v("pressScale", pressScale);
    v("tapTime", tapTime);
  }

  // Known triggers: "Play". Others are logged and ignored.
  void SetTrigger(std::string_view trigger);
  bool IsPlaying() const { return tap.IsActive(); }

  void OnDisable() override;

  // The hand's scale at the bottom of a tap, and seconds per press (and per release).
  float pressScale = 0.8f;
  float tapTime = 0.35f;

 private:
  engine::Tween tap;
  engine::Vector3 restScale = engine::Vector3::one();
  bool playing = false;
};

}  // namespace game

// TimeCounterB: a countdown display for screens: a 3D text with the whole seconds left (in
// warningColor from 3 down) and a filled image draining with the time.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace game {

class TimeCounterB : public engine::Component {
 public:
  ENGINE_COMPONENT(TimeCounterB)
  void Reflect(engine::FieldVisitor& v) override {
    v("text", text);
    v("warningColor", warningColor);
    v("progressImage", progressImage);
  }

  engine::Ref<engine::TextMesh> text;
  engine::Color warningColor = engine::Color::red();
  engine::Ref<engine::Image> progressImage;

  // Shows the counter and runs it from `time` down to 0 in game time; then hides it and runs
  // `finish`. A running countdown is dropped first.
  void CountDown(float time, std::function<void()> finish);
  // Hides the counter; `finish` does not run.
  void StopCountDown();
  bool IsCounting() const { return tween.IsActive(); }

  void OnDestroy() override { tween.Kill(); }

 private:
  void Show(float value, float total);
  engine::Tween tween;
  float current = 0;
};

}  // namespace game

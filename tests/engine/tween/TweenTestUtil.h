// A headless engine per test (fixed 1/60 s frames) with the console log off.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/tween/Tweens.h"

class TweenFixture : public testing::Test {
 protected:
  TweenFixture() { engine::Log::SetConsoleEnabled(false); }
  ~TweenFixture() override {
    engine::Time::SetTimeScale(1.0f);
    engine::Log::SetConsoleEnabled(true);
  }

  // A float tween 0 -> `end` on `value`, linear.
  engine::Tween Linear(float& value, float end, float duration) {
    return engine::Tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(engine::Ease::Linear);
  }

  engine::Engine e;
};

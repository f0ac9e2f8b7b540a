// The clock behind engine::Time; written by the Engine only.
#pragma once

#include <cstdint>

namespace engine::detail {

struct TimeState {
  double time = 0;
  double unscaledTime = 0;
  double realtime = 0;
  double fixedTime = 0;
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double fixedDeltaTime = 0.02;
  double timeScale = 1;
  double maximumDeltaTime = 1.0 / 3.0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

TimeState& Clock();

}  // namespace engine::detail

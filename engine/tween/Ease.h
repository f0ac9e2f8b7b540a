// Ease: the easing curves of the tween library. Each maps a time fraction in [0, 1] to a
// progress fraction; every curve answers exactly 0 at 0 and exactly 1 at 1 (back and elastic
// leave [0, 1] in between). The enum's order is stable: data files store it by value.
#pragma once

namespace engine {

enum class Ease {
  Unset = 0,  // use the library's default (Tweens::DefaultEase)
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Shape parameters: `overshoot` for the back curves, `amplitude` and `period` (seconds of a
// unit-length tween; 0 picks 0.3, or 0.45 for in-out) for the elastic ones.
struct EaseParams {
  float overshoot = 1.70158f;
  float amplitude = 1.0f;
  float period = 0.0f;
};

class Easing {
 public:
  // Unset evaluates as Linear here; tweens resolve Unset to the default ease when created.
  static float Evaluate(Ease ease, float t, const EaseParams& params = {});
  static const char* Name(Ease ease);
};

}  // namespace engine

/*
 * Maps a time fraction to a progress fraction along a named curve, from the arguments alone and
 * with no stored state. Evaluate settles both ends first, so its switch handles times strictly
 * between 0 and 1. Most curves are written out in place, while the bounce and elastic families
 * share OutBounce and Elastic, whose in and in-out forms are mirrored or half-scaled pieces of the
 * same shapes.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;

// Four parabolas of equal steepness meet at height 1. The first gets there at t = 1 / 2.75, since
// 7.5625 / 2.75² is 1; the others are centred between their joints and lifted. The second dips to
// 0.75 and is back at 0.75 + 7.5625 * (0.5 / 2.75)² = 1 when the third takes over.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic after the classic formulation: an amplitude below 1 would not reach the end value,
// so it is raised to 1 (and the phase shift follows).
float Elastic(float t, const EaseParams& p, float defaultPeriod, int mode) {
  float period = p.period > 0.0f ? p.period : defaultPeriod;
  float a = p.amplitude;
  float s;
  // asin(1 / a) has no value for an amplitude below 1. At exactly 1 both branches agree: asin(1)
  // is a quarter turn, which gives period / 4.
  if (a < 1.0f) {
    a = 1.0f;
    s = period / 4.0f;
  } else {
    s = period / (2.0f * kPi) * std::asin(1.0f / a);
  }
  // The shift s makes wave(0) equal -1 for every amplitude, so the in curve ends at 1 and the two
  // in-out halves meet at 0.5.
  auto wave = [&](float u) { return a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / period); };
  if (mode == 0) return -wave(t - 1.0f);                                     // in
  if (mode == 1) return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;  // out
  float u = t * 2.0f - 1.0f;                                                 // in-out
  if (u < 0.0f) return -0.5f * wave(u);
  return a * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * (2.0f * kPi) / period) * 0.5f + 1.0f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t, const EaseParams& p) {
  // Exact endpoints for every curve: tweens land on their end value, not a float away from it.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float s = p.overshoot;
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1.0f - t; return 1.0f - u * u * u; }
    case Ease::InOutCubic: { float u = 1.0f - t; return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u; }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = 1.0f - t; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: { float u = 1.0f - t; return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u; }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = 1.0f - t; return 1.0f - u * u * u * u * u; }
    case Ease::InOutQuint: { float u = 1.0f - t; return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - 16.0f * u * u * u * u * u; }
    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc: {
      float u = 2.0f * t;
      if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
      u -= 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: { float u = t - 1.0f; return u * u * ((s + 1.0f) * u + s) + 1.0f; }
    case Ease::InOutBack: {
      // Each half is drawn at half height, which would also halve the dip. The larger factor keeps
      // it near a tenth of the range for the default overshoot.
      float k = s * 1.525f;
      float u = 2.0f * t;
      if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
      u -= 2.0f;
      return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
    }
    case Ease::InElastic: return Elastic(t, p, 0.3f, 0);
    case Ease::OutElastic: return Elastic(t, p, 0.3f, 1);
    case Ease::InOutElastic: return Elastic(t, p, 0.45f, 2);
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    // At t = 0.75 the second half asks OutBounce(0.5), which is 0.765625, and answers about 0.883.
    case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  // Reached by a value outside the enum, which then moves linearly.
  return t;
}

const char* Easing::Name(Ease ease) {
  // Indexed by the enum's value, so a curve added to Ease needs its name at the same position
  // here.
  static const char* const names[] = {
      "Unset",      "Linear",     "InSine",       "OutSine",   "InOutSine",  "InQuad",      "OutQuad",
      "InOutQuad",  "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",    "InOutQuart",
      "InQuint",    "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",    "InOutExpo",   "InCirc",
      "OutCirc",    "InOutCirc",  "InBack",       "OutBack",   "InOutBack",  "InElastic",   "OutElastic",
      "InOutElastic", "InBounce", "OutBounce",    "InOutBounce"};
  auto i = static_cast<int>(ease);
  if (i < 0 || i >= static_cast<int>(sizeof(names) / sizeof(names[0]))) return "Unknown";
  return names[i];
}

}  // namespace engine

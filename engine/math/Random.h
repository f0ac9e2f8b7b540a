// Random: the game's shared deterministic generator (xoshiro128**). The same seed gives
// the same sequence on every platform, so a seeded run repeats exactly. Not thread-safe:
// call from the main thread only. Until InitState is called the stream starts from a
// fixed seed, so the game seeds it at start-up when runs should differ.
#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
 public:
  // The whole generator state, to save and restore a stream (replays, previews).
  struct State {
    std::uint32_t s[4];
    bool operator==(const State&) const = default;
  };

  static void InitState(std::uint32_t seed);
  static State state();
  static void SetState(const State& s);

  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when both are equal.
  // Swapped bounds (max < min) give a value in (maxExclusive, minInclusive].
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  // Uniformly distributed unit rotation.
  static Quaternion rotation();

  // Raw 32 random bits (advances the same stream).
  static std::uint32_t NextUInt();
};

}  // namespace engine

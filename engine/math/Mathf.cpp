#include "engine/math/Mathf.h"

#include <glm/gtc/noise.hpp>  // Required for: glm::perlin

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  // Critically damped spring, integrated with a cheap exp() approximation.
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Landing past the target snaps to it, so the motion never overshoots.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = 0.0f;
  }
  return output;
}

float Mathf::PerlinNoise(float x, float y) {
  // glm's classic noise spans about [-1, 1]; remap and clamp the rare excursions.
  return Clamp01(0.5f + 0.5f * glm::perlin(glm::vec2(x, y)));
}

}  // namespace engine

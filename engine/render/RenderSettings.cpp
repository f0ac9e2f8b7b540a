/*
 * Keeps one set of scene-wide look settings for the whole program and works out how much fog
 * covers a given distance. The accessors read and write a single State behind S(), without
 * locking; Reset replaces it whole, and FogFactor reads it afresh, so a change counts from the
 * next call.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
struct State {
  Color ambient{0.4f, 0.42f, 0.48f, 1.0f};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::Linear;
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
  float fogDensity = 0.01f;
  std::shared_ptr<Material> skybox = Material::CreateSky({0.24f, 0.45f, 0.78f}, {0.75f, 0.85f, 0.95f},
                                                         {0.45f, 0.45f, 0.48f});
};
State& S() {
  // Built on the first call rather than at program start, since the default State makes a sky
  // material.
  static State s;
  return s;
}
}  // namespace

Color RenderSettings::ambientLight() { return S().ambient; }
void RenderSettings::SetAmbientLight(const Color& c) { S().ambient = c; }
bool RenderSettings::fog() { return S().fog; }
void RenderSettings::SetFog(bool on) { S().fog = on; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(const Color& c) { S().fogColor = c; }
FogMode RenderSettings::fogMode() { return S().fogMode; }
void RenderSettings::SetFogMode(FogMode m) { S().fogMode = m; }
float RenderSettings::fogStartDistance() { return S().fogStart; }
void RenderSettings::SetFogStartDistance(float d) { S().fogStart = d; }
float RenderSettings::fogEndDistance() { return S().fogEnd; }
void RenderSettings::SetFogEndDistance(float d) { S().fogEnd = d; }
float RenderSettings::fogDensity() { return S().fogDensity; }
// A negative density would give exponential fog a factor below 0.
void RenderSettings::SetFogDensity(float d) { S().fogDensity = std::max(0.0f, d); }
std::shared_ptr<Material> RenderSettings::skybox() { return S().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> m) { S().skybox = std::move(m); }
void RenderSettings::Reset() { S() = State(); }

float RenderSettings::FogFactor(float distance) {
  const State& s = S();
  if (!s.fog) return 0.0f;
  distance = std::max(0.0f, distance);
  switch (s.fogMode) {
    case FogMode::Linear: {
      float span = s.fogEnd - s.fogStart;
      // No ramp to divide by: the fog becomes a wall at fogEnd, also when the start lies past the
      // end.
      if (span <= 1e-6f) return distance >= s.fogEnd ? 1.0f : 0.0f;
      return std::clamp((distance - s.fogStart) / span, 0.0f, 1.0f);
    }
    case FogMode::Exponential: return 1.0f - std::exp(-s.fogDensity * distance);
    case FogMode::ExponentialSquared: {
      // At the default density of 0.01, 100 m gives d = 1 and a factor of about 0.63.
      float d = s.fogDensity * distance;
      return 1.0f - std::exp(-d * d);
    }
  }
  return 0.0f;
}

}  // namespace engine

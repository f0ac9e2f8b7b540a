// RenderSettings: the scene-wide look: ambient light, distance fog and the sky. A world's
// theme changes these when it loads.
#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(const Color& c);

  static bool fog();
  static void SetFog(bool on);
  static Color fogColor();
  static void SetFogColor(const Color& c);
  static FogMode fogMode();
  static void SetFogMode(FogMode m);
  // Linear fog: none before start, full at end (metres from the camera).
  static float fogStartDistance();
  static void SetFogStartDistance(float d);
  static float fogEndDistance();
  static void SetFogEndDistance(float d);
  // Exponential fogs.
  static float fogDensity();
  static void SetFogDensity(float d);

  // A Sky-shader material; null draws the camera's background colour.
  static std::shared_ptr<Material> skybox();
  static void SetSkybox(std::shared_ptr<Material> m);

  // Fog factor (0 = no fog, 1 = all fog colour) at `distance` with the current settings.
  static float FogFactor(float distance);
  // Back to the defaults (tests and scene changes).
  static void Reset();
};

}  // namespace engine

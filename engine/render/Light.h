// Light: a directional light along its Transform's forward. The renderer uses the first
// enabled one for lighting and its shadow map.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
 public:
  ENGINE_COMPONENT(Light)
  ~Light() override;
  void Reflect(FieldVisitor& v) override {
    v("color", lightColor);
    v("intensity", lightIntensity);
    v("shadows", shadowMode);
    v("shadowStrength", strength);
  }

  // Enabled lights in creation order; the first is the sun.
  static const std::vector<Light*>& allLights();
  static Light* sun();

  Color color() const { return lightColor; }
  void SetColor(const Color& c) { lightColor = c; }
  float intensity() const { return lightIntensity; }
  void SetIntensity(float i) { lightIntensity = i; }
  LightShadows shadows() const { return shadowMode; }
  void SetShadows(LightShadows s) { shadowMode = s; }
  float shadowStrength() const { return strength; }
  void SetShadowStrength(float s) { strength = s; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Color lightColor{1.0f, 0.96f, 0.9f, 1.0f};
  float lightIntensity = 1.0f;
  LightShadows shadowMode = LightShadows::Soft;
  float strength = 0.8f;
};

}  // namespace engine

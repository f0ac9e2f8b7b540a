// AutoMatchCanvas: at creation, makes the canvas scaler on its object fit the reference
// height on screens wider than the reference aspect, and the reference width otherwise.
// Decided once; later resizes keep the choice.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace OrvExtension::GUI {

class AutoMatchCanvas : public engine::Component {
 public:
  ENGINE_COMPONENT(AutoMatchCanvas)
  void Reflect(engine::FieldVisitor& v) override {
    v("defaultWidth", defaultWidth);
    v("defaultHeight", defaultHeight);
  }

  void Awake() override;

  // 1 (match height) when width / height is greater than the reference's, else 0.
  static float MatchFor(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight);

  float defaultWidth = 720.0f;
  float defaultHeight = 1280.0f;
};

}  // namespace OrvExtension::GUI

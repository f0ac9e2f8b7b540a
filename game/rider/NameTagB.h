// NameTagB: keeps a rider's name label (the TextMesh on the same object) readable and out of
// the way. It fades out with the distance from the main camera, hides while the camera is so
// near that the label would fill the view (or is behind it), and gives way where its place
// on the screen is taken by the interface or by a nearer rider's label. One pass a frame lays
// out every tag, nearest first. Giving way is at once; the fade with distance eases on real
// time. The label's authored colour is its look at full visibility.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {
class TextMesh;
}

namespace game {

class NameTagB : public engine::Component {
 public:
  ENGINE_COMPONENT(NameTagB)
  void Reflect(engine::FieldVisitor& v) override {
    v("fadeStart", fadeStart);
    v("fadeEnd", fadeEnd);
    v("hideNearerThan", hideNearerThan);
    v("fadeSpeed", fadeSpeed);
  }

  float fadeStart = 12.0f;      // metres from the camera at which the fade out begins
  float fadeEnd = 30.0f;        // metres at which the label is gone
  float hideNearerThan = 3.0f;  // metres: nearer than this the label would fill the view
  float fadeSpeed = 5.0f;       // visibility per second of real time

  // 0 (hidden) to 1 (full colour), as drawn this frame.
  float Visibility() const { return shown; }
  // Where the label lies on the screen this frame (pixels, bottom-left origin, y up); empty
  // when it is not in front of the camera.
  const engine::Rect& ScreenRect() const { return screenRect; }

  void OnEnable() override;
  void OnDisable() override;

  // Lays out every enabled tag for this frame (once a frame, once the camera has moved).
  static void LayoutAll();
  static const std::vector<NameTagB*>& All();

 private:
  // The visibility this frame's layout asks for, before easing.
  float Wanted(float distance) const;
  void Apply(float target, bool blocked);

  engine::TextMesh* label = nullptr;
  engine::Color authored = engine::Color::white();
  bool haveAuthored = false;
  float shown = 1.0f;
  float distance = 0.0f;
  engine::Rect screenRect;
};

}  // namespace game

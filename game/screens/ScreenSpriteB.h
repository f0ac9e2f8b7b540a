// ScreenSpriteB: gives the Image on its object a sprite drawn in code (a rounded panel, a
// circle, a ring or an icon) when the template sets none, so screens look finished before
// their painted art exists.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"

namespace game {

enum class ScreenSpriteShape {
  Panel = 0,  // rounded, sliced; `size` is the corner radius
  Circle = 1,
  Ring = 2,
  Arrow = 3,
  Check = 4,
  Cross = 5,
  Play = 6,
  Pause = 7,
  Gear = 8,
  Star = 9,
  Lock = 10,
  Coin = 11,
};

class ScreenSpriteB : public engine::Component {
 public:
  ENGINE_COMPONENT(ScreenSpriteB)
  void Reflect(engine::FieldVisitor& v) override {
    v("shape", shape);
    v("size", size);
  }
  void Awake() override;

  static std::shared_ptr<engine::Sprite> Make(ScreenSpriteShape shape, int size);

  ScreenSpriteShape shape = ScreenSpriteShape::Panel;
  int size = 24;
};

}  // namespace game

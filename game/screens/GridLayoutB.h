// GridLayoutB: lays the active children of its rectangle out in rows of `columns` cells,
// centred, from the top down, and grows its height to fit them (a scrolling list's
// content). Runs after every frame's updates, so lists filled in code line up at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"

namespace game {

class GridLayoutB : public engine::Component {
 public:
  ENGINE_COMPONENT(GridLayoutB)
  void Reflect(engine::FieldVisitor& v) override {
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("columns", columns);
    v("padding", padding);
    v("fitHeight", fitHeight);
  }

  void LateUpdate() override { Arrange(); }
  void Arrange();

  engine::Vector2 cellSize{200, 200};
  engine::Vector2 spacing{16, 16};
  int columns = 3;
  float padding = 16;  // above the first row and below the last
  bool fitHeight = true;
};

}  // namespace game

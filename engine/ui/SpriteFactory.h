// SpriteFactory: sprites drawn by code (antialiased signed-distance shapes): rounded
// panels with nine-slice borders, circles, rings and simple white icons to tint.
#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class IconKind { Arrow, Check, Cross, Play, Pause, Gear, Star, Lock, Coin };

class SpriteFactory {
 public:
  // A (2 * radius + 2)-pixel square panel, sliced at `radius` so it stretches to any size.
  // A border > 0 draws an outline of that width in `borderColor` inside the edge.
  static std::shared_ptr<Sprite> RoundedPanel(int radius, const Color& fill = Color::white(), int border = 0,
                                              const Color& borderColor = Color::black());
  static std::shared_ptr<Sprite> Circle(int diameter, const Color& color = Color::white());
  static std::shared_ptr<Sprite> Ring(int diameter, float thickness, const Color& color = Color::white());
  // An icon centred in a size x size square (arrow points right).
  static std::shared_ptr<Sprite> Icon(IconKind kind, int size, const Color& color = Color::white());
  // Signed distance of the icon shape at p in [-1, 1]^2 (y up), in the same units; < 0 inside.
  static float IconDistance(IconKind kind, Vector2 p);
};

}  // namespace engine

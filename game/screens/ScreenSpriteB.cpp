/*
 * Gives an Image that has no sprite a generated one at Awake, picked by shape and size.
 */
#include "game/screens/ScreenSpriteB.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteFactory.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ScreenSpriteB)

std::shared_ptr<engine::Sprite> ScreenSpriteB::Make(ScreenSpriteShape shape, int size) {
  if (size < 1) size = 1;
  std::shared_ptr<engine::Sprite> sprite;
  switch (shape) {
    case ScreenSpriteShape::Panel: sprite = engine::SpriteFactory::RoundedPanel(size); break;
    case ScreenSpriteShape::Circle: sprite = engine::SpriteFactory::Circle(size); break;
    // The ring's thickness grows with its size: 50 gives 6.
    case ScreenSpriteShape::Ring: sprite = engine::SpriteFactory::Ring(size, static_cast<float>(size) * 0.12f); break;
    default: {
      // Shapes from Arrow onwards become icons by their distance from Arrow: Arrow gives 0, the
      // next shape 1. Their order must therefore match IconKind's, and a shape added among them
      // shifts those after it.
      const int icon = static_cast<int>(shape) - static_cast<int>(ScreenSpriteShape::Arrow);
      sprite = engine::SpriteFactory::Icon(static_cast<engine::IconKind>(icon), size);
    }
  }
  return sprite;
}

void ScreenSpriteB::Awake() {
  auto* image = gameObject()->GetComponent<engine::Image>();
  // A sprite that is already set wins and is not replaced.
  if (!image || image->sprite()) return;
  image->SetSprite(Make(shape, size));
  // A panel stretches by its corners.
  if (shape == ScreenSpriteShape::Panel && image->type == engine::Image::Type::Simple)
    image->type = engine::Image::Type::Sliced;
}

}  // namespace game

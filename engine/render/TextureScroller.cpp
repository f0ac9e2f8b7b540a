/*
 * Each LateUpdate turns the game time into a wrapped texture offset and writes it to the
 * renderer's shared material, keeping no state between frames.
 */
#include "engine/render/TextureScroller.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextureScroller)

Vector2 TextureScroller::OffsetAt(float t) const {
  // The sway peaks a quarter period in.
  float sway = wobblePeriod > 0 ? wobble * std::sin(t * 2.0f * Mathf::PI / wobblePeriod) : 0.0f;
  float x = speed.x * t + sway;
  float y = speed.y * t;
  // Floor wraps backward drift too: -0.25 becomes 0.75.
  return {x - std::floor(x), y - std::floor(y)};
}

void TextureScroller::LateUpdate() {
  auto* renderer = gameObject()->GetComponent<MeshRenderer>();
  const std::shared_ptr<Material> material = renderer ? renderer->sharedMaterial() : nullptr;
  if (!material) return;
  material->SetMainTextureOffset(OffsetAt(Time::time()));
}

}  // namespace engine

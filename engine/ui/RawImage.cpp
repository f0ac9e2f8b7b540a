/*
 * Adds one rectangle showing the chosen part of a texture, or nothing when the rectangle has no
 * area.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RawImage)

void RawImage::PopulateMesh(UIMesh& mesh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  mesh.AddRect(r, Rect(uv.x, uv.y, uv.z, uv.w), colorValue);
}

}  // namespace engine

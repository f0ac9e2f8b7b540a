// RawImage: draws a whole texture (or a part of it, uvRect) stretched over its rectangle,
// tinted by its colour. Shows textures that are not sprites, such as a camera's
// RenderTexture. Without a texture it draws plain colour, like an Image without a sprite.
#pragma once

#include <memory>

#include "engine/core/Reflect.h"
#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  ENGINE_COMPONENT(RawImage)
  void Reflect(FieldVisitor& v) override {
    ReflectGraphic(v);
    v("texture", textureValue);
    v("uvRect", uv);
  }

  const std::shared_ptr<Texture>& texture() const { return textureValue; }
  void SetTexture(std::shared_ptr<Texture> t) { textureValue = std::move(t); }
  // The part of the texture shown, (0,0) at its top-left; the whole by default.
  const Vector4& uvRect() const { return uv; }
  void SetUVRect(const Rect& r) { uv = {r.x, r.y, r.width, r.height}; }

  void PopulateMesh(UIMesh& mesh) override;
  const Texture* mainTexture() const override { return textureValue.get(); }

 private:
  std::shared_ptr<Texture> textureValue;
  // x, y, width, height: reflected as a Vector4 since Rect has no field form.
  Vector4 uv{0, 0, 1, 1};
};

}  // namespace engine

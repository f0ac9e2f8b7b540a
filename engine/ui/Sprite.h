// Sprite: a rectangle of a texture with an optional nine-slice border, as images draw it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

// An asset, so templates can name sprites by resource path.
class Sprite : public Asset {
 public:
  // `rect` in texture pixels, y from the top; an empty rect means the whole texture.
  // `border` in pixels: left, bottom, right, top (x, y, z, w), kept unstretched when sliced.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                        Vector4 border = {}, float pixelsPerUnit = 1.0f);
  // A PNG as one sprite; nullptr (logged by the texture loader) when it cannot be read.
  static std::shared_ptr<Sprite> Load(const std::string& path, Vector4 border = {});

  const Texture* texture() const { return tex.get(); }
  const std::shared_ptr<Texture>& sharedTexture() const { return tex; }
  const Rect& rect() const { return pixelRect; }
  const Vector4& border() const { return borderPx; }
  float pixelsPerUnit() const { return ppu; }
  // Size in canvas units (pixels / pixelsPerUnit).
  Vector2 size() const { return pixelRect.size() / ppu; }
  // The rect in uv space (0..1, y down).
  Rect uvRect() const;
  const std::string& name() const { return spriteName; }
  void SetName(std::string n) { spriteName = std::move(n); }

 private:
  std::shared_ptr<Texture> tex;
  Rect pixelRect;
  Vector4 borderPx;
  float ppu = 1.0f;
  std::string spriteName;
};

}  // namespace engine

/*
 * Builds sprites from a texture, a pixel rectangle and a border. Sprite::Load takes the border
 * from its caller, while the loader registered for .png files reads it from an optional side file;
 * both end in Create. A texture that fails to load gives a null sprite.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>
#include <fstream>

#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

// A rect without a positive width and height means the whole texture, and a pixelsPerUnit of zero
// or less becomes 1.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector4 border,
                                       float pixelsPerUnit) {
  if (!texture) {
    Log::Error("Sprite: no texture given; the image draws as plain colour");
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  if (rect.width <= 0 || rect.height <= 0)
    rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  s->pixelRect = rect;
  s->borderPx = border;
  s->ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
  // The name must be read before the move below empties the texture pointer.
  s->spriteName = texture->name();
  s->tex = std::move(texture);
  return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, Vector4 border) {
  auto tex = Texture::LoadFromFile(path);
  if (!tex) return nullptr;
  tex->SetWrapMode(TextureWrapMode::Clamp);
  if (tex->name().empty()) tex->SetName(path);
  return Create(std::move(tex), {}, border);
}

namespace {
// Resources::Load<Sprite>("GUI/Sprites/Panel") reads Panel.png; an optional Panel.sprite
// next to it ({"border": [left, bottom, right, top], "pixelsPerUnit": 1}) slices it.
std::shared_ptr<Sprite> LoadSpriteFile(const std::string& file) {
  Vector4 border;
  float ppu = 1.0f;
  std::filesystem::path side = std::filesystem::path(file).replace_extension(".sprite");
  if (std::filesystem::exists(side)) {
    std::ifstream in(side);
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check catches.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      Log::Warning(Str("Sprite: ", side.string(), " is not a JSON object; the sprite is not sliced"));
    } else {
      // A missing border becomes an empty array and is skipped silently; only one that is present
      // but malformed is reported.
      const Json& b = doc.value("border", Json::array());
      if (b.is_array() && b.size() == 4 && b[0].is_number() && b[1].is_number() && b[2].is_number() && b[3].is_number())
        border = Vector4(b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>());
      else if (doc.contains("border"))
        Log::Warning(Str("Sprite: ", side.string(), ": \"border\" wants [left, bottom, right, top] in pixels"));
      if (doc.contains("pixelsPerUnit") && doc["pixelsPerUnit"].is_number()) ppu = doc["pixelsPerUnit"].get<float>();
    }
  }
  auto tex = Texture::LoadFromFile(file);
  if (!tex) return nullptr;
  tex->SetWrapMode(TextureWrapMode::Clamp);
  tex->SetName(std::filesystem::path(file).stem().string());
  return Sprite::Create(std::move(tex), {}, border, ppu);
}

// The variable exists so that the loader is registered during static initialization.
const bool registered = [] {
  Resources::RegisterLoader<Sprite>({".png"}, &LoadSpriteFile);
  return true;
}();
}  // namespace

// Divides pixels by the texture size: (64, 32, 128, 64) in a 256 x 128 texture gives (0.25, 0.25,
// 0.5, 0.5). Without a usable size the full unit square avoids a division by zero.
Rect Sprite::uvRect() const {
  if (!tex || tex->width() <= 0 || tex->height() <= 0) return Rect(0, 0, 1, 1);
  float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
  return Rect(pixelRect.x / w, pixelRect.y / h, pixelRect.width / w, pixelRect.height / h);
}

}  // namespace engine

// Font: a TrueType face at one pixel size, with glyphs rasterised into an atlas texture
// (coverage alone, drawn white: TextureFormat::Alpha8) the first time they are laid out for
// drawing. Measuring needs neither GPU nor atlas, so interface layout works headless and
// costs no pixels; the atlas starts small and doubles when full, which moves every glyph's
// uvs: what keeps quads compares AtlasGrowths() with the value it saw.
//
// Layout coordinates are screen pixels, origin top-left, y down. A line box is
// lineHeight() tall; the baseline sits ascent() below the top of the box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

class Font {
 public:
  struct GlyphQuad {
    Rect rect;  // pixels, y down
    Rect uv;    // in the atlas, (0,0) top-left
  };

  // Loads a TTF at `pixelSize` (the height from descent to ascent). Font files are read
  // once and shared between sizes. On failure logs and returns nullptr.
  static std::shared_ptr<Font> Load(const std::string& ttfPath, float pixelSize);
  // DejaVu Sans (or DejaVu Sans Bold) at `pixelSize`; nullptr (logged) when the font
  // package is missing. Instances are cached per size.
  static std::shared_ptr<Font> Default(float pixelSize, bool bold = false);
  static const char* DefaultPath(bool bold = false);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  float pixelSize() const { return size; }
  float ascent() const { return ascentPx; }
  float descent() const { return descentPx; }  // negative: below the baseline
  float lineHeight() const { return lineHeightPx; }

  // Advance of one code point plus kerning with the previous one (0 for none).
  float Advance(std::uint32_t codepoint, std::uint32_t previous = 0) const;
  // Width of the widest line and height lines * lineHeight() ("\n" starts a line).
  Vector2 Measure(std::string_view utf8) const;
  float MeasureWidth(std::string_view utf8) const { return Measure(utf8).x; }

  // Appends one quad per visible glyph of `utf8`, the first line box's top-left corner
  // at `origin`, each glyph scaled by `scale`. Returns the end pen position. The uvs of
  // one call hold together even when it grows the atlas.
  Vector2 LayoutText(std::string_view utf8, Vector2 origin, std::vector<GlyphQuad>& out,
                     float scale = 1.0f) const;

  // The atlas the quads' uvs point into (0 x 0 until a glyph is laid out). Glyphs added by
  // layout call Apply() on it.
  const Texture& atlas() const { return *atlasTex; }
  std::shared_ptr<Texture> atlasTexture() const { return atlasTex; }
  // Grows each time any font's atlas grows (and older uvs into it go stale).
  static std::uint64_t AtlasGrowths();

  // Decodes one UTF-8 code point at `pos`, advancing it; invalid bytes give U+FFFD.
  static std::uint32_t DecodeUtf8(std::string_view text, std::size_t& pos);

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  struct Glyph;
  const Glyph& GetGlyph(std::uint32_t codepoint) const;
  // Rasterises `g` into the atlas unless it is there already (or cannot fit).
  void Place(const Glyph& g) const;
  bool GrowAtlas() const;

  std::unique_ptr<Impl> impl;
  std::shared_ptr<Texture> atlasTex;
  float size = 0.0f;
  float ascentPx = 0.0f;
  float descentPx = 0.0f;
  float lineHeightPx = 0.0f;
};

}  // namespace engine

/*
 * Loads TrueType fonts, measures text and lays it out as quads over a per-font atlas of glyph
 * coverage. GetGlyph caches metrics alone, which is enough for measuring; Place adds the pixels,
 * calling GrowAtlas when there is no room. LayoutText places all its glyphs before it computes
 * uvs, because growth changes the size they are divided by. The const methods change the glyph map
 * and atlas without a lock, so one Font must not be used from two threads at once; the file cache,
 * the default font cache and the growth counter are synchronised.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

#include <stb_truetype.h>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace engine {

struct Font::Glyph {
  float advance = 0.0f;
  int index = 0;
  // Bitmap box relative to the pen on the baseline, y down.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool inked = false;          // has pixels to draw
  // Mutable because Place receives the cached glyph as const and records its atlas position there.
  mutable bool placed = false;  // rasterised into the atlas at (ax, ay)
  mutable int ax = 0, ay = 0;
};

struct Font::Impl {
  // stbtt_fontinfo keeps a pointer into these bytes and makes no copy, so they must live as long
  // as info does.
  std::shared_ptr<const std::vector<unsigned char>> data;
  stbtt_fontinfo info{};
  // Pixels per font unit; metrics from stb_truetype come unscaled and are multiplied by this.
  float scale = 1.0f;
  std::string path;
  std::unordered_map<std::uint32_t, Glyph> glyphs;
  // Shelf packer over the atlas, which grows from firstSide up to maxSide.
  int penX = 1, penY = 1, shelfHeight = 0;
  int firstSide = 256, maxSide = 1024;
  bool fullLogged = false;
};

namespace {

std::atomic<std::uint64_t> atlasGrowths{0};

std::mutex& FileMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const std::vector<unsigned char>> ReadFontFile(const std::string& path) {
  // Weak pointers share the bytes between live fonts without keeping them in memory; once the last
  // font of a path is gone, the next load reads the file again.
  static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> files;
  std::lock_guard lock(FileMutex());
  if (auto cached = files[path].lock()) return cached;
  auto read = ReadFileBytes(path);
  // A failed read is not remembered, so a later call tries the file again.
  if (!read) return nullptr;
  auto bytes = std::make_shared<const std::vector<unsigned char>>(std::move(*read));
  files[path] = bytes;
  return bytes;
}

}  // namespace

Font::Font(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
Font::~Font() = default;

const char* Font::DefaultPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::shared_ptr<Font> Font::Load(const std::string& ttfPath, float pixelSize) {
  // Written as a negated comparison so that NaN is caught too and replaced by 32.
  if (!(pixelSize > 0.0f) || pixelSize > 512.0f) {
    Log::Error(Str("Font '", ttfPath, "': pixel size ", pixelSize, " is out of range (0, 512]; using 32"));
    pixelSize = 32.0f;
  }
  auto data = ReadFontFile(ttfPath);
  if (!data || data->empty()) {
    Log::Error(Str("Font: cannot read '", ttfPath, "'; install fonts-dejavu-core or fix the path"));
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->data = data;
  impl->path = ttfPath;
  int offset = stbtt_GetFontOffsetForIndex(data->data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, data->data(), offset)) {
    Log::Error(Str("Font: '", ttfPath, "' is not a TrueType font; font not loaded"));
    return nullptr;
  }
  impl->scale = stbtt_ScaleForPixelHeight(&impl->info, pixelSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);

  std::shared_ptr<Font> font(new Font(std::move(impl)));
  font->size = pixelSize;
  font->ascentPx = ascent * font->impl->scale;
  font->descentPx = descent * font->impl->scale;
  // Descent is negative below the baseline, so subtracting it adds its depth: ascent 1900, descent
  // -500 and gap 0 make 2400 units.
  font->lineHeightPx = (ascent - descent + gap) * font->impl->scale;
  // At most big enough for the common Latin and Cyrillic sets at this size; a screen's texts
  // mostly fit the first side.
  font->impl->maxSide = pixelSize <= 40.0f ? 1024 : 2048;
  // A 50 pixel font starts at 256 and can double three times, through 512 and 1024, to 2048.
  font->impl->firstSide = pixelSize <= 64.0f ? 256 : 512;
  font->atlasTex = std::make_shared<Texture>();
  font->atlasTex->SetName(Str("FontAtlas ", pixelSize));
  font->atlasTex->SetWrapMode(TextureWrapMode::Clamp);
  return font;
}

// The cache holds strong references, so a default font stays loaded for the rest of the run. A
// failed load leaves the slot null and is tried again on the next call. The lock is held while
// loading, so two threads can't load the same font twice.
std::shared_ptr<Font> Font::Default(float pixelSize, bool bold) {
  static std::mutex mutex;
  static std::map<std::pair<float, bool>, std::shared_ptr<Font>> cache;
  std::lock_guard lock(mutex);
  auto& slot = cache[{pixelSize, bold}];
  if (!slot) slot = Load(DefaultPath(bold), pixelSize);
  return slot;
}

// Needs pos < s.size(). The lead byte gives the number of continuation bytes, and every path moves
// pos forward by at least one, so loops over a text end even on malformed input.
std::uint32_t Font::DecodeUtf8(std::string_view s, std::size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  // A stray continuation byte or a sequence cut off by the end of the text consumes one byte only.
  if (extra < 0 || pos + extra >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits, 0x1F, 0x0F or 0x07 for one to three extra bytes.
  // For C3 A9, 3 shifted left by 6 is 192, plus 0x29 gives 233, U+00E9.
  std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char cc = byte(pos + i);
    if ((cc & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, so it is decoded afresh as a possible lead
      // byte.
      pos += i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

std::uint64_t Font::AtlasGrowths() { return atlasGrowths; }

// Returned references stay valid while more glyphs are added, since unordered_map never moves its
// elements on a rehash. A code point the font lacks gets index 0 and is cached like the others.
const Font::Glyph& Font::GetGlyph(std::uint32_t codepoint) const {
  auto it = impl->glyphs.find(codepoint);
  if (it != impl->glyphs.end()) return it->second;
  Glyph g;
  g.index = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codepoint));
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl->info, g.index, &advance, &lsb);
  g.advance = advance * impl->scale;
  stbtt_GetGlyphBitmapBox(&impl->info, g.index, impl->scale, impl->scale, &g.x0, &g.y0, &g.x1, &g.y1);
  // Glyphs without ink, such as a space, take no atlas room but still have an advance.
  g.inked = g.x1 > g.x0 && g.y1 > g.y0 && !stbtt_IsGlyphEmpty(&impl->info, g.index);
  return impl->glyphs.emplace(codepoint, g).first->second;
}

// Doubles the atlas, keeping what is in it at the same pixels; false at the largest side.
bool Font::GrowAtlas() const {
  Texture& atlas = *atlasTex;
  const int old = atlas.width();
  const int side = old == 0 ? impl->firstSide : old * 2;
  if (side > impl->maxSide) return false;
  // The old pixels are taken out before the texture is resized, then copied row by row, because
  // row y moves from offset y * old to y * side.
  std::vector<std::uint8_t> kept = std::move(atlas.mutablePixels());
  atlas.Reinitialize(side, side, TextureFormat::Alpha8);
  auto& px = atlas.mutablePixels();
  for (int y = 0; y < old; ++y)
    std::copy_n(kept.begin() + static_cast<std::ptrdiff_t>(y) * old, old, px.begin() + static_cast<std::ptrdiff_t>(y) * side);
  atlas.Apply();
  // The first allocation isn't counted, as no uvs into this atlas exist before it.
  if (old != 0) ++atlasGrowths;
  return true;
}

// Fills rows from left to right and opens a new row below the tallest glyph of the current one. In
// a 256 wide atlas with the pen at (250, 1) and a shelf 20 high, a glyph 10 wide would need 261,
// so it goes to x 1, y 22.
void Font::Place(const Glyph& g) const {
  if (g.placed || !g.inked) return;
  const int gw = g.x1 - g.x0, gh = g.y1 - g.y0;
  const int pad = 1;
  Texture& atlas = *atlasTex;
  for (;;) {
    // Works on copies and stores them only on a fit, so after a growth the search resumes at the
    // old pen, where the wider row may now have room.
    int x = impl->penX, y = impl->penY, shelf = impl->shelfHeight;
    if (x + gw + pad > atlas.width()) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    if (atlas.width() > 0 && x + gw + pad <= atlas.width() && y + gh + pad <= atlas.height()) {
      impl->penX = x;
      impl->penY = y;
      impl->shelfHeight = shelf;
      break;
    }
    if (!GrowAtlas()) {
      if (!impl->fullLogged)
        Log::Warning(Str("Font '", impl->path, "' at ", size, " px: glyph atlas full; further new glyphs are blank"));
      impl->fullLogged = true;
      // The glyph stays unplaced and the pen is unchanged, so later calls try again and a smaller
      // glyph may still fit.
      return;
    }
  }
  std::vector<unsigned char> bitmap(static_cast<size_t>(gw) * gh);
  stbtt_MakeGlyphBitmap(&impl->info, bitmap.data(), gw, gh, gw, impl->scale, impl->scale, g.index);
  auto& px = atlas.mutablePixels();
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x)
      px[(static_cast<size_t>(impl->penY + y) * atlas.width()) + impl->penX + x] = bitmap[y * gw + x];
  atlas.Apply();
  g.ax = impl->penX;
  g.ay = impl->penY;
  g.placed = true;
  impl->penX += gw + pad;
  impl->shelfHeight = std::max(impl->shelfHeight, gh);
}

float Font::Advance(std::uint32_t codepoint, std::uint32_t previous) const {
  float a = GetGlyph(codepoint).advance;
  if (previous != 0)
    a += stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(previous), static_cast<int>(codepoint)) *
         impl->scale;
  return a;
}

// Empty text has no lines and zero height, while a trailing newline counts as a further line:
// "ab\n" is two lines high.
Vector2 Font::Measure(std::string_view utf8) const {
  float widest = 0.0f, width = 0.0f;
  int lines = utf8.empty() ? 0 : 1;
  std::uint32_t prev = 0;
  for (size_t pos = 0; pos < utf8.size();) {
    std::uint32_t cp = DecodeUtf8(utf8, pos);
    if (cp == '\n') {
      widest = std::max(widest, width);
      width = 0.0f;
      prev = 0;
      ++lines;
      continue;
    }
    // Skipped without touching prev, so CRLF text measures like LF text. LayoutText follows the
    // same rule, which keeps aligned text in step with its measured width.
    if (cp == '\r') continue;
    width += Advance(cp, prev);
    prev = cp;
  }
  widest = std::max(widest, width);
  return {widest, lines * lineHeightPx};
}

Vector2 Font::LayoutText(std::string_view utf8, Vector2 origin, std::vector<GlyphQuad>& out, float scale) const {
  // Every glyph into the atlas first, so that a growth midway leaves no quad of this call stale.
  for (size_t pos = 0; pos < utf8.size();) Place(GetGlyph(DecodeUtf8(utf8, pos)));
  const float aw = static_cast<float>(atlasTex->width()), ah = static_cast<float>(atlasTex->height());
  float penX = origin.x;
  float baseline = origin.y + ascentPx * scale;
  std::uint32_t prev = 0;
  for (size_t pos = 0; pos < utf8.size();) {
    std::uint32_t cp = DecodeUtf8(utf8, pos);
    if (cp == '\n') {
      penX = origin.x;
      baseline += lineHeightPx * scale;
      prev = 0;
      continue;
    }
    if (cp == '\r') continue;
    if (prev != 0)
      penX += stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(prev), static_cast<int>(cp)) *
              impl->scale * scale;
    const Glyph& g = GetGlyph(cp);
    // Spaces and glyphs that found no atlas room give no quad, but the pen still moves past them.
    if (g.placed)
      out.push_back({Rect(penX + g.x0 * scale, baseline + g.y0 * scale, (g.x1 - g.x0) * scale, (g.y1 - g.y0) * scale),
                     Rect(g.ax / aw, g.ay / ah, (g.x1 - g.x0) / aw, (g.y1 - g.y0) / ah)});
    penX += g.advance * scale;
    prev = cp;
  }
  // Takes the ascent off again, so the returned y is the top of the last line box, not its
  // baseline.
  return {penX, baseline - ascentPx * scale};
}

}  // namespace engine

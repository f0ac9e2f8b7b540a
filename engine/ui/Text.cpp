/*
 * Turns a string into textured quads, keeping the layout and mesh between calls. Refresh compares
 * the current inputs with the kept ones and, on a difference, picks the font size, lays the text
 * out and marks the mesh stale; PopulateMesh then rebuilds the mesh if needed and appends it to
 * the caller's. Fonts are loaded at screen pixel size and their metrics divided by the canvas
 * scale, so layout stays in canvas units. The const getters also go through Refresh, which is why
 * the kept state is mutable.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text)

std::shared_ptr<Font> Text::FontFor(int size, float& pixelsPerUnit) const {
  Canvas* c = canvas();
  pixelsPerUnit = c ? c->scaleFactor() : 1.0f;
  if (pixelsPerUnit <= 0) pixelsPerUnit = 1.0f;
  // Size 16 on a canvas scaled by 1.5 loads a 24-pixel face; callers divide by pixelsPerUnit to
  // get back to units.
  float px = Mathf::Max(1.0f, Mathf::Round(static_cast<float>(size) * pixelsPerUnit));
  std::shared_ptr<Font> f = font.empty() ? Font::Default(px, bold) : Font::Load(font, px);
  if (!f && !font.empty()) {
    Log::Warning(Str("Text '", gameObject()->name(), "': font '", font, "' did not load; using the default face"));
    f = Font::Default(px, bold);
  }
  return f;
}

TextLayoutResult Text::LayoutAt(int size) const {
  float ppu = 1;
  std::shared_ptr<Font> f = FontFor(size, ppu);
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect();
  TextLayoutSettings s;
  s.width = r.width;
  s.height = r.height;
  s.wrap = wrap;
  s.richText = richText;
  s.alignment = alignment;
  s.color = colorValue;
  s.lineSpacing = lineSpacing;
  s.lineHeight = f ? f->lineHeight() / ppu : static_cast<float>(size);
  Font* raw = f.get();
  // Shared ownership keeps the atlas that mainTexture hands out alive after this call.
  lastFont = f;
  // Without a font, each glyph is taken as half the size wide, so layout still gives usable
  // numbers.
  return LayoutText(value, s, [raw, ppu, size](std::uint32_t cp, std::uint32_t prev, bool) {
    return raw ? raw->Advance(cp, prev) / ppu : static_cast<float>(size) * 0.5f;
  });
}

int Text::FitFontSize() const {
  if (!bestFit) return fontSize;
  RectTransform* rt = rectTransform();
  if (!rt) return fontSize;
  Rect r = rt->rect();
  int lo = Mathf::Max(1, bestFitMinSize), hi = Mathf::Max(lo, bestFitMaxSize);
  // Tries sizes from the largest down and takes the first that fits; lo is returned untested. With
  // wrap on, only the height is checked. The 0.01 absorbs float rounding.
  for (int size = hi; size > lo; --size) {
    TextLayoutResult l = LayoutAt(size);
    if (l.height <= r.height + 0.01f && (wrap || l.preferredWidth <= r.width + 0.01f)) return size;
  }
  return lo;
}

bool Text::Refresh() const {
  RectTransform* rt = rectTransform();
  Canvas* c = canvas();
  float ppu = c ? c->scaleFactor() : 1.0f;
  if (ppu <= 0) ppu = 1.0f;
  Rect r = rt ? rt->rect() : Rect();
  // A new input that affects layout or mesh must be added to Inputs, to this test and to the
  // initializer below, in declaration order; otherwise stale text stays on screen.
  if (keptValid && kept.text == value && kept.font == font && kept.bold == bold && kept.wrap == wrap &&
      kept.richText == richText && kept.bestFit == bestFit && kept.fontSize == fontSize &&
      kept.bestFitMinSize == bestFitMinSize && kept.bestFitMaxSize == bestFitMaxSize && kept.alignment == alignment &&
      kept.lineSpacing == lineSpacing && kept.pixelsPerUnit == ppu && kept.color == colorValue && kept.rect == r)
    return rt != nullptr;
  kept = Inputs{value,         font,           bold,           wrap,      richText, bestFit, fontSize, bestFitMinSize,
                bestFitMaxSize, alignment, lineSpacing, ppu, colorValue, r};
  keptValid = true;
  keptSize = FitFontSize();
  // Must follow the fit: trial layouts leave lastFont at the last size tried, and this sets it to
  // the chosen one.
  keptLayout = LayoutAt(keptSize);
  keptMeshValid = false;
  return rt != nullptr;
}

int Text::ResolvedFontSize() const {
  Refresh();
  return keptSize;
}

TextLayoutResult Text::Layout() const {
  Refresh();
  return keptLayout;
}

const Texture* Text::mainTexture() const { return lastFont ? &lastFont->atlas() : nullptr; }

void Text::PopulateMesh(UIMesh& mesh) {
  if (!Refresh() || value.empty()) return;
  if (!keptMeshValid || keptMeshGrowths != Font::AtlasGrowths()) {
    // A glyph laid out late may grow the atlas under the earlier ones: then once more.
    do {
      // Read before building, so growth during BuildMesh shows up in the loop test.
      keptMeshGrowths = Font::AtlasGrowths();
      keptMesh.Clear();
      BuildMesh(keptMesh);
    } while (keptMeshGrowths != Font::AtlasGrowths());
    keptMeshValid = true;
  }
  // Kept indices start at 0, so they are shifted past vertices already in the mesh: with 8
  // present, index 2 becomes 10.
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), keptMesh.vertices.begin(), keptMesh.vertices.end());
  for (std::uint32_t i : keptMesh.indices) mesh.indices.push_back(base + i);
}

void Text::BuildMesh(UIMesh& mesh) const {
  const int size = keptSize;
  const TextLayoutResult& layout = keptLayout;
  float ppu = 1;
  std::shared_ptr<Font> f = FontFor(size, ppu);
  if (!f) return;
  lastFont = f;
  // The rectangle the layout was made for, so glyphs and line offsets agree.
  const Rect& r = kept.rect;
  std::vector<Font::GlyphQuad> quads;
  std::string one;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const LaidLine& line = layout.lines[i];
    for (const LaidGlyph& g : line.glyphs) {
      if (g.codepoint == ' ') continue;
      // Glyphs are drawn one at a time because their positions come from the layout, not from the
      // font's own pen.
      one.clear();
      AppendUtf8(one, g.codepoint);
      quads.clear();
      // The font lays out in y-down pixels from the line box's top-left; map back to
      // local units, y up from the rectangle's top.
      f->LayoutText(one, Vector2(0, 0), quads);
      float left = r.xMin() + layout.lineX[i] + g.x;
      float top = r.yMax() - line.top;
      for (const Font::GlyphQuad& q : quads) {
        // With top 50, ppu 2, q.rect.y 4 and height 20, the quad runs from y 38 up to 48.
        Rect lr(left + q.rect.x / ppu, top - (q.rect.y + q.rect.height) / ppu, q.rect.width / ppu,
                q.rect.height / ppu);
        mesh.AddRect(lr, q.uv, g.color);
      }
    }
  }
}

}  // namespace engine

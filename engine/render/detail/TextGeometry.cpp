/*
 * Turns 3D texts into world-space vertices and indices for one camera. A text is laid out around
 * its own origin with y growing down, then scaled to its font size, flipped to y up and moved by
 * its model matrix. Its quads go to the end of the shared arrays, and the open batch grows while
 * the atlas stays the same. The whole pass is repeated until no atlas has grown during it.
 */
#include "engine/render/detail/TextGeometry.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/TextMesh.h"

namespace engine::render_detail {

namespace {

// Quads of every line of `t`, each aligned on its own; the block is centred vertically on
// the transform.
void LayoutLines(const TextMesh& t, const Font& font, std::vector<Font::GlyphQuad>& quads) {
  Vector2 size = font.Measure(t.text());
  std::string_view text = t.text();
  size_t start = 0;
  int line = 0;
  // The test is <= so that text ending in a newline still gets its empty last line; substr accepts
  // a start equal to the size.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    float lw = font.MeasureWidth(part);
    // In a block 100 wide, a line of 60 starts at -50 when left-aligned, at -10 on the right and
    // at -30 when centred.
    float x = t.alignment() == TextAlignment::Left    ? -size.x * 0.5f
              : t.alignment() == TextAlignment::Right ? size.x * 0.5f - lw
                                                      : -lw * 0.5f;
    font.LayoutText(part, {x, -size.y * 0.5f + line * font.lineHeight()}, quads);
    start = end + 1;
    ++line;
  }
}

void BuildTextGeometryOnce(const std::vector<TextMesh*>& texts, const Camera& camera, TextGeometry& out) {
  out.vertices.clear();
  out.indices.clear();
  out.batches.clear();
  std::vector<Font::GlyphQuad> quads;
  Quaternion camRot = camera.transform()->rotation();
  for (TextMesh* t : texts) {
    if (t->text().empty() || !camera.DrawsLayer(t->gameObject()->layer())) continue;
    auto font = Font::Default(64.0f, t->bold());
    if (!font) continue;
    Transform* tt = t->transform();
    Matrix4x4 model = t->billboard() ? Matrix4x4::TRS(tt->position(), camRot, tt->lossyScale())
                                     : tt->localToWorldMatrix();
    // Brings layout units to the font size: with a line height of 80 and a font size of 2, s is
    // 0.025 and a line is 2 units tall before the transform's scale.
    float s = t->fontSize() / font->lineHeight();
    quads.clear();
    LayoutLines(*t, *font, quads);
    if (quads.empty()) continue;
    const Texture* atlas = &font->atlas();
    // Only the last batch is compared, so texts keep their order: atlases A, B, A give three
    // batches.
    if (out.batches.empty() || out.batches.back().atlas != atlas)
      out.batches.push_back({atlas, static_cast<std::uint32_t>(out.indices.size()), 0});
    Color c = t->color();
    Vector3 normal = (model.MultiplyVector(Vector3::back())).normalized();
    for (const Font::GlyphQuad& q : quads) {
      auto base = static_cast<std::uint32_t>(out.vertices.size());
      Vector2 px[4] = {{q.rect.x, q.rect.y}, {q.rect.x + q.rect.width, q.rect.y},
                       {q.rect.x + q.rect.width, q.rect.y + q.rect.height}, {q.rect.x, q.rect.y + q.rect.height}};
      // Atlas uvs have v down; the lit shader flips v, so store 1 - v.
      Vector2 uv[4] = {{q.uv.x, 1.0f - q.uv.y}, {q.uv.x + q.uv.width, 1.0f - q.uv.y},
                       {q.uv.x + q.uv.width, 1.0f - (q.uv.y + q.uv.height)}, {q.uv.x, 1.0f - (q.uv.y + q.uv.height)}};
      for (int i = 0; i < 4; ++i) {
        Vector3 p = model.MultiplyPoint3x4(Vector3(px[i].x * s, -px[i].y * s, 0.0f));
        out.vertices.push_back({{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {uv[i].x, uv[i].y}, {c.r, c.g, c.b, c.a}});
      }
      // Two triangles share the diagonal from corner 0 to corner 2: base 8 gives 8, 9, 10 and 8,
      // 10, 11.
      out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      out.batches.back().count += 6;
    }
  }
}

}  // namespace

void BuildTextGeometry(const std::vector<TextMesh*>& texts, const Camera& camera, TextGeometry& out) {
  // A text that grows the atlas leaves the quads made before it pointing at old uvs.
  std::uint64_t growths;
  do {
    // Read before the pass, so growth caused by any text in it is noticed. The pass that ends the
    // loop saw none, so its uvs all belong to the final atlases.
    growths = Font::AtlasGrowths();
    BuildTextGeometryOnce(texts, camera, out);
  } while (growths != Font::AtlasGrowths());
}

}  // namespace engine::render_detail

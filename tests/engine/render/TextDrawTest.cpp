/*
 * Checks font measuring and layout, UTF-8 decoding, the grouping of 2D quads into draw commands,
 * and texture pixel access, all without opening a window. Measuring leaves a font's atlas empty;
 * laying out text fills it, so the tests that inspect glyph pixels lay text out first. Text ends
 * up in the same draw lists as plain quads, with the font's atlas as the texture of its commands.
 * Tests of bad files capture the log, so a null result must also have been reported.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {
// ADD_FAILURE marks the test as failed but does not stop it, and null is still returned, so
// callers need their own ASSERT_TRUE before using the font.
std::shared_ptr<Font> TestFont() {
  auto f = Font::Default(32.0f);
  if (!f) ADD_FAILURE() << "DejaVu Sans missing at " << Font::DefaultPath();
  return f;
}

// Strongest coverage inside a glyph's cell of the atlas.
int MaxAlpha(const Font& font, const Rect& uv) {
  const Texture& atlas = font.atlas();
  int best = 0;
  // The uv rectangle runs from 0 to 1, so its edges are multiplied by the atlas size: a uv.y of
  // 0.25 in an atlas 256 high starts at row 64. The start is rounded down and the loop runs up to
  // the far edge, so texels only partly inside the cell count as well.
  for (int y = static_cast<int>(uv.y * atlas.height()); y < (uv.y + uv.height) * atlas.height(); ++y)
    for (int x = static_cast<int>(uv.x * atlas.width()); x < (uv.x + uv.width) * atlas.width(); ++x)
      best = std::max(best, static_cast<int>(atlas.GetPixel(x, y).a * 255));
  // Ranges from 0, for a cell with no coverage, to 255.
  return best;
}
}  // namespace

TEST(Font, MeasuresLinesWithKerningHeadless) {
  auto font = TestFont();
  ASSERT_TRUE(font);
  EXPECT_GT(font->lineHeight(), 30.0f);
  EXPECT_GT(font->ascent(), 0.0f);
  // Ascent and descent are signed distances from the baseline, so the part below it is negative.
  EXPECT_LT(font->descent(), 0.0f);
  EXPECT_EQ(font->Measure(""), Vector2(0, 0));
  float a = font->Advance('A'), v = font->Advance('V');
  Vector2 av = font->Measure("AV");
  // DejaVu kerns "AV" tighter than the two advances.
  EXPECT_LT(av.x, a + v);
  // The second argument is the character before, and the kerning between the two is folded into
  // the advance. The first letter has none before it, so it counts in full.
  EXPECT_FLOAT_EQ(av.x, a + font->Advance('V', 'A'));
  EXPECT_FLOAT_EQ(av.y, font->lineHeight());
  // Width is that of the widest line and height counts the lines; the break itself adds no width.
  Vector2 two = font->Measure("wide line\nx");
  EXPECT_FLOAT_EQ(two.x, font->MeasureWidth("wide line"));
  EXPECT_FLOAT_EQ(two.y, 2 * font->lineHeight());
  // Wider glyphs measure wider; multi-byte code points count once.
  EXPECT_GT(font->MeasureWidth("WWW"), font->MeasureWidth("iii"));
  EXPECT_FLOAT_EQ(font->MeasureWidth("é"), font->Advance(0xE9));
}

TEST(Font, LayoutStaysInsideTheMeasuredBoxAndFillsTheAtlas) {
  auto font = TestFont();
  ASSERT_TRUE(font);
  std::vector<Font::GlyphQuad> quads;
  std::string text = "Stage 12\nДобро";
  Vector2 size = font->Measure(text);
  font->LayoutText(text, {100, 50}, quads);
  // "Stage 12" gives 7 visible glyphs and the Cyrillic word 5.
  ASSERT_EQ(quads.size(), 12u);  // spaces and line breaks make no quad
  for (const auto& q : quads) {
    // A glyph's drawn shape can reach slightly past its advance box, hence the slack of 2 on each
    // side.
    EXPECT_GE(q.rect.xMin(), 100.0f - 2.0f);
    EXPECT_LE(q.rect.xMax(), 100.0f + size.x + 2.0f);
    EXPECT_GE(q.rect.yMin(), 50.0f - 2.0f);
    EXPECT_LE(q.rect.yMax(), 50.0f + size.y + 2.0f);
    EXPECT_GE(q.uv.xMin(), 0.0f);
    EXPECT_LE(q.uv.xMax(), 1.0f);
  }
  // The glyph's atlas cell has coverage in it, kept as one byte a texel.
  EXPECT_GT(MaxAlpha(*font, quads[0].uv), 200);
  const Texture& atlas = font->atlas();
  EXPECT_EQ(atlas.format(), TextureFormat::Alpha8);
  EXPECT_EQ(atlas.pixels().size(), static_cast<size_t>(atlas.width()) * atlas.height());
}

TEST(Font, AtlasMadeWhenTextIsLaidOutAndGrownKeepingItsGlyphs) {
  auto font = Font::Load(Font::DefaultPath(), 60.0f);
  ASSERT_TRUE(font);
  // Nothing may lay out text with this font before the next check, as that would create the atlas.
  EXPECT_GT(font->MeasureWidth("Measured only"), 0.0f);
  EXPECT_EQ(font->atlas().width(), 0) << "measuring costs no pixels";

  std::vector<Font::GlyphQuad> first;
  font->LayoutText("W", {0, 0}, first);
  ASSERT_EQ(first.size(), 1u);
  const int side = font->atlas().width();
  EXPECT_GT(side, 0);
  EXPECT_LT(side, 1024);
  EXPECT_GT(MaxAlpha(*font, first[0].uv), 200);

  // Far more glyphs than the first side holds: the atlas doubles, once or more.
  const std::uint64_t growths = Font::AtlasGrowths();
  std::string many;
  // Adds the 94 printable characters from 33 to 126. The loop ends with c at 127, which still fits
  // a signed char.
  for (char c = '!'; c <= '~'; ++c) many += c;
  many += "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
  std::vector<Font::GlyphQuad> quads;
  font->LayoutText(many, {0, 0}, quads);
  EXPECT_GT(font->atlas().width(), side);
  EXPECT_GT(Font::AtlasGrowths(), growths);
  // Every quad of the call points at its glyph in the grown atlas, the first one included.
  for (const Font::GlyphQuad& q : quads) EXPECT_GT(MaxAlpha(*font, q.uv), 100);
  std::vector<Font::GlyphQuad> again;
  font->LayoutText("W", {0, 0}, again);
  ASSERT_EQ(again.size(), 1u);
  // A glyph keeps its texel position when the atlas grows, so its uv shrinks by old side over new:
  // from 256 to 512 the factor is 0.5, and a uv.x of 0.25 becomes 0.125. Quads kept from an
  // earlier call, like those in first, still hold the old uvs and have to be laid out again.
  const float shrink = static_cast<float>(side) / static_cast<float>(font->atlas().width());
  EXPECT_FLOAT_EQ(again[0].uv.x, first[0].uv.x * shrink);
  EXPECT_FLOAT_EQ(again[0].uv.width, first[0].uv.width * shrink);
  EXPECT_GT(MaxAlpha(*font, again[0].uv), 200) << "kept across the growth";
}

TEST(Font, Utf8DecodingSurvivesBadBytes) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> cps;
  };
  // A bad sequence costs one U+FFFD and decoding resumes at the next byte: in the last row E2
  // lacks its continuation, 28 is then read as itself, and A1 is a stray continuation. The literal
  // "\xFF" "a" is split because the hex escape would otherwise take in the a.
  const Case cases[] = {
      {"A\xC3\xA9", {'A', 0xE9}},
      {"\xE2\x9C\x93", {0x2713}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xFF" "a", {0xFFFD, 'a'}},
      {"\xC3", {0xFFFD}},             // cut short at the end
      {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> got;
    // DecodeUtf8 moves pos itself and the loop has no step of its own, so it must advance by at
    // least one byte even on bad input, or this would never end.
    for (size_t pos = 0; pos < c.text.size();) got.push_back(Font::DecodeUtf8(c.text, pos));
    EXPECT_EQ(got, c.cps);
  }
  auto font = TestFont();
  ASSERT_TRUE(font);
  EXPECT_GE(font->MeasureWidth("\xFF\xFE"), 0.0f);
}

TEST(Font, MissingFileLogsAndGivesNull) {
  LogCapture log;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf", 20), nullptr);
  EXPECT_TRUE(log.Contains("cannot read", LogLevel::Error));
}

TEST(DrawList2D, BatchesByTextureAndClip) {
  Texture a(2, 2), b(2, 2);
  DrawList2D list;
  list.AddQuad(Rect(0, 0, 10, 10), Color::white());
  list.AddQuad(Rect(10, 0, 10, 10), Color::red());
  list.AddQuad(Rect(0, 0, 5, 5), Rect(0, 0, 1, 1), Color::white(), &a);
  list.AddQuad(Rect(5, 5, 5, 5), Rect(0, 0, 1, 1), Color::white(), &a);
  list.AddQuad(Rect(5, 5, 5, 5), Rect(0, 0, 1, 1), Color::white(), &b);
  list.PushClipRect(Rect(0, 0, 100, 100));
  list.PushClipRect(Rect(50, 50, 100, 100));
  list.AddQuad(Rect(0, 0, 200, 200), Rect(0, 0, 1, 1), Color::white(), &b);
  // Nested clips intersect: x and y from 50 to 150 inside 0 to 100 leave 50 to 100, a rectangle 50
  // by 50.
  EXPECT_EQ(list.currentClip(), Rect(50, 50, 50, 50));
  list.PopClipRect();
  list.PopClipRect();
  list.PopClipRect();  // extra pops are harmless
  list.AddQuad(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color::white(), &b);

  const auto& cmds = list.commands();
  // Seven quads make five commands, as neighbours share one only while texture and clip both stay
  // the same. The last three all use b but split twice, when the clip comes on and when it goes
  // off again.
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].texture, nullptr);
  EXPECT_EQ(cmds[0].indexCount, 12u);
  EXPECT_EQ(cmds[1].texture, &a);
  EXPECT_EQ(cmds[1].indexCount, 12u);
  EXPECT_EQ(cmds[2].texture, &b);
  EXPECT_FALSE(cmds[2].clipped);
  EXPECT_TRUE(cmds[3].clipped);
  EXPECT_EQ(cmds[3].clip, Rect(50, 50, 50, 50));
  EXPECT_FALSE(cmds[4].clipped);
  EXPECT_EQ(list.vertices().size(), 28u);
  // Quads are two triangles over four corners, uvs with (0,0) at the top-left.
  EXPECT_EQ(list.vertices()[4].position, Vector2(10, 0));
  // Vertices 4 to 7 are the second quad's, so 6 is the corner opposite its first.
  EXPECT_EQ(list.vertices()[6].uv, Vector2(1, 1));
}

TEST(DrawList2D, TrianglesDropBadIndicesAndTextAligns) {
  DrawList2D list;
  Vertex2D v[3] = {{{0, 0}, {0, 0}, Color::white()}, {{10, 0}, {1, 0}, Color::white()},
                   {{0, 10}, {0, 1}, Color::white()}};
  std::uint32_t idx[] = {0, 1, 2, 0, 2, 9, 1};  // second triangle points past the end; the last index is spare
  list.AddTriangles(v, idx);
  EXPECT_EQ(list.indices().size(), 3u);
  // Without indices the vertices are taken in order, three to a triangle, which adds 3 to the 3
  // already there.
  list.AddTriangles(std::span<const Vertex2D>(v, 3));
  EXPECT_EQ(list.indices().size(), 6u);

  auto font = TestFont();
  ASSERT_TRUE(font);
  float width = font->MeasureWidth("Centre");
  // The x of 200 is the text's left edge, middle or right edge in turn: a width of 100 would start
  // at 200, 150 and 100.
  for (auto [align, left] : {std::pair{TextAlignment::Left, 200.0f}, std::pair{TextAlignment::Center, 200.0f - width / 2},
                             std::pair{TextAlignment::Right, 200.0f - width}}) {
    DrawList2D text;
    text.AddText(*font, "Centre", {200, 10}, Color::white(), align);
    ASSERT_FALSE(text.empty());
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& vert : text.vertices()) {
      minX = std::min(minX, vert.position.x);
      maxX = std::max(maxX, vert.position.x);
    }
    EXPECT_NEAR(minX, left, 4.0f);
    EXPECT_NEAR(maxX, left + width, 4.0f);
    // Commands refer to the atlas by address, so the font has to outlive the list.
    EXPECT_EQ(text.commands().front().texture, &font->atlas());
  }
}

TEST(Texture, PixelsAndBadInput) {
  auto t = Texture::FromPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0, 1));
  EXPECT_NEAR(t->GetPixel(1, 0).a, 128 / 255.0f, 1e-6f);
  // Reading outside the 2 x 1 picture gives clear.
  EXPECT_EQ(t->GetPixel(5, 5), Color::clear());
  auto v = t->version();
  t->SetPixel(0, 0, Color::green());
  t->Apply();
  EXPECT_GT(t->version(), v);
  EXPECT_EQ(t->GetPixel(0, 0), Color::green());

  LogCapture log;
  // A 2 x 2 picture needs 16 bytes at four a pixel, so three are refused.
  EXPECT_EQ(Texture::FromPixels(2, 2, {1, 2, 3}), nullptr);
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(Texture::LoadFromMemory(junk, sizeof junk, "junk.png"), nullptr);
  EXPECT_EQ(Texture::LoadFromFile("/nonexistent.png"), nullptr);
  EXPECT_EQ(log.Count("Texture"), 3u);
}

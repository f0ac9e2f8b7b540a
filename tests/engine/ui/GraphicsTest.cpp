#include <algorithm>

#include "engine/render/Font.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// Every glyph 10 units wide, so line breaks are easy to predict.
float Mono(std::uint32_t, std::uint32_t, bool) { return 10.0f; }

TEST(TextLayoutTest, RichTextTagsAreKeptWholeWhenWrapping) {
  TextLayoutSettings s;
  s.width = 100;  // ten glyphs
  s.lineHeight = 20;
  s.color = Color::white();
  // "Collect 30" fills the first line exactly; the tag opens right where it breaks.
  TextLayoutResult r = LayoutText("Collect 30 <color=#FF0000>red coins</color> now", s, Mono);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0].Text(), "Collect 30 ");
  EXPECT_EQ(r.lines[1].Text(), "red coins ");
  EXPECT_EQ(r.lines[2].Text(), "now");
  EXPECT_FLOAT_EQ(r.lines[0].width, 100.0f) << "the trailing space takes no room";
  const Color red(1, 0, 0, 1);
  EXPECT_EQ(r.lines[0].glyphs[8].color, Color::white());  // '3'
  EXPECT_EQ(r.lines[1].glyphs[0].color, red);             // 'r'
  EXPECT_EQ(r.lines[1].glyphs[8].color, red);             // 's' of coins
  EXPECT_EQ(r.lines[2].glyphs[0].color, Color::white());  // 'n' of now
  EXPECT_FLOAT_EQ(r.height, 60.0f);

  // Nested colours, a line break, and a malformed tag drawn as text.
  s.width = 200;
  TextLayoutResult n = LayoutText("<color=#00FF00>a<color=#0000FFFF>b</color>c</color>\n<color=#XYZ>d", s, Mono);
  ASSERT_EQ(n.lines.size(), 2u);
  EXPECT_EQ(n.lines[0].Text(), "abc");
  EXPECT_EQ(n.lines[0].glyphs[0].color, Color(0, 1, 0, 1));
  EXPECT_EQ(n.lines[0].glyphs[1].color, Color(0, 0, 1, 1));
  EXPECT_EQ(n.lines[0].glyphs[2].color, Color(0, 1, 0, 1));
  EXPECT_EQ(n.lines[1].Text(), "<color=#XYZ>d");
}

TEST(TextLayoutTest, AlignmentAndLongWords) {
  TextLayoutSettings s;
  s.width = 100;
  s.height = 100;
  s.lineHeight = 20;
  s.alignment = TextAnchor::MiddleCenter;
  TextLayoutResult r = LayoutText("abcdefghijklmno ab", s, Mono);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].Text(), "abcdefghij");  // a word longer than the line breaks inside
  EXPECT_EQ(r.lines[1].Text(), "klmno ab");
  EXPECT_FLOAT_EQ(r.lineX[0], 0.0f);
  EXPECT_FLOAT_EQ(r.lineX[1], 10.0f);
  EXPECT_FLOAT_EQ(r.lines[0].top, 30.0f);
  s.alignment = TextAnchor::LowerRight;
  s.wrap = false;
  r = LayoutText("abc", s, Mono);
  EXPECT_FLOAT_EQ(r.lineX[0], 70.0f);
  EXPECT_FLOAT_EQ(r.lines[0].top, 80.0f);
}

TEST_F(UiScene, RadialFillGeometry) {
  Image* img = Box("Fill", {360, 640}, {200, 100});
  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillOrigin = Image::Origin360Top;
  img->fillClockwise = true;
  UIMesh mesh;
  const float full = 200.0f * 100.0f;
  for (float amount : {0.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(amount);
    img->SetFillAmount(amount);
    mesh.Clear();
    img->PopulateMesh(mesh);
    EXPECT_NEAR(mesh.Area(), full * amount, 1e-2f);
  }
  // A quarter clockwise from the top is the top-right quarter; anticlockwise the top-left.
  img->SetFillAmount(0.25f);
  mesh.Clear();
  img->PopulateMesh(mesh);
  for (const UIVertex& v : mesh.vertices) {
    EXPECT_GE(v.position.x, -1e-4f);
    EXPECT_GE(v.position.y, -1e-4f);
  }
  img->fillClockwise = false;
  mesh.Clear();
  img->PopulateMesh(mesh);
  for (const UIVertex& v : mesh.vertices) {
    EXPECT_LE(v.position.x, 1e-4f);
    EXPECT_GE(v.position.y, -1e-4f);
  }
  // An eighth from the bottom clockwise ends on the left edge's lower half.
  img->fillOrigin = Image::Origin360Bottom;
  img->fillClockwise = true;
  img->SetFillAmount(0.125f);
  mesh.Clear();
  img->PopulateMesh(mesh);
  EXPECT_NEAR(mesh.Area(), full / 8, 1e-2f);
  EXPECT_NEAR(mesh.vertices.back().position.x, -100.0f, 1e-3f);
  EXPECT_NEAR(mesh.vertices.back().position.y, -50.0f, 1e-3f);

  // Horizontal fill from the right keeps the right part, uvs included.
  img->fillMethod = Image::FillMethod::Horizontal;
  img->fillOrigin = Image::Right;
  img->SetFillAmount(0.3f);
  mesh.Clear();
  img->PopulateMesh(mesh);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_NEAR(mesh.vertices[0].position.x, 40.0f, 1e-3f);
  EXPECT_NEAR(mesh.vertices[0].uv.x, 0.7f, 1e-5f);
}

TEST_F(UiScene, SlicedPanelKeepsCornersAndNativeSize) {
  auto panel = SpriteFactory::RoundedPanel(16);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->texture()->width(), 34);
  // Corners transparent, centre opaque.
  EXPECT_LT(panel->texture()->GetPixel(0, 0).a, 0.1f);
  EXPECT_GT(panel->texture()->GetPixel(17, 17).a, 0.99f);
  Image* img = Box("Panel", {360, 640}, {300, 120});
  img->SetSprite(panel);
  img->type = Image::Type::Sliced;
  UIMesh mesh;
  img->PopulateMesh(mesh);
  ASSERT_EQ(mesh.vertices.size(), 36u);  // nine quads
  EXPECT_NEAR(mesh.vertices[2].position.x, -150.0f + 16.0f, 1e-3f);  // the corner quad stays 16 wide
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(34, 34));

  // Icons: each has ink in the middle region and a transparent corner.
  for (IconKind k : {IconKind::Arrow, IconKind::Check, IconKind::Cross, IconKind::Play, IconKind::Pause, IconKind::Gear,
                     IconKind::Star, IconKind::Lock, IconKind::Coin}) {
    auto icon = SpriteFactory::Icon(k, 64);
    ASSERT_TRUE(icon);
    const Texture* t = icon->texture();
    float ink = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) ink += t->GetPixel(x, y).a;
    EXPECT_GT(ink, 64 * 64 * 0.08f) << static_cast<int>(k);
    EXPECT_LT(ink, 64 * 64 * 0.8f) << static_cast<int>(k);
    EXPECT_LT(t->GetPixel(0, 0).a, 0.01f) << static_cast<int>(k);
  }
}

TEST_F(UiScene, TextDrawsColouredGlyphsInsideItsRectangle) {
  if (!Font::Default(32)) GTEST_SKIP() << "no default font installed";
  RectTransform* rt = Rect("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->fontSize = 32;
  text->SetText("Go <color=#FF0000>fast</color>\nand far away from here");
  TextLayoutResult layout = text->Layout();
  EXPECT_GE(layout.lines.size(), 3u) << "a line break and one wrap";
  UIMesh mesh;
  text->PopulateMesh(mesh);
  // "Go", "fast", "and far away from here" without spaces: 2 + 4 + 18 glyph quads.
  ASSERT_EQ(mesh.vertices.size(), 24u * 4);
  int red = 0;
  for (const UIVertex& v : mesh.vertices) {
    EXPECT_GE(v.position.x, -150.5f);
    EXPECT_LE(v.position.x, 150.5f);
    EXPECT_LE(v.position.y, 100.5f);
    if (v.color == Color(1, 0, 0, 1)) ++red;
  }
  EXPECT_EQ(red, 4 * 4);
  // Best fit shrinks a long text until it fits its box.
  text->bestFit = true;
  text->bestFitMaxSize = 60;
  text->SetText("A rather long sentence that needs several lines to fit in the box");
  int size = text->ResolvedFontSize();
  EXPECT_LT(size, 60);
  EXPECT_LE(text->Layout().height, 200.0f);
}

// The text's mesh is kept between draws: every input it is made from must still show.
TEST_F(UiScene, TextMeshFollowsEachChangeOfItsInputs) {
  if (!Font::Default(32)) GTEST_SKIP() << "no default font installed";
  RectTransform* rt = Rect("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->SetText("0:01");
  auto draw = [&] {
    UIMesh mesh;
    text->PopulateMesh(mesh);
    return mesh;
  };
  auto minX = [](const UIMesh& m) {
    float x = 1e9f;
    for (const UIVertex& v : m.vertices) x = std::min(x, v.position.x);
    return x;
  };
  const UIMesh first = draw();
  EXPECT_EQ(first.vertices.size(), 4u * 4);
  EXPECT_EQ(draw().vertices.size(), first.vertices.size()) << "drawn twice, the same";
  text->SetText("10:01");
  EXPECT_EQ(draw().vertices.size(), 5u * 4) << "new text";
  text->SetColor(Color(0, 1, 0, 1));
  EXPECT_EQ(draw().vertices.front().color, Color(0, 1, 0, 1)) << "new colour";
  text->alignment = TextAnchor::UpperRight;
  const float right = minX(draw());
  EXPECT_GT(right, minX(first) + 50) << "new alignment";
  rt->SetSizeDelta({500, 100});
  EXPECT_GT(minX(draw()), right + 50) << "a wider rectangle, right-aligned";
  text->fontSize = 16;
  EXPECT_LT(text->Layout().height, 20.0f) << "a smaller size";
}

// Headless, a frame builds no draw list; asking for them builds this frame's.
TEST_F(UiScene, DrawListsAreBuiltOnlyWhenAskedHeadless) {
  Box("Box", {360, 640}, {100, 100});
  engine->RunFrames(1);
  EXPECT_TRUE(ui->DrawLists().size() == 1 && ui->DrawLists()[0].list.vertices().size() == 4u);
  ui->DrawLists();
  Box("Second", {100, 100}, {50, 50});
  EXPECT_EQ(ui->DrawLists()[0].list.vertices().size(), 4u) << "kept for the rest of the frame";
  engine->RunFrames(1);
  EXPECT_EQ(ui->DrawLists()[0].list.vertices().size(), 8u) << "the next frame's";
}

}  // namespace
}  // namespace engine::test

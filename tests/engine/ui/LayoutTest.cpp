#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

struct AnchorCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// Expected rectangle from the offsets' definition (min = parent * anchorMin + offsetMin,
// max = parent * anchorMax + offsetMax), independent of how RectTransform computes it.
::engine::Rect Expected(const AnchorCase& c, Vector2 parentSize) {
  Vector2 offsetMin = c.anchoredPosition - c.sizeDelta * c.pivot;
  Vector2 offsetMax = c.anchoredPosition + c.sizeDelta * (Vector2::one() - c.pivot);
  Vector2 mn = parentSize * c.anchorMin + offsetMin;
  Vector2 mx = parentSize * c.anchorMax + offsetMax;
  return ::engine::Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

const AnchorCase kCases[] = {
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}},
    {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {120, 80}},
    {"top-centre, pivot top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {300, 60}},
    {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}},
    {"bottom bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 150}},
    {"right column stretched up", {1, 0}, {1, 1}, {1, 0.5f}, {-5, 0}, {90, -200}},
    {"odd pivot in a stretched band", {0.25f, 0.25f}, {0.75f, 0.5f}, {0.2f, 0.8f}, {15, -25}, {10, 20}},
};

class LayoutTest : public UiScene, public ::testing::WithParamInterface<Vector2> {};

TEST_P(LayoutTest, AnchoredRectanglesUnderTheScaler) {
  const Vector2 screen = GetParam();
  ui->SetScreenSize(screen);
  scaler->matchWidthOrHeight = 0;  // fit the 720 reference width
  engine->RunFrames(1);
  const float scale = screen.x / 720.0f;
  ASSERT_FLOAT_EQ(canvas->scaleFactor(), scale);
  const Vector2 canvasSize = screen / scale;
  EXPECT_NEAR(canvas->rectTransform()->rect().width, canvasSize.x, 1e-3f);
  EXPECT_NEAR(canvas->rectTransform()->rect().height, canvasSize.y, 1e-3f);

  for (const AnchorCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = Rect(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
    ::engine::Rect want = Expected(c, canvasSize);
    EXPECT_NEAR(rt->rect().width, want.width, 1e-3f);
    EXPECT_NEAR(rt->rect().height, want.height, 1e-3f);
    // World corners are screen pixels from the bottom-left.
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, want.xMin() * scale, 1e-2f);
    EXPECT_NEAR(corners[0].y, want.yMin() * scale, 1e-2f);
    EXPECT_NEAR(corners[2].x, want.xMax() * scale, 1e-2f);
    EXPECT_NEAR(corners[2].y, want.yMax() * scale, 1e-2f);
    EXPECT_NEAR(rt->offsetMin().x, c.anchoredPosition.x - c.sizeDelta.x * c.pivot.x, 1e-4f);
    EXPECT_NEAR(rt->offsetMax().y, c.anchoredPosition.y + c.sizeDelta.y * (1 - c.pivot.y), 1e-4f);

    // A child stretched with offsets sits inside its parent by those offsets.
    RectTransform* child = Rect("child", rt->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    child->SetOffsetMin({5, 6});
    child->SetOffsetMax({-7, -8});
    Vector3 cc[4];
    child->GetWorldCorners(cc);
    EXPECT_NEAR(cc[0].x, (want.xMin() + 5) * scale, 1e-2f);
    EXPECT_NEAR(cc[0].y, (want.yMin() + 6) * scale, 1e-2f);
    EXPECT_NEAR(cc[2].x, (want.xMax() - 7) * scale, 1e-2f);
    EXPECT_NEAR(cc[2].y, (want.yMax() - 8) * scale, 1e-2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, ::testing::Values(Vector2(720, 1280), Vector2(1080, 2400)));

TEST_F(UiScene, ScalerMatchesWidthHeightOrBetween) {
  struct Case {
    Vector2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{720, 1280}, 0.0f, 1.0f},   {{1440, 2560}, 0.5f, 2.0f},  {{1080, 2400}, 0.0f, 1.5f},
      {{1080, 2400}, 1.0f, 1.875f}, {{1080, 2400}, 0.5f, std::sqrt(1.5f * 1.875f)}, {{1536, 2048}, 1.0f, 1.6f},
  };
  for (const Case& c : cases) {
    scaler->matchWidthOrHeight = c.match;
    ui->SetScreenSize(c.screen);
    engine->RunFrames(1);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

TEST_F(UiScene, ParentResizeKeepsAnchoredPositionAndTransformMovesAreAdopted) {
  RectTransform* panel = Rect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  RectTransform* corner = Rect("corner", panel->transform(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
  panel->SetSizeDelta({600, 200});
  EXPECT_EQ(corner->anchoredPosition(), Vector2(-10, -10));
  EXPECT_FLOAT_EQ(corner->WorldRect().xMax(), 360 + 300 - 10);
  EXPECT_FLOAT_EQ(corner->WorldRect().yMax(), 640 + 100 - 10);
  // Code (a tween) moving the Transform directly: the rectangle takes it as its position.
  corner->transform()->SetLocalPosition(Vector3(250, 50, 0));
  EXPECT_EQ(corner->anchoredPosition(), Vector2(-50, -50));
  engine->RunFrames(1);
  EXPECT_EQ(corner->transform()->localPosition(), Vector3(250, 50, 0));
}

// Layout passes run only after changes; a move made in one frame and a parent resized in a
// later one, or a rectangle given a new parent, must land where a pass every frame puts them.
TEST_F(UiScene, MovesAndNewParentsAreLaidOutAcrossFrames) {
  RectTransform* panel = Rect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  RectTransform* corner = Rect("corner", panel->transform(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
  engine->RunFrames(1);
  corner->transform()->SetLocalPosition(Vector3(150, 150, 0));
  engine->RunFrames(2);
  panel->SetSizeDelta({600, 200});
  EXPECT_EQ(corner->anchoredPosition(), Vector2(-50, -50));
  EXPECT_EQ(corner->transform()->localPosition(), Vector3(250, 50, 0));

  RectTransform* bar = Rect("bar", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
  corner->transform()->SetParent(bar->transform(), false);
  engine->RunFrames(1);
  // Top-right of the full-width bar along the bottom of the screen, 50 in from each edge.
  EXPECT_FLOAT_EQ(corner->WorldRect().xMax(), 720 - 50);
  EXPECT_FLOAT_EQ(corner->WorldRect().yMax(), 100 - 50);
  EXPECT_FLOAT_EQ(corner->rect().width, 50);
  // A stretched child measures against its new parent at once.
  RectTransform* fill = Rect("fill", panel->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  EXPECT_FLOAT_EQ(fill->rect().width, 600);
  fill->transform()->SetParent(bar->transform(), false);
  EXPECT_FLOAT_EQ(fill->rect().width, 720);
  EXPECT_FLOAT_EQ(fill->rect().height, 100);
}

}  // namespace
}  // namespace engine::test

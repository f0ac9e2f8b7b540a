#include "engine/stick/Joystick.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// The stick area is the lower-left quarter of the screen (360 x 640 units); the 200-unit
// base sits in its middle at (180, 320) with an 80-unit handle.
class StickTest : public UiScene {
 protected:
  Joystick* MakeStick(JoystickType type) {
    RectTransform* area = Rect("StickArea", nullptr, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    area->gameObject()->AddComponent<Image>()->SetColor(Color::clear());
    RectTransform* bg = Rect("Background", area->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    bg->gameObject()->AddComponent<Image>();
    RectTransform* handle = Rect("Handle", bg->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    handle->gameObject()->AddComponent<Image>();
    auto* stick = area->gameObject()->AddComponent<Joystick>();
    stick->joystickType = type;
    stick->SetBackground(bg);
    stick->SetHandle(handle);
    stick->onPointerDown.Add([this] { ++downs; });
    stick->onDrag.Add([this] { ++drags; });
    stick->onPointerUp.Add([this] { ++ups; });
    engine->RunFrames(1);  // Start runs SetUp
    return stick;
  }
  static void ExpectDirection(const Joystick* s, Vector2 want) {
    EXPECT_NEAR(s->Direction().x, want.x, 1e-4f);
    EXPECT_NEAR(s->Direction().y, want.y, 1e-4f);
  }
  int downs = 0, drags = 0, ups = 0;
};

TEST_F(StickTest, DirectionWithDeadZoneRangeAndRelease) {
  Joystick* stick = MakeStick(JoystickType::Fixed);
  stick->SetDeadZone(0.2f);
  stick->SetHandleRange(0.5f);
  RectTransform* handle = stick->handle();

  Down(1, {190, 320});  // 0.1 radius: inside the dead zone
  ExpectDirection(stick, {0, 0});
  EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
  Move(1, {210, 320});  // 0.3 radius
  ExpectDirection(stick, {0.3f, 0});
  EXPECT_NEAR(handle->anchoredPosition().x, 0.3f * 100 * 0.5f, 1e-3f);
  Move(1, {240, 400});  // (0.6, 0.8)
  ExpectDirection(stick, {0.6f, 0.8f});
  Move(1, {480, 320});  // 3 radii: clamped to the rim
  ExpectDirection(stick, {1, 0});
  EXPECT_NEAR(handle->anchoredPosition().x, 50.0f, 1e-3f) << "the handle stays within range * radius";
  Up(1);
  ExpectDirection(stick, {0, 0});
  EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(drags, 4) << "the press drags once, then each move";
  EXPECT_EQ(ups, 1);
}

TEST_F(StickTest, SnappingAndAxisOptions) {
  Joystick* stick = MakeStick(JoystickType::Fixed);
  stick->SetSnapX(true);
  stick->SetSnapY(true);
  Down(1, {240, 340});  // (0.6, 0.2): mostly sideways
  ExpectDirection(stick, {1, 0});
  Move(1, {210, 380});  // (0.3, 0.6): a diagonal
  ExpectDirection(stick, {1, 1});
  Move(1, {170, 240});  // (-0.1, -0.8): mostly down
  ExpectDirection(stick, {0, -1});
  EXPECT_FLOAT_EQ(stick->SnapFloat(0, AxisOptions::Horizontal), 0.0f);
  Up(1);

  stick->SetSnapX(false);
  stick->SetSnapY(false);
  stick->axisOptions = AxisOptions::Horizontal;
  Down(1, {220, 370});  // (0.4, 0.5) keeps only x
  ExpectDirection(stick, {0.4f, 0});
  Up(1);
  stick->axisOptions = AxisOptions::Vertical;
  stick->SetSnapY(true);
  Down(1, {220, 330});  // (0.4, 0.1): on one axis snapping only looks at the sign
  ExpectDirection(stick, {0, 1});
  Up(1);
}

TEST_F(StickTest, FloatingBaseAppearsUnderTheFingerAndScalesWithTheScreen) {
  ui->SetScreenSize({1080, 1920});  // 1.5 pixels per unit
  Joystick* stick = MakeStick(JoystickType::Floating);
  GameObject* base = stick->background()->gameObject();
  EXPECT_FALSE(base->activeSelf()) << "hidden until touched";
  Down(1, {150, 150});
  EXPECT_TRUE(base->activeSelf());
  EXPECT_NEAR(stick->background()->WorldRect().center().x, 150.0f, 1e-3f);
  EXPECT_NEAR(stick->background()->WorldRect().center().y, 150.0f, 1e-3f);
  ExpectDirection(stick, {0, 0});
  Move(1, {150, 225});  // 75 px = half of a 150-pixel radius
  ExpectDirection(stick, {0, 0.5f});
  Up(1);
  EXPECT_FALSE(base->activeSelf());
  ExpectDirection(stick, {0, 0});
}

TEST_F(StickTest, DynamicBaseIsDraggedBehindTheFinger) {
  Joystick* stick = MakeStick(JoystickType::Dynamic);
  stick->SetMoveThreshold(1);
  Down(1, {100, 100});
  Move(1, {250, 100});  // 1.5 radii: the base follows by the half radius beyond the rim
  ExpectDirection(stick, {1, 0});
  EXPECT_NEAR(stick->background()->WorldRect().center().x, 150.0f, 1e-3f);
  Move(1, {260, 100});  // now only 1.1 radii from the moved base
  EXPECT_NEAR(stick->background()->WorldRect().center().x, 160.0f, 1e-3f);
  Up(1);
  ExpectDirection(stick, {0, 0});
}

TEST_F(StickTest, ScreenPointToAnchoredPositionInsideTheArea) {
  Joystick* stick = MakeStick(JoystickType::Fixed);
  // The base is anchored at the area's centre (180, 320).
  Vector2 p = stick->ScreenPointToAnchoredPosition({200, 300});
  EXPECT_NEAR(p.x, 20.0f, 1e-3f);
  EXPECT_NEAR(p.y, -20.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::test

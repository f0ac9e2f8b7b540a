// The rider's input: buttons and keys through InputManagerB, the stick wrapper, the game's
// dynamic stick and the camera drag panel, driven by scripted fingers and keys.
#include <gtest/gtest.h>

#include <vector>

#include "engine/stick/Joystick.h"
#include "game/camera/UITouchPanelB.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/rider/CustomDynamicJoystick.h"
#include "game/rider/InputButtonB.h"
#include "game/rider/InputManagerB.h"
#include "tests/engine/ui/UiTestScene.h"

namespace game {
namespace {

using namespace engine;

// Each test scripts fingers, keys or axes on a small UI scene, then checks the flags of one
// InputManagerB or the vectors that a stick wrapper or drag panel raises. The fixture's listener
// appends every raised move vector to one list, so the last entry is the newest stick value. Tests
// that need a stick build it first, which also empties that list. The finger helpers advance the
// frame themselves, so checks can follow them directly, while simulated keys and axes need an
// explicit frame before they show.
class RiderInput : public engine::test::UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    manager = GameObject::Create("Input")->AddComponent<InputManagerB>();
    ControlPositionJoyStick::OnChangeMoveInput.Add(canvas, [this](Vector2 v) { raised.push_back(v); });
  }
  void TearDown() override {
    // Simulated axes are static state on Input, so they are cleared here too: a failed ASSERT
    // leaves the test body early but still reaches TearDown.
    Input::ClearSimulatedAxis("Horizontal");
    Input::ClearSimulatedAxis("Vertical");
    UiScene::TearDown();
  }
  // The stick area is the lower-left quarter (360 x 640 canvas units); the stick's
  // 200-unit base starts in its middle.
  ControlPositionJoyStick* MakeWrapper(bool dynamic) {
    Image* area = Box("StickArea", {180, 320}, {360, 640});
    area->SetColor(Color::clear());
    RectTransform* stickRect = Rect("Stick", area->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    // The base is 200 units wide, so its radius is 100; expected stick values in the tests are
    // finger offsets divided by that.
    RectTransform* bg = Rect("Background", stickRect->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    RectTransform* handle = Rect("Handle", bg->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    Joystick* stick = dynamic ? stickRect->gameObject()->AddComponent<CustomDynamicJoystick>()
                              : stickRect->gameObject()->AddComponent<Joystick>();
    stick->SetBackground(bg);
    stick->SetHandle(handle);
    auto* wrapper = area->gameObject()->AddComponent<ControlPositionJoyStick>();
    wrapper->SetMainJoyStick(stick);
    engine->RunFrames(1);
    // The settling frame above already raises vectors; dropping them lets a test count only the
    // frames it runs itself.
    raised.clear();
    return wrapper;
  }
  // The tolerance leaves room for expected values rounded by hand, such as 0.70711.
  static void ExpectVec(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
  }

  InputManagerB* manager = nullptr;
  std::vector<Vector2> raised;
};

TEST_F(RiderInput, FirstLookupMakesAnAllFalseRecord) {
  EXPECT_EQ(manager->RecordCount(), 0u);
  InputData& d = manager->GetInputData("Brake");
  EXPECT_FALSE(d.IsPressing || d.IsPressDown || d.IsPressUp);
  EXPECT_EQ(manager->RecordCount(), 1u);
  // Comparing addresses shows that a second lookup returns the same record, not a new one or a
  // copy.
  EXPECT_EQ(&manager->GetInputData("Brake"), &d);
  EXPECT_FALSE(manager->IsPressing("Brake"));
}

TEST_F(RiderInput, ButtonHeldAcrossFramesPressesJumpOnlyOnce) {
  Image* jumpImage = Box("JumpButton", {600, 200}, {150, 150});
  auto* jump = jumpImage->gameObject()->AddComponent<InputButtonB>();
  jump->ID = "Jump";
  Image* upImage = Box("UpButton", {600, 500}, {150, 150});
  auto* up = upImage->gameObject()->AddComponent<InputButtonB>();
  up->ID = "Up";
  engine->RunFrames(1);

  Down(1, {600, 200});
  EXPECT_TRUE(manager->IsPressedJump);
  EXPECT_TRUE(manager->IsPressing("Jump"));
  // Five units keep the finger well inside the 150-unit button, so only the passing of a frame can
  // end the press flag.
  Move(1, {605, 205});
  EXPECT_FALSE(manager->IsPressedJump) << "the press counts in its own frame only";
  EXPECT_FALSE(manager->GetInputData("Jump").IsPressDown);
  EXPECT_TRUE(manager->IsPressing("Jump"));
  Up(1);
  EXPECT_FALSE(manager->IsPressing("Jump"));

  Down(2, {600, 500});
  engine->RunFrames(1);  // the held state reaches the manager by the next frame at the latest
  EXPECT_TRUE(manager->IsPressingUp);
  EXPECT_FALSE(manager->IsPressedJump);
  engine->RunFrames(3);
  EXPECT_TRUE(manager->IsPressingUp);
  // Hidden while held: the record stops pressing although no finger lifted.
  up->SetEnabled(false);
  engine->RunFrames(1);
  EXPECT_FALSE(manager->IsPressingUp);
  // The finger lifts only after the button was disabled, and this late release must not bring the
  // held state back.
  Up(2);
  EXPECT_FALSE(manager->IsPressingUp);
}

TEST_F(RiderInput, KeysJumpRiseAndSink) {
  Input::SimulateKeyDown(KeyCode::Space);
  engine->RunFrames(1);
  EXPECT_TRUE(manager->IsPressedJump);
  EXPECT_TRUE(manager->IsPressingUp);
  engine->RunFrames(1);
  EXPECT_FALSE(manager->IsPressedJump);
  EXPECT_TRUE(manager->IsPressingUp) << "Space held keeps a flying rider rising";
  // Both changes come before one frame, so rising must stop and sinking must start together.
  Input::SimulateKeyUp(KeyCode::Space);
  Input::SimulateMouseButton(1, true);
  engine->RunFrames(1);
  EXPECT_FALSE(manager->IsPressingUp);
  EXPECT_TRUE(manager->IsPressingDown);
  Input::SimulateMouseButton(1, false);
  engine->RunFrames(1);
  EXPECT_FALSE(manager->IsPressingDown);
}

TEST_F(RiderInput, StickIsReadEveryFrameAndKeysOverrideIt) {
  ControlPositionJoyStick* wrapper = MakeWrapper(false);
  engine->RunFrames(2);
  ASSERT_EQ(raised.size(), 2u) << "raised every frame, also at rest";
  ExpectVec(raised.back(), {0, 0});

  // The stick jumps to the press point, so pushing from there steers.
  Down(1, {100, 150});
  EXPECT_LT((wrapper->JoyStickRect->WorldRect().center() - Vector2(100, 150)).magnitude(), 1.0f);
  Move(1, {150, 150});  // half a radius (100 units) to the right
  ExpectVec(raised.back(), {0.5f, 0});

  // Keys win completely, and a diagonal is no faster than a straight line.
  Input::SimulateAxis("Horizontal", -1);
  // The keys give (-1, 1), whose length is about 1.414; scaled to length 1 it becomes (-0.70711,
  // 0.70711). The finger's 0.5 adds nothing.
  Input::SimulateAxis("Vertical", 1);
  engine->RunFrames(1);
  ExpectVec(raised.back(), {-0.70711f, 0.70711f});
  Input::ClearSimulatedAxis("Horizontal");
  Input::ClearSimulatedAxis("Vertical");
  // The finger is still down at its old place, so its value returns without a new touch event.
  engine->RunFrames(1);
  ExpectVec(raised.back(), {0.5f, 0});

  Up(1);
  ExpectVec(raised.back(), {0, 0});
}

TEST_F(RiderInput, LosingFocusReleasesTheStick) {
  MakeWrapper(false);
  Down(1, {100, 150});
  // 80 units up over a radius of 100 gives 0.8.
  Move(1, {100, 230});
  ExpectVec(raised.back(), {0, 0.8f});
  // No finger lifts in this test, so the return to zero can come only from the lost focus.
  Input::SimulateFocus(false);
  engine->RunFrames(1);
  ExpectVec(raised.back(), {0, 0});
}

TEST_F(RiderInput, DynamicStickBaseFollowsAFingerPullingPastTheThreshold) {
  ControlPositionJoyStick* wrapper = MakeWrapper(true);
  auto* stick = static_cast<CustomDynamicJoystick*>(wrapper->_mJoyStick.get());
  stick->SetMoveThreshold(-1);  // stored as its absolute value
  stick->SetUp();
  EXPECT_FLOAT_EQ(stick->MoveThreshold(), 1.0f);
  EXPECT_FALSE(stick->background()->gameObject()->activeSelf()) << "hidden until a finger lands";

  Down(1, {100, 150});
  ASSERT_TRUE(stick->background()->gameObject()->activeSelf());
  const Vector2 landed = stick->background()->WorldRect().center();
  // 30 units is 0.3 of the radius, below the threshold of 1.
  Move(1, {130, 150});  // inside the rim: the base stays
  EXPECT_LT((stick->background()->WorldRect().center() - landed).magnitude(), 0.5f);
  Move(1, {400, 150});  // 3 radii out: the base is dragged behind the finger
  EXPECT_GT(stick->background()->WorldRect().center().x, landed.x + 100);
  // The output is capped at length 1 even though the finger went 300 units from where it landed,
  // past the edge of the 360-unit area.
  ExpectVec(raised.back(), {1, 0});
  Up(1);
  EXPECT_FALSE(stick->background()->gameObject()->activeSelf());
  ExpectVec(raised.back(), {0, 0});
}

TEST_F(RiderInput, TouchPanelSwallowsTheFirstMovementThenRaisesPixels) {
  Image* panel = Box("TouchPanel", {540, 900}, {360, 760});
  panel->SetColor(Color::clear());
  auto* touch = panel->gameObject()->AddComponent<UITouchPanelB>();
  std::vector<Vector2> drags;
  UITouchPanelB::OnChangeInput.Add(panel, [&](Vector2 d) { drags.push_back(d); });
  engine->RunFrames(1);

  Down(1, {500, 900});
  EXPECT_TRUE(touch->IsTouched());
  Move(1, {520, 900});
  EXPECT_TRUE(drags.empty()) << "a tap never jerks the view";
  Move(1, {530, 880});
  ASSERT_EQ(drags.size(), 1u);
  // The delta runs from the swallowed point (520, 900), not from the press at (500, 900), which
  // would give (30, -20).
  ExpectVec(drags[0], {10, -20});
  engine->RunFrames(2);  // a still finger raises nothing
  EXPECT_EQ(drags.size(), 1u);
  Up(1);
  EXPECT_FALSE(touch->IsTouched());

  Down(2, {500, 900});
  // The drag is ended by code while the finger stays down. Two moves follow because a first
  // movement is swallowed anyway; only the second proves that nothing is raised.
  touch->OnEndInput();
  Move(2, {560, 900});
  Move(2, {600, 900});
  EXPECT_EQ(drags.size(), 1u) << "an ended drag raises nothing";
}

}  // namespace
}  // namespace game

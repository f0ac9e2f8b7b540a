// Layout pieces of the play screen: the left/right swap under the remote value, the marker
// on a bar's fill edge, and the developer keys that hide the HUD.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/PlayLayoutB.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace game::screens_test {
namespace {

using engine::GameObject;

// Builds small UI trees in code and checks three play screen components on them. Rect makes each
// object with a size and an optional parent; a test attaches the component, changes its input (a
// remote flag, a fill amount or simulated keys) and reads back the parent, position or alpha.
// Components that need references are set up on an inactive object, which is activated once the
// fields are filled. The swap is checked right after activation, while the marker and the keys are
// checked after a frame has run.
GameObject* Rect(const char* name, GameObject* parent, engine::Vector2 size) {
  GameObject* go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  go->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
  return go;
}

TEST_F(PlayScreens, LayoutSwapSendsEachElementToTheOtherSideOnlyWhenOn) {
  struct Case {
    bool swap, isRootLeft;
    bool endsLeft;
  };
  // All four combinations: the element ends on the left exactly when swap and isRootLeft differ.
  // With swap on and a left home it goes right; with swap off it stays at home.
  for (Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(::testing::Message() << "swap " << c.swap << ", home left " << c.isRootLeft);
    services.remote->app.SwapPlayLayout = c.swap;
    GameObject* canvas = Rect("Canvas", nullptr, {720, 1280});
    GameObject* left = Rect("Left", canvas, {0, 0});
    GameObject* right = Rect("Right", canvas, {0, 0});
    GameObject* element = Rect("Element", canvas, {100, 100});
    // A non-zero start, so the zero position expected below shows that the move really resets the
    // offset.
    element->transform()->SetLocalPosition({30, 40, 0});
    // Kept inactive until the anchors and isRootLeft are set, because activation is what places
    // the element.
    element->SetActive(false);
    auto* layout = element->AddComponent<CustomLayoutUI>();
    layout->leftAnchor = left->transform();
    layout->rightAnchor = right->transform();
    layout->isRootLeft = c.isRootLeft;
    element->SetActive(true);
    EXPECT_EQ(element->transform()->parent(), (c.endsLeft ? left : right)->transform());
    EXPECT_EQ(element->transform()->localPosition(), engine::Vector3::zero());
    engine::Destroy(canvas);
    eng->RunFrames(1);
  }
}

TEST_F(PlayScreens, FillMarkerRidesTheEdgeOfTheFill) {
  GameObject* bar = Rect("Bar", nullptr, {400, 30});
  auto* fill = bar->AddComponent<engine::Image>();
  GameObject* marker = Rect("Marker", bar, {20, 20});
  // Inactive until followImage is set, so the marker never becomes active without an image to
  // follow.
  marker->SetActive(false);
  marker->AddComponent<ImageFillFollow>()->followImage = fill;
  marker->SetActive(true);
  auto* rt = marker->GetComponent<engine::RectTransform>();
  for (float amount : {0.0f, 0.25f, 1.0f}) {
    fill->SetFillAmount(amount);
    eng->RunFrames(1);
    // The bar is 400 wide and positions count from its centre, so amounts 0, 0.25 and 1 give x of
    // -200, -100 and 200.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 400 * amount - 200) << amount;
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0);
  }
}

TEST_F(PlayScreens, HoldingUWithOneOrTwoHidesOrShowsTheGroup) {
  using engine::Input;
  using engine::KeyCode;
  GameObject* hud = Rect("Hud", nullptr, {720, 1280});
  auto* group = hud->AddComponent<engine::CanvasGroup>();
  hud->AddComponent<ToggleAlphaGroup>();
  // Holds the key for one frame, then runs another with it released, so each press is seen as a
  // new one. U is not touched, so it stays held across the presses below.
  auto press = [&](KeyCode key) {
    Input::SimulateKeyDown(key);
    eng->RunFrames(1);
    Input::SimulateKeyUp(key);
    eng->RunFrames(1);
  };
  press(KeyCode::Alpha1);  // without U: nothing
  EXPECT_EQ(group->alpha, 1.0f);
  Input::SimulateKeyDown(KeyCode::U);
  eng->RunFrames(1);
  press(KeyCode::Alpha1);
  EXPECT_EQ(group->alpha, 0.0f);
  press(KeyCode::Alpha2);
  EXPECT_EQ(group->alpha, 1.0f);
  // Input state is static, so U is released here and does not stay held after the test.
  Input::SimulateKeyUp(KeyCode::U);
  eng->RunFrames(1);
}

}  // namespace
}  // namespace game::screens_test

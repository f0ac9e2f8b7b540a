// Pressable buttons and toggles, pressed through the event system with scripted fingers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "orvextension/gui/ButtonScale.h"
#include "orvextension/gui/ToggleButton.h"
#include "orvextension/UiService.h"

namespace button_test {

using namespace OrvExtension::GUI;
using engine::Vector2;

// Counts the click sounds the buttons ask for.
struct CountingSounds : OrvExtension::IUiService::Null {
  // Keeps a reference to the caller's counter, so the counter must outlive this service.
  explicit CountingSounds(int& count) : count(count) {}
  void PlayClickSound() override { ++count; }
  int& count;
};

// Sets up a canvas and an event system that sees only scripted fingers. Down and Up each set
// pointer 1 and then run one frame, because the press or release reaches a button only when the
// event system updates. Buttons sit at the middle of the 720 by 1280 screen by default, which is
// why the tests press at 360, 640.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    engine = std::make_unique<engine::Engine>();
    engine::UISystem::Ensure()->SetScreenSize(Vector2(720, 1280));
    engine::GameObject* c = engine::GameObject::Create("Canvas");
    c->AddComponent<engine::RectTransform>();
    c->AddComponent<engine::CanvasScaler>();
    canvas = c->AddComponent<engine::Canvas>();
    events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // Leaves scripted pointers as the only input, so a real mouse on the test machine cannot
    // disturb a press.
    events->SetReadInput(false);
    sounds = 0;
    OrvExtension::Services<OrvExtension::IUiService>::Provide(std::make_shared<CountingSounds>(sounds));
  }
  void TearDown() override {
    // Drops the click-sound service first, since it refers to a counter inside this fixture.
    OrvExtension::Services<OrvExtension::IUiService>::Reset();
    engine.reset();
    engine::Log::SetConsoleEnabled(true);
  }

  engine::RectTransform* Rect(const char* name, Vector2 center, Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    // With both anchors at the parent's lower left corner, the anchored position uses the same
    // coordinates as the pointer and the size delta is the full size.
    rt->SetAnchors(Vector2::zero(), Vector2::zero());
    rt->SetAnchoredPosition(center);
    rt->SetSizeDelta(size);
    return rt;
  }
  ButtonScale* MakeButton(const char* name, Vector2 center = {360, 640}) {
    engine::RectTransform* rt = Rect(name, center, {200, 100});
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    auto* button = rt->gameObject()->AddComponent<ButtonScale>();
    button->SetTargetGraphic(image);
    // Without a transition the button scales its own transform, which is what most checks here
    // read. With a colour tint it scales the target graphic instead.
    button->transition = engine::Selectable::Transition::None;
    return button;
  }
  void Down(Vector2 p) {
    events->SetScriptedPointer(1, p, true);
    engine->RunFrames(1);
  }
  void Up(Vector2 p) {
    events->SetScriptedPointer(1, p, false);
    engine->RunFrames(1);
  }

  std::unique_ptr<engine::Engine> engine;
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* events = nullptr;
  int sounds = 0;
};

TEST_F(ButtonTest, PressShrinksTheButtonAndReleaseGrowsItBack) {
  ButtonScale* button = MakeButton("Play");
  int downs = 0;
  button->OnPointerDownCallback.Add([&] { ++downs; });
  Down({360, 640});
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_NEAR(button->transform()->localScale().x, 0.95f, 1e-4f) << "half the way to 0.9 in one frame";
  // The scale moves towards its target over several frames; 20 more let it settle within the
  // tolerance.
  engine->RunFrames(20);
  EXPECT_NEAR(button->transform()->localScale().x, 0.9f, 1e-4f);
  EXPECT_NEAR(button->transform()->localScale().y, 0.9f, 1e-4f);
  Up({360, 640});
  EXPECT_FALSE(button->IsPressed());
  engine->RunFrames(20);
  EXPECT_NEAR(button->transform()->localScale().x, 1.0f, 1e-4f);
}

TEST_F(ButtonTest, ClickRaisesTheEventTheNameAndTheSoundUnlessMuted) {
  struct Case {
    bool muted;
    int sounds;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, not once per case, so the count is cleared by hand.
    sounds = 0;
    ButtonScale* button = MakeButton(c.muted ? "Muted" : "Loud");
    button->muteClickSound = c.muted;
    std::vector<std::string> order;
    button->onClick.AddListener([&] { order.push_back("click"); });
    // This event is shared by all buttons and passes the object's name. It must fire after the
    // button's own onClick, which is the order checked below.
    auto id = ButtonScale::OnClickButtonCallback.Add([&](std::string name) { order.push_back(name); });
    Down({360, 640});
    Up({360, 640});
    // Removed in each pass, because the handler refers to a vector that lives only for this pass.
    ButtonScale::OnClickButtonCallback.Remove(id);
    EXPECT_EQ(order, (std::vector<std::string>{"click", c.muted ? "Muted" : "Loud"})) << c.muted;
    EXPECT_EQ(sounds, c.sounds) << c.muted;
    // Both buttons are placed at the same spot. The first has to be gone at once, or it would
    // still lie under the pointer in the second case.
    engine::DestroyImmediate(button->gameObject());
  }
}

TEST_F(ButtonTest, NonInteractableButtonTakesNoPressOrClick) {
  ButtonScale* button = MakeButton("Locked");
  button->SetInteractable(false);
  int downs = 0, clicks = 0;
  button->OnPointerDownCallback.Add([&] { ++downs; });
  auto id = ButtonScale::OnClickButtonCallback.Add([&](std::string) { ++clicks; });
  Down({360, 640});
  Up({360, 640});
  ButtonScale::OnClickButtonCallback.Remove(id);
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(sounds, 0);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, ButtonTurnedOffWhileHeldReturnsToFullSize) {
  ButtonScale* button = MakeButton("Jump");
  Down({360, 640});
  engine->RunFrames(20);
  ASSERT_LT(button->transform()->localScale().x, 0.91f);
  // The finger is still down here and no release follows, so the button must drop the press and
  // grow back without one.
  button->SetInteractable(false);
  engine->RunFrames(20);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_NEAR(button->transform()->localScale().x, 1.0f, 1e-4f);

  // Disabling the component clears the press as well.
  button->SetInteractable(true);
  // The finger has been down since the start. It is lifted first so that the next Down counts as a
  // new press.
  Up({360, 640});
  Down({360, 640});
  ASSERT_TRUE(button->IsPressed());
  // No frame runs before the check, so disabling has to clear the press at once and not on a later
  // update.
  button->SetEnabled(false);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, ColourTintScalesTheTargetGraphicInstead) {
  engine::RectTransform* frame = Rect("Frame", {360, 640}, {200, 100});
  engine::RectTransform* face = Rect("Face", {0, 0}, {200, 100});
  // Rect parents everything to the canvas, so the face is moved under the frame afterwards and its
  // anchors and position are set again. Anchored at the frame's middle, it covers the frame
  // exactly and can shrink while the frame keeps its size.
  face->transform()->SetParent(frame->transform(), false);
  face->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  face->SetAnchoredPosition({0, 0});
  auto* image = face->gameObject()->AddComponent<engine::Image>();
  auto* button = frame->gameObject()->AddComponent<ButtonScale>();
  button->SetTargetGraphic(image);
  button->transition = engine::Selectable::Transition::ColorTint;
  Down({360, 640});
  engine->RunFrames(20);
  EXPECT_NEAR(face->transform()->localScale().x, 0.9f, 1e-4f);
  // The frame carries the button but must stay at 1. If it shrank too, the face would be scaled
  // twice on screen.
  EXPECT_FLOAT_EQ(frame->transform()->localScale().x, 1.0f);
}

TEST_F(ButtonTest, ToggleClickedTwiceReturnsToItsFirstState) {
  ButtonScale* button = MakeButton("Sound");
  engine::GameObject* go = button->gameObject();
  auto* icon = Rect("Icon", {0, 0}, {10, 10})->gameObject()->AddComponent<engine::Image>();
  auto* title = Rect("Title", {0, 0}, {100, 40})->gameObject()->AddComponent<engine::Text>();
  // The two sprites differ in size, so the icon's size later shows which one was applied: 64 for
  // on, 32 for off.
  auto on = engine::SpriteFactory::Circle(64);
  auto off = engine::SpriteFactory::Circle(32);
  // Built outside the object so that its configuration is in place before it is added and its
  // hooks can run.
  auto toggle = std::make_unique<ToggleButton>();
  ToggleConfigs config;
  config.MainImage = icon;
  config.SetNativeSize = true;
  config.ActiveSprite = on;
  config.DisableSprite = off;
  config.TitleText = title;
  config.ActiveTitle = "ON";
  config.DisableTitle = "OFF";
  toggle->configs.push_back(config);
  // Taken before the move below, which leaves the unique_ptr empty while the component lives on in
  // the object.
  ToggleButton* t = toggle.get();
  go->AddComponent(std::move(toggle), engine::HookMaskOf<ToggleButton>());

  std::vector<bool> states;
  std::vector<std::string> names;
  t->OnToggle.Add([&](bool v) { states.push_back(v); });
  auto id = ToggleButton::OnToggleCallback.Add([&](std::string name, bool) { names.push_back(name); });
  t->SetUp(true);
  EXPECT_TRUE(states.empty()) << "SetUp raises nothing";
  EXPECT_EQ(icon->sprite(), on);
  EXPECT_EQ(title->text(), "ON");
  EXPECT_EQ(icon->rectTransform()->sizeDelta(), Vector2(64, 64)) << "at the sprite's size";

  // The toggle is not called directly. A click on the button has to reach the toggle on the same
  // object, switch it and refresh the icon and title.
  button->Click();
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(icon->sprite(), off);
  EXPECT_EQ(title->text(), "OFF");
  EXPECT_EQ(icon->rectTransform()->sizeDelta(), Vector2(32, 32));
  button->Click();
  ToggleButton::OnToggleCallback.Remove(id);
  EXPECT_TRUE(t->IsActive());
  // Listeners get the state after the switch: the first click turns the toggle off, the second on
  // again. The initial SetUp adds no entry.
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
  EXPECT_EQ(names, (std::vector<std::string>{"Sound", "Sound"}));
  EXPECT_EQ(title->text(), "ON");
}

}  // namespace button_test

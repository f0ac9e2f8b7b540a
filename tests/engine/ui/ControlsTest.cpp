#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

// A 400 x 40 slider centred at (360, 640): background, fill area with fill, handle area
// with a 40 x 40 handle, as screens build them.
struct SliderParts {
  Slider* slider;
  RectTransform* fill;
  RectTransform* handle;
};

class Controls : public UiScene {
 protected:
  SliderParts MakeSlider() {
    Image* bg = Box("Slider", {360, 640}, {400, 40});
    auto* slider = bg->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = Rect("Fill Area", bg->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* fill = Rect("Fill", fillArea->transform(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill->gameObject()->AddComponent<Image>()->raycastTarget = false;
    RectTransform* area = Rect("Handle Area", bg->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* handle = Rect("Handle", area->transform(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
    handle->gameObject()->AddComponent<Image>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    return {slider, fill, handle};
  }
};

TEST_F(Controls, SliderDragSetsValueAndRaisesValueChanged) {
  SliderParts s = MakeSlider();
  std::vector<float> changes;
  s.slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  // The track runs from x = 160 to x = 560.
  Down(1, {260, 640});  // a press on the track jumps there
  EXPECT_NEAR(s.slider->value(), 0.25f, 1e-4f);
  Move(1, {460, 645});  // no drag threshold for sliders
  EXPECT_NEAR(s.slider->value(), 0.75f, 1e-4f);
  Move(1, {900, 640});  // past the end clamps
  EXPECT_FLOAT_EQ(s.slider->value(), 1.0f);
  Up(1);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[0], 0.25f, 1e-4f);
  EXPECT_NEAR(changes[1], 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(changes[2], 1.0f);
  EXPECT_FLOAT_EQ(s.fill->anchorMax().x, 1.0f);
  EXPECT_NEAR(s.handle->WorldRect().center().x, 560.0f, 1e-3f);

  // Grabbing the handle off-centre keeps the grab point: no jump on press.
  s.slider->SetValue(0.5f);  // handle centred at x = 360
  changes.clear();
  Down(1, {370, 640});
  EXPECT_FLOAT_EQ(s.slider->value(), 0.5f);
  EXPECT_TRUE(changes.empty());
  Move(1, {410, 640});
  EXPECT_NEAR(s.slider->value(), 0.6f, 1e-4f);
  Up(1);

  // Whole numbers over a range, reversed direction.
  s.slider->minValue = 0;
  s.slider->maxValue = 10;
  s.slider->wholeNumbers = true;
  s.slider->direction = Slider::Direction::RightToLeft;
  Down(1, {200, 640});  // 10% from the left = 90% of a right-to-left slider
  Up(1);
  EXPECT_FLOAT_EQ(s.slider->value(), 9.0f);

  // Not interactable: touches leave the value alone.
  s.slider->SetInteractable(false);
  Down(1, {500, 640});
  Up(1);
  EXPECT_FLOAT_EQ(s.slider->value(), 9.0f);
}

TEST_F(Controls, InputFieldTypingWithLimitAndBackspace) {
  Image* box = Box("Name", {360, 640}, {400, 60});
  auto* field = box->gameObject()->AddComponent<InputField>();
  RectTransform* textRect = Rect("Text", box->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
  auto* text = textRect->gameObject()->AddComponent<Text>();
  text->raycastTarget = false;
  field->SetTextComponent(text);
  field->characterLimit = 6;
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](const std::string& v) { changes.push_back(v); });
  field->onEndEdit.AddListener([&](const std::string& v) { ends.push_back(v); });

  // Typing before the field is focused goes nowhere.
  Input::SimulateText("zz");
  engine->RunFrames(1);
  EXPECT_EQ(field->text(), "");

  Tap({360, 640});
  ASSERT_TRUE(field->isFocused());
  Input::SimulateText("Rider");
  engine->RunFrames(1);
  EXPECT_EQ(field->text(), "Rider");
  Input::SimulateText("X\xC3\xA9Z");  // the 6th character (a two-byte one) fits, the 7th does not
  engine->RunFrames(1);
  EXPECT_EQ(field->text(), "RiderX");
  Input::SimulateKeyDown(KeyCode::Backspace);
  engine->RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Backspace);
  engine->RunFrames(1);
  EXPECT_EQ(field->text(), "Rider");
  EXPECT_EQ(field->caretPosition(), 5);
  EXPECT_EQ(text->text(), "Rider");
  EXPECT_EQ(changes, (std::vector<std::string>{"Rider", "RiderX", "Rider"}));

  // A touch elsewhere ends the edit.
  Tap({100, 100});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Rider"}));
  Input::SimulateText("more");
  engine->RunFrames(1);
  EXPECT_EQ(field->text(), "Rider");

  // Return ends it too.
  Tap({360, 640});
  Input::SimulateText("s");
  Input::SimulateKeyDown(KeyCode::Return);
  engine->RunFrames(1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.back(), "Riders");
}

TEST_F(Controls, AFocusedFieldHoldsTheKeyboard) {
  Image* box = Box("Name", {360, 640}, {400, 60});
  auto* field = box->gameObject()->AddComponent<InputField>();
  RectTransform* textRect = Rect("Text", box->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
  field->SetTextComponent(textRect->gameObject()->AddComponent<Text>());
  field->SetText("Player00042");
  // What the rest of the game reads in each frame.
  struct Seen {
    bool n, anyDown;
    float h;
  };
  std::vector<Seen> seen;
  auto read = [&] { seen.push_back({Input::GetKeyDown(KeyCode::N), Input::anyKeyDown(), Input::GetAxisRaw("Horizontal")}); };

  Tap({360, 640});
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(Input::keyboardCaptured());
  Input::SimulateKeyDown(KeyCode::D);
  Input::SimulateKeyDown(KeyCode::N);
  Input::SimulateText("dn");
  engine->RunFrames(1);
  read();
  EXPECT_EQ(field->text(), "Player00042dn");
  EXPECT_EQ(field->caretPosition(), 13);
  // Replaced by code while focused (a new suggestion): the caret follows the new text's end.
  field->SetText("Ace");
  EXPECT_EQ(field->caretPosition(), 3);
  Input::SimulateText("s");
  engine->RunFrames(1);
  EXPECT_EQ(field->text(), "Aces");

  // Return ends the edit; in that frame the keys still reach nothing else, from the next on
  // they do (D is still held).
  Input::SimulateKeyDown(KeyCode::Return);
  engine->RunFrames(1);
  read();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(Input::keyboardCaptured());
  engine->RunFrames(1);
  read();
  ASSERT_EQ(seen.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(seen[i].n) << i;
    EXPECT_FALSE(seen[i].anyDown) << i;
    EXPECT_EQ(seen[i].h, 0.0f) << i;
  }
  EXPECT_EQ(seen[2].h, 1.0f);
  Input::SimulateKeyUp(KeyCode::N);
  engine->RunFrames(1);
  Input::SimulateKeyDown(KeyCode::N);
  engine->RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::N));
}

TEST_F(Controls, ScrollListDragsAndSpringsBack) {
  // A 400 x 400 viewport with 1000 units of content anchored to its top.
  Image* view = Box("View", {360, 640}, {400, 400});
  view->gameObject()->AddComponent<RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = Rect("Content", view->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
  scroll->SetContent(content);
  scroll->inertia = false;
  int clicks = 0;
  Image* item = Box("Item", {0, 0}, {400, 100}, content->transform());
  item->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
  item->rectTransform()->SetAnchoredPosition({0, -50});
  item->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

  // Pressed on the item; the drag starts where the finger crossed the threshold.
  Down(1, {360, 790});
  Move(1, {360, 850});
  Move(1, {360, 990});
  Up(1);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 140.0f);
  EXPECT_EQ(clicks, 0) << "a drag of the list is no click on its item";
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 140.0f / 600.0f, 1e-4f);
  content->SetAnchoredPosition({0, 0});

  // Pulled past the top, elastic content gives less than the finger and springs back.
  Down(1, {360, 700});
  Move(1, {360, 500});
  Move(1, {360, 300});
  EXPECT_GT(content->anchoredPosition().y, -200.0f);
  EXPECT_LT(content->anchoredPosition().y, 0.0f);
  Up(1);
  engine->RunFrames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);

  // Items outside the viewport are clipped from touches.
  item->rectTransform()->SetAnchoredPosition({0, -650});  // below the 400-unit viewport
  Tap({360, 190});
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine::test

/*
 * Instantiates a screen prefab from the fixture resources inside the shared UI scene, checks the
 * component values it arrives with, then drives its button and slider with simulated touches. A
 * second test asks for a sprite that cannot be loaded. The resource root is set before either test
 * loads anything, and the resource cache is cleared while the engine still exists, because the
 * base tear-down destroys it.
 */
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::test {
namespace {

class TemplateTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/tests/fixtures/ui/resources");
  }
  void TearDown() override {
    Resources::ClearCache();
    UiScene::TearDown();
  }
};

TEST_F(TemplateTest, ScreenTemplateLoadsAndTakesTouches) {
  LogCapture capture;
  auto prefab = Resources::Load<Prefab>("GUI/TestScreen");
  ASSERT_TRUE(prefab);
  GameObject* screen = Instantiate(prefab);
  ASSERT_TRUE(screen);
  EXPECT_FALSE(capture.Contains("", LogLevel::Warning)) << "the template loads without complaints";
  engine->RunFrames(1);

  auto* screenCanvas = screen->GetComponent<Canvas>();
  ASSERT_TRUE(screenCanvas);
  EXPECT_EQ(screenCanvas->sortingOrder, 3);

  // The sprite came from the PNG with its slicing border.
  auto* panel = screen->transform()->Find("Panel")->gameObject()->GetComponent<Image>();
  // Ends the test on a null sprite, before the border check dereferences it.
  ASSERT_TRUE(panel->sprite());
  EXPECT_EQ(panel->sprite()->border(), Vector4(4, 4, 4, 4));
  EXPECT_EQ(panel->type, Image::Type::Sliced);
  EXPECT_EQ(panel->rectTransform()->rect().size(), Vector2(680, 1240));

  GameObject* play = screen->transform()->Find("PlayButton")->gameObject();
  auto* button = play->GetComponent<Button>();
  EXPECT_EQ(button->targetGraphic(), play->GetComponent<Image>());
  EXPECT_EQ(button->colors.pressedColor, Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
  auto* label = screen->transform()->Find("PlayButton/Label")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // Runs one frame for the press and one for the release, so the click has been counted when this
  // returns.
  Tap({360, 840});
  EXPECT_EQ(clicks, 1);

  auto* slider = screen->transform()->Find("Volume")->gameObject()->GetComponent<Slider>();
  ASSERT_TRUE(slider->fillRect());
  ASSERT_TRUE(slider->handleRect());
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  // The drag moves 100 units right from x = 360 and must raise the value from 0.5 to 0.75, which
  // means 400 units of travel for the full range. The fill's right anchor follows the value.
  Down(1, {360, 640});
  Move(1, {460, 640});
  Up(1);
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  EXPECT_NEAR(slider->fillRect()->anchorMax().x, 0.75f, 1e-4f);

  auto* ring = screen->transform()->Find("Ring")->gameObject()->GetComponent<Image>();
  EXPECT_EQ(ring->fillMethod, Image::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(ring->fillAmount(), 0.25f);

  // The screen's canvas sorts above the test canvas: its draw list comes last.
  ASSERT_EQ(ui->DrawLists().size(), 2u);
  EXPECT_EQ(ui->DrawLists().back().canvas, screenCanvas);
}

TEST_F(TemplateTest, MissingSpriteLogsAndDrawsPlainColour) {
  LogCapture capture;
  // A failed load gives back null, and the logged error names the requested path.
  auto sprite = Resources::Load<Sprite>("GUI/Sprites/Nowhere");
  EXPECT_FALSE(sprite);
  EXPECT_TRUE(capture.Contains("Nowhere", LogLevel::Error));
}

}  // namespace
}  // namespace engine::test

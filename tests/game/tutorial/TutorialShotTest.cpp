// Pictures of the tutorial overlays for checking them by eye: the click tutorial over a
// button, the moving hand with a speech bubble, and the help panel. Skipped unless
// BP_SHOT_DIR names a folder; then, under a display, it writes Tutorial_*.png there:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/tests/game/game_tests --gtest_filter='TutorialShot*'   (one command line)
#include <gtest/gtest.h>

#include "tests/engine/render/ShotSupport.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/tutorial/ClickTutorial.h"
#include "game/tutorial/Speech.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;

// Renders the tutorial overlays over a mock screen built in code and saves a PNG at three points,
// checking that the overlays load and the pictures are written, not how they look. PlayScreen
// builds the backdrop through Rect and hands back the button the click tutorial points at. The
// test then shows the overlays in turn within one engine, so whatever an earlier step leaves open
// is still there for the later pictures.
class TutorialShot : public game_data_test::DataFixture {
 protected:
  // Both anchors sit on the parent's lower left corner, so center counts from there and size is
  // the full size; with stretched anchors it would add to the parent's size.
  engine::RectTransform* Rect(const char* name, engine::Transform* parent, Vector2 center, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchors(Vector2::zero(), Vector2::zero());
    rt->SetAnchoredPosition(center);
    rt->SetSizeDelta(size);
    return rt;
  }
  // A stand-in play screen: sky, ground and a row of buttons.
  engine::Button* PlayScreen(engine::Canvas* canvas) {
    auto* sky = Rect("Sky", canvas->transform(), {360, 640}, {720, 1280})->gameObject()->AddComponent<engine::Image>();
    sky->SetColor(engine::Color(0.45f, 0.68f, 0.9f, 1));
    auto* ground = Rect("Ground", canvas->transform(), {360, 250}, {720, 500})->gameObject()->AddComponent<engine::Image>();
    ground->SetColor(engine::Color(0.35f, 0.6f, 0.3f, 1));
    engine::Button* shop = nullptr;
    const char* labels[] = {"SHOP", "SKINS", "JUMP"};
    for (int i = 0; i < 3; ++i) {
      // The centres fall at 130, 360 and 590, which for buttons 200 wide leaves 30 between
      // neighbours and at both screen edges.
      engine::RectTransform* rt = Rect(labels[i], canvas->transform(), {130.0f + 230.0f * i, 1150}, {200, 90});
      rt->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.2f, 0.5f, 0.85f, 1));
      auto* button = rt->gameObject()->AddComponent<engine::Button>();
      if (i == 0) shop = button;
      auto* label = Rect("Label", rt->transform(), {100, 45}, {200, 90})->gameObject()->AddComponent<engine::Text>();
      label->SetText(labels[i]);
      label->fontSize = 36;
      label->bold = true;
      label->alignment = engine::TextAnchor::MiddleCenter;
      label->raycastTarget = false;
    }
    return shop;
  }
};

TEST_F(TutorialShot, Overlays) {
  std::string dir;
  // Skipping has to come first, so that an ordinary run ends before a window is asked for.
  BP_SHOT_DIR_OR_SKIP(dir);
  engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
  ClickTutorialLauncher::Reset();
  {
    // The inner block ends the engine's life before the last Reset, so the launcher is cleared
    // after the scene is gone.
    engine::EngineConfig config;
    config.headless = false;
    engine::Engine eng(config);
    engine::RenderSystem* renderer = bptest::AddWindowRenderer(eng);
    ASSERT_NE(renderer, nullptr) << "no window: run under xvfb-run";
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<engine::RectTransform>();
    c->AddComponent<engine::CanvasScaler>();
    auto* canvas = c->AddComponent<engine::Canvas>();
    engine::Button* shop = PlayScreen(canvas);
    for (int i = 0; i < 2; ++i) eng.Frame();

    ASSERT_NE(ClickTutorialLauncher::ShowClickTutorial(canvas, shop, nullptr), nullptr);
    for (int i = 0; i < 20; ++i) eng.Frame();
    ASSERT_TRUE(renderer->SaveScreenshot(dir + "/Tutorial_Click.png"));
    // Pressing the target closes the click tutorial and gives back its pause. Left open, its shade
    // would cover the later pictures and game time would stay at zero for the hand and the speech.
    shop->Press();

    auto load = [&](const char* path) {
      auto prefab = engine::Resources::Load<engine::Prefab>(path);
      return prefab ? engine::Instantiate(prefab, canvas->transform()) : nullptr;
    };
    // The hand and the help panel are parts of the play screen's template.
    auto playScreenPart = [&](const char* name) -> GameObject* {
      // The name must be that of a direct child: the loop below compares direct children with the
      // part, so a nested part would have its own parent switched off. A missing template or part
      // comes back as null for the ASSERT at the call.
      auto prefab = engine::Resources::Load<engine::Prefab>("GUI/PlayGUIB");
      if (!prefab) return nullptr;
      GameObject* screen = engine::Instantiate(prefab);
      engine::Transform* part = screen->transform()->Find(name);
      if (!part) return nullptr;
      // Only that part of the screen, over the stand-in.
      for (int i = 0; i < screen->transform()->childCount(); ++i)
        screen->transform()->GetChild(i)->gameObject()->SetActive(screen->transform()->GetChild(i) == part);
      screen->SetActive(true);
      return part->gameObject();
    };
    GameObject* hand = playScreenPart("MovingHand");
    GameObject* bubble = load("Prefabs/Tutorial/Speech");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(bubble, nullptr);
    // The underscore is shown as a line break, and the colour tag takes no typing time of its own.
    bubble->GetComponent<Speech>()->StartConversation(
        {"Drag in the <color=#E08A00>lower left</color>_to ride and steer!"}, nullptr);
    for (int i = 0; i < 70; ++i) eng.Frame();
    ASSERT_TRUE(renderer->SaveScreenshot(dir + "/Tutorial_HandSpeech.png"));

    // The panel hides itself once its closing is stored in the preferences, so this picture needs
    // a state where ShowTutorial is not yet set.
    ASSERT_NE(playScreenPart("HelpPanel"), nullptr);
    for (int i = 0; i < 2; ++i) eng.Frame();
    ASSERT_TRUE(renderer->SaveScreenshot(dir + "/Tutorial_Help.png"));
  }
  ClickTutorialLauncher::Reset();
}

}  // namespace
}  // namespace game

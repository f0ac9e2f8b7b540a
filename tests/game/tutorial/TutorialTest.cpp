// The tutorials, headless on a 720 x 1280 canvas with real touches through the event
// system; the overlays are the game's own templates (the hand and the help panel are parts
// of the play screen's).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/rider/ControlPositionJoyStick.h"
#include "game/tutorial/ClickTutorial.h"
#include "game/tutorial/MovingTutorialB.h"
#include "game/tutorial/Speech.h"
#include "game/tutorial/TutorialHoleController.h"
#include "game/tutorial/TutorialManagerB.h"
#include "orvextension/gui/OrvEManager.h"
#include "tests/game/data/DataTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using OrvExtension::OrvEManager;

// Runs the tutorial overlays without a window and checks what a player's touches do to them. SetUp
// builds an engine with input, a canvas and an event system; a test then spawns an overlay from
// its template, moves it on with Tap, a direct press or an input event, and advances the clock
// with RunFrames. The checks read the overlay itself as well as state that outlasts it: the
// launcher, the pause count, the time scale and the stored preferences. The typing rules need no
// scene and are tested as plain text functions.
class Tutorials : public game_data_test::DataFixture {
 protected:
  // The order matters: the launcher is cleared before a new scene exists, and the engine comes
  // before the UI system and the objects, whose creation calls take no engine and so need one
  // already running.
  void SetUp() override {
    DataFixture::SetUp();
    engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/assets/resources");
    ClickTutorialLauncher::Reset();
    eng = std::make_unique<engine::Engine>();
    eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
    // At this size touch points and canvas positions coincide, so a test can tap a button at the
    // coordinates where it placed it.
    engine::UISystem::Ensure()->SetScreenSize(Vector2(720, 1280));
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<engine::RectTransform>();
    c->AddComponent<engine::CanvasScaler>();
    canvas = c->AddComponent<engine::Canvas>();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  void TearDown() override {
    eng.reset();
    ClickTutorialLauncher::Reset();
    // The click tutorial test ends with a pause still held and the scale at 0; without this line
    // the next test could start with game time stopped.
    engine::Time::SetTimeScale(1);
    DataFixture::TearDown();
  }

  // ASSERT cannot be used in a function that returns a value, so a missing template is recorded
  // here and returned as null for the caller's own ASSERT.
  GameObject* Spawn(const std::string& path) {
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    EXPECT_NE(prefab, nullptr) << path;
    return prefab ? engine::Instantiate(prefab, canvas->transform()) : nullptr;
  }
  // A tutorial of the shipped play screen, which carries them: a fresh copy of the screen,
  // shown, and its part of that name.
  GameObject* PlayScreenPart(const std::string& name) {
    auto prefab = engine::Resources::Load<engine::Prefab>("GUI/PlayGUIB");
    EXPECT_NE(prefab, nullptr);
    if (!prefab) return nullptr;
    GameObject* screen = engine::Instantiate(prefab);
    // The screen is switched on before the lookup, so a part that hides itself when enabled has
    // already done so when it is returned. The second help panel below depends on that.
    screen->SetActive(true);
    engine::Transform* part = screen->transform()->Find(name);
    EXPECT_NE(part, nullptr) << "the play screen has no " << name;
    return part ? part->gameObject() : nullptr;
  }
  // The listener keeps the clicks pointer, so the counter must outlive the last press. It is also
  // the one listener a button starts with, which the click tutorial test counts on.
  engine::Button* MakeButton(const char* name, Vector2 center, Vector2 size, int* clicks) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchors(Vector2::zero(), Vector2::zero());
    rt->SetAnchoredPosition(center);
    rt->SetSizeDelta(size);
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }
  // Press and release get a frame each, so the event system sees both as separate steps. The click
  // has been handled when Tap returns, and callers can check its result at once.
  void Tap(Vector2 p) {
    engine::Input::SimulateTouchBegan(1, p);
    eng->RunFrames(1);
    engine::Input::SimulateTouchEnded(1);
    eng->RunFrames(1);
  }
  static Vector2 Center(GameObject* go) {
    return go->GetComponent<engine::RectTransform>()->WorldRect().center();
  }

  std::unique_ptr<engine::Engine> eng;
  engine::Canvas* canvas = nullptr;
};

TEST_F(Tutorials, MovingHandTracesItsPathUntilTheFirstRealMove) {
  GameObject* go = PlayScreenPart("MovingHand");
  ASSERT_NE(go, nullptr);
  auto* tutorial = go->GetComponent<MovingTutorialB>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_EQ(tutorial->paths.size(), 6u);
  for (const auto& p : tutorial->paths) ASSERT_TRUE(p.alive());
  engine::Transform* hand = tutorial->hand.get();
  ASSERT_NE(hand, nullptr);
  const Vector3 start = tutorial->paths.front()->localPosition();
  const Vector3 top = tutorial->paths[1]->localPosition();
  // If the points lay close together, the distance checks below would say nothing about movement.
  ASSERT_GT(Vector3::Distance(start, top), 50.0f) << "the template's points should be laid out apart";

  // Away from the start mid-trace, back on it after each full trace.
  float farthest = 0;
  // One pass of the loop is one frame at 60 a second, so it covers a single full trace; a time of
  // 2 would give 120 frames. The largest distance is kept because the hand is back near the start
  // when the loop ends.
  for (int i = 0; i < static_cast<int>(tutorial->time * 60); ++i) {
    eng->RunFrames(1);
    farthest = std::max(farthest, Vector3::Distance(hand->localPosition(), start));
  }
  EXPECT_GT(farthest, 80.0f);
  eng->RunFrames(static_cast<int>(tutorial->time * 60));
  // The cast drops any part of a frame, so the hand may be slightly off the start; 12 units allow
  // for that.
  EXPECT_LT(Vector3::Distance(hand->localPosition(), start), 12.0f);

  struct Case {
    Vector2 input;
    bool hides;
  };
  // Tiny input of about 0.007 in length leaves the hand showing, while 0.02 straight down hides
  // it, so a negative direction counts too. The hiding case is last because all three share one
  // hand.
  for (Case c : {Case{{0.005f, 0.005f}, false}, Case{{0.0f, 0.0f}, false}, Case{{0.0f, -0.02f}, true}}) {
    ControlPositionJoyStick::OnChangeMoveInput.Invoke(c.input);
    EXPECT_EQ(go->activeSelf(), !c.hides) << c.input.x << ", " << c.input.y;
  }
}

TEST_F(Tutorials, HelpPanelShowsUntilClosedOnceAndRemembersIt) {
  GameObject* panel = PlayScreenPart("HelpPanel");
  ASSERT_NE(panel, nullptr);
  eng->RunFrames(1);
  EXPECT_TRUE(panel->activeSelf());
  auto* manager = panel->GetComponent<TutorialManagerB>();
  ASSERT_NE(manager, nullptr);
  // Still false with the panel on screen: it tells whether the panel was dealt with before, not
  // whether it is visible.
  EXPECT_FALSE(manager->isShowed());
  // A tap on the card is not a close; its button is.
  Tap({360, 760});
  EXPECT_TRUE(panel->activeSelf());
  Tap(Center(manager->closeButton->gameObject()));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ShowTutorial", 0), 1);

  // The next start: the panel hides itself as soon as it is enabled.
  GameObject* again = PlayScreenPart("HelpPanel");
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->activeSelf());
  // No frame runs between switching it on and the check, so the panel must hide within SetActive
  // itself.
  again->SetActive(true);
  EXPECT_FALSE(again->activeSelf());
}

TEST_F(Tutorials, ClickTutorialPausesUntilItsButtonIsPressed) {
  int clicks = 0, finished = 0, other = 0;
  // Shop spans 420 to 620 by 255 to 345, well away from Other, so a tap on Other's centre is sure
  // to land outside the hole.
  engine::Button* button = MakeButton("Shop", {520, 300}, {200, 90}, &clicks);
  MakeButton("Other", {150, 1000}, {200, 90}, &other);
  eng->RunFrames(1);
  ClickTutorial* tutorial = ClickTutorialLauncher::ShowClickTutorial(canvas, button, [&] { ++finished; });
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->CurrentButton(), button);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(OrvEManager::Ins()->NumPaused(), 1);
  // A second one while it shows is ignored and takes no pause.
  EXPECT_EQ(ClickTutorialLauncher::ShowClickTutorial(canvas, button, [&] { ++finished; }), nullptr);
  EXPECT_EQ(OrvEManager::Ins()->NumPaused(), 1);

  // The overlay must place its mask even though the time scale is 0 during this frame.
  eng->RunFrames(1);
  const engine::Rect hole = tutorial->mask->WorldRect();
  const engine::Rect target = button->GetComponent<engine::RectTransform>()->WorldRect();
  EXPECT_NEAR(hole.center().x, target.center().x, 0.5f);
  EXPECT_NEAR(hole.center().y, target.center().y, 0.5f);
  EXPECT_NEAR(hole.width, target.width, 0.5f);
  EXPECT_NEAR(hole.height, target.height, 0.5f);

  // The shade takes touches elsewhere; the hole lets the press through to the button.
  Tap({150, 1000});
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(ClickTutorialLauncher::IsShowing());
  // A single tap must do both jobs: reach the button's own listener and finish the tutorial.
  Tap({520, 300});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(ClickTutorialLauncher::IsShowing());
  EXPECT_EQ(OrvEManager::Ins()->NumPaused(), 0);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // The overlay goes back to the pool instead of being destroyed, which is why the old pointer can
  // still be read here.
  EXPECT_TRUE(tutorial->IsInPool());
  EXPECT_FALSE(tutorial->gameObject()->activeSelf());
  // The remaining listener is the test's own. Had the tutorial left its listener behind, the next
  // tap would raise finished to 2.
  EXPECT_EQ(button->onClick.ListenerCount(), 1u);
  Tap({520, 300});
  EXPECT_EQ(finished, 1);

  // The pooled overlay comes back; a pause held by someone else outlives it.
  OrvEManager::Ins()->Pause();
  ClickTutorial* again = ClickTutorialLauncher::ShowClickTutorial(canvas, button, nullptr);
  EXPECT_EQ(again, tutorial);
  // The count goes from 1 for the outside pause to 2 with the overlay, then back to 1 after the
  // tap, so time stays stopped.
  EXPECT_EQ(OrvEManager::Ins()->NumPaused(), 2);
  Tap({520, 300});
  EXPECT_EQ(OrvEManager::Ins()->NumPaused(), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(Tutorials, TouchHoleLetsTouchesThroughOnlyInsideWhileOn) {
  GameObject* go = GameObject::Create("Hole");
  go->transform()->SetParent(canvas->transform(), false);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchors(Vector2::zero(), Vector2::zero());
  rt->SetAnchoredPosition({200, 200});
  rt->SetSizeDelta({100, 100});
  auto* hole = go->AddComponent<TutorialHoleController>();
  eng->RunFrames(1);
  struct Case {
    Vector2 at;
    // taken is true when the overlay keeps the touch and false when it lets it through to what
    // lies below.
    bool enabled, taken, inZone;
  };
  for (Case c : {Case{{200, 200}, true, false, true}, Case{{400, 400}, true, true, false},
                 Case{{240, 160}, true, false, true}, Case{{200, 200}, false, true, false}}) {
    hole->SetEnabled(c.enabled);
    // The flag is static, so it is cleared before each case; otherwise a true from the case before
    // could pass for this one's result.
    TutorialHoleController::IsInTutorialZone = false;
    EXPECT_EQ(hole->IsRaycastLocationValid(c.at, nullptr), c.taken) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(TutorialHoleController::IsInTutorialZone, c.inZone) << c.at.x << ", " << c.at.y;
  }
}

TEST(SpeechText, TypingKeepsTagsWholeAndCountsCharacters) {
  struct Case {
    std::string line;
    int count;
    std::string typed;
  };
  // The count covers visible characters, not bytes or tags: a count of 3 takes a, b and c, then
  // closes the open colour tag. The two bytes of an accented letter count as one, a < that opens
  // no tag counts as text, and a count past the end gives the whole line.
  const std::vector<Case> cases = {
      {"Hello", 2, "He"},
      {"ab<color=#FF0000>cd</color>e", 3, "ab<color=#FF0000>c</color>"},
      {"<color=#FF0000>Go</color>", 0, "<color=#FF0000></color>"},
      {"caf\xC3\xA9!", 4, "caf\xC3\xA9"},
      {"1 < 2", 3, "1 <"},
      {"Hi", 9, "Hi"},
  };
  for (const Case& c : cases) EXPECT_EQ(Speech::TypedText(c.line, c.count), c.typed) << c.line;
  EXPECT_EQ(Speech::VisibleLength("ab<color=#FF0000>cd</color>e"), 5);
  EXPECT_EQ(Speech::VisibleLength("caf\xC3\xA9"), 4);
}

TEST_F(Tutorials, SpeechTypesTapsThroughAndAdvancesByItselfOnGameTime) {
  GameObject* bubble = Spawn("Prefabs/Tutorial/Speech");
  ASSERT_NE(bubble, nullptr);
  auto* speech = bubble->GetComponent<Speech>();
  ASSERT_NE(speech, nullptr);
  ASSERT_TRUE(speech->speechText.alive());
  // At 0.05 s a character, the 7 characters of the first line take 0.35 s, or 21 frames.
  speech->timeDoText = 0.05f;
  speech->maxTimeWait = 1.0f;
  int finished = 0;
  speech->StartConversation({"Hold_on", "<color=#FFB833>Go</color>!"}, [&] { ++finished; });
  EXPECT_TRUE(bubble->activeSelf());
  const auto text = [&] { return speech->speechText->text(); };

  eng->RunFrames(9);  // 0.15 s of 0.35 s
  EXPECT_TRUE(speech->IsTexting());
  EXPECT_FALSE(text().empty());
  EXPECT_LT(text().size(), std::string("Hold\non").size());
  // A press during typing completes the line and stays on it; a second press is needed to move on.
  speech->mainButton->Press();
  EXPECT_EQ(text(), "Hold\non");
  EXPECT_FALSE(speech->IsTexting());
  speech->mainButton->Press();
  EXPECT_EQ(speech->ConversationIndex(), 1);
  EXPECT_TRUE(speech->IsTexting());

  // Typed out, then it waits maxTimeWait of game time; a pause holds it.
  eng->RunFrames(12);
  EXPECT_EQ(text(), "<color=#FFB833>Go</color>!");
  EXPECT_FALSE(speech->IsTexting());
  engine::Time::SetTimeScale(0);
  // These 180 frames would be 3 s of game time, three times the wait, if the pause did not hold
  // it.
  eng->RunFrames(180);
  EXPECT_EQ(speech->ConversationIndex(), 1);
  EXPECT_EQ(finished, 0);
  engine::Time::SetTimeScale(1);
  // Go! takes 9 of the earlier 12 frames, so about 3 of the 60 waiting frames are already used.
  // With 54 more the wait is just short of its end, and the last 12 carry it past.
  eng->RunFrames(54);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(bubble->activeSelf());
  eng->RunFrames(12);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(bubble->activeSelf());
}

}  // namespace
}  // namespace game

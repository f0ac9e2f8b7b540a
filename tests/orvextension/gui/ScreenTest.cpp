// The screen manager and screens: creation once from templates, open / close order, close
// callbacks, popup and pause counters, missing templates, the transition curtain and the
// canvas aspect matching.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "orvextension/gui/AutoMatchCanvas.h"
#include "orvextension/gui/BaseGUI.h"
#include "orvextension/gui/GUIController.h"
#include "orvextension/gui/OrvEManager.h"
#include "orvextension/gui/TransitionGUI.h"

namespace screen_test {

using namespace OrvExtension;
using namespace OrvExtension::GUI;

// Screens of the fixture templates; they count their hooks.
struct Counts {
  // The counters are static in each screen class, so tests can read them without an instance. They
  // outlive the engine, which is why the fixture clears them before every test.
  int setUps = 0, opened = 0, closed = 0;
  // Starts at -1 so that an OnOpened that never ran can be told from one that saw a count of 0.
  int openingCountAtOpened = -1;
};

class TestPageGUI : public BaseGUI {
 public:
  ENGINE_COMPONENT(TestPageGUI)
  static inline Counts counts;
  void SetUp() override {
    BaseGUI::SetUp();
    ++counts.setUps;
  }
  void OnOpened() override { ++counts.opened; }
  // The base runs first, so closed goes up after the base class has done its own closing work.
  void OnClosed() override {
    BaseGUI::OnClosed();
    ++counts.closed;
  }
};
ORV_REGISTER_GUI(TestPageGUI)

class TestPopupGUI : public BasePopupGUI {
 public:
  ENGINE_COMPONENT(TestPopupGUI)
  static inline Counts counts;
  void OnOpened() override {
    ++counts.opened;
    // Stores the count as it stands inside the hook; by the time Open returns it has already gone
    // up.
    counts.openingCountAtOpened = OpeningCount();
  }
  void OnClosed() override {
    BasePopupGUI::OnClosed();
    ++counts.closed;
  }
};
ORV_REGISTER_GUI(TestPopupGUI)

class TestPauseGUI : public BasePauseGUI {
 public:
  ENGINE_COMPONENT(TestPauseGUI)
};
ORV_REGISTER_GUI(TestPauseGUI)

class OtherPauseGUI : public BasePauseGUI {
 public:
  // The manager keeps one instance per screen class, so holding two pauses at once takes a second
  // class.
  ENGINE_COMPONENT(OtherPauseGUI)
};
ORV_REGISTER_GUI(OtherPauseGUI)

// Its template lacks the screen component; NoTemplateGUI has no template at all.
class BrokenGUI : public BaseGUI {
 public:
  ENGINE_COMPONENT(BrokenGUI)
};
ORV_REGISTER_GUI(BrokenGUI)

class NoTemplateGUI : public BaseGUI {
 public:
  ENGINE_COMPONENT(NoTemplateGUI)
};
ORV_REGISTER_GUI(NoTemplateGUI)

class ScreenTest : public ::testing::Test {
 protected:
  // The resource root is set before a test can open anything, so templates come from the fixture
  // folder. The popup count and both Counts are static and would otherwise carry over from the
  // test before.
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    engine = std::make_unique<engine::Engine>();
    engine::Time::SetTimeScale(1.0f);
    engine::Resources::SetRoot(std::string(BP_SOURCE_DIR) + "/tests/fixtures/gui/resources");
    BasePopupGUI::ResetOpeningCount();
    TestPageGUI::counts = {};
    TestPopupGUI::counts = {};
    gui = GUIController::Ins();
  }
  void TearDown() override {
    engine.reset();
    // Cleared after the engine is gone, so a template loaded in one test is not handed to the
    // next.
    engine::Resources::ClearCache();
    engine::Log::SetConsoleEnabled(true);
  }
  void Frames(int n) { engine->RunFrames(n); }

  std::unique_ptr<engine::Engine> engine;
  // Borrowed from the engine's scene, so it is not valid after TearDown resets the engine.
  GUIController* gui = nullptr;
};

TEST_F(ScreenTest, OpeningTwiceCreatesOnceAndReplaysTheShowAnimation) {
  TestPageGUI* first = gui->Open<TestPageGUI>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "TestPageGUI");
  EXPECT_EQ(first->GuiName(), "TestPageGUI");
  EXPECT_EQ(first->transform()->parent(), gui->transform()) << "screens live under the manager";
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(TestPageGUI::counts.setUps, 1) << "set up at its first activation";
  // Sixty frames are one second, enough for the page's show animation to end and call OnOpened.
  Frames(60);
  EXPECT_EQ(TestPageGUI::counts.opened, 1);
  auto* group = first->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);

  // The page is already open here. Opening it again must reuse the instance and still replay the
  // show, so OnOpened runs a second time without a close in between.
  TestPageGUI* second = gui->Open<TestPageGUI>();
  EXPECT_EQ(second, first);
  EXPECT_EQ(gui->InstantiatedGUIs().size(), 1u);
  EXPECT_EQ(gui->transform()->Children().size(), 1u);
  EXPECT_EQ(TestPageGUI::counts.setUps, 1);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "the show animation starts again from the hidden pose";
  Frames(60);
  EXPECT_EQ(TestPageGUI::counts.opened, 2);
  // By name, typed as BaseGUI, the cached one is used too.
  gui->Open("TestPageGUI");
  EXPECT_EQ(gui->InstantiatedGUIs().size(), 1u);
}

TEST_F(ScreenTest, CloseCallbackRunsOnceAtTheStartOfTheClose) {
  TestPageGUI* page = gui->Open<TestPageGUI>();
  Frames(60);
  int first = 0, second = 0;
  page->OnClose([&] { ++first; });
  // The callback checks the order from inside: the page is still active and OnClosed has not run
  // yet.
  page->OnClose([&] {
    ++second;
    EXPECT_TRUE(page->gameObject()->activeSelf()) << "runs before the hide animation";
    EXPECT_EQ(TestPageGUI::counts.closed, 0);
  });
  // No frame runs before the next checks, so the callback is called within Close, while
  // deactivation and OnClosed wait for the hide animation.
  gui->Close<TestPageGUI>();
  EXPECT_EQ(first, 0) << "a later OnClose replaces the earlier callback";
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(page->gameObject()->activeSelf()) << "still hiding";
  Frames(60);
  EXPECT_FALSE(page->gameObject()->activeSelf());
  EXPECT_EQ(TestPageGUI::counts.closed, 1);

  // A second full round without a new OnClose call: closed rises to 2 while the callback stays at
  // 1.
  gui->Open<TestPageGUI>();
  Frames(60);
  gui->Close<TestPageGUI>();
  Frames(60);
  EXPECT_EQ(second, 1) << "cleared after it ran";
  EXPECT_EQ(TestPageGUI::counts.closed, 2);
}

TEST_F(ScreenTest, CloseDuringOpenTakesOverAndOpenedNeverRuns) {
  TestPageGUI* page = gui->Open<TestPageGUI>();
  // Ten frames are a sixth of a second, so the page is still animating when the close comes.
  Frames(10);
  gui->Close<TestPageGUI>();
  // A second and a half leaves time for both animations, so an open that had survived would have
  // shown up in the count.
  Frames(90);
  EXPECT_EQ(TestPageGUI::counts.opened, 0);
  EXPECT_EQ(TestPageGUI::counts.closed, 1);
  EXPECT_FALSE(page->gameObject()->activeSelf());
  EXPECT_TRUE(page->GetComponent<engine::CanvasGroup>()->interactable) << "touches come back after animating";
}

TEST_F(ScreenTest, PopupWithoutAnimationsOpensAndClosesAtOnce) {
  TestPopupGUI* popup = gui->Open<TestPopupGUI>();
  ASSERT_NE(popup, nullptr);
  // With no animations to wait for, the whole opening runs inside Open.
  EXPECT_EQ(TestPopupGUI::counts.opened, 1) << "no frame needed";
  EXPECT_EQ(TestPopupGUI::counts.openingCountAtOpened, 0) << "OnOpened runs before the count rises";
  EXPECT_EQ(BasePopupGUI::OpeningCount(), 1);
  EXPECT_TRUE(BasePopupGUI::HasOpeningPopup());

  // The template's close button closes it.
  auto* closeButton = popup->transform()->Find("CloseButton")->gameObject()->GetComponent<engine::Button>();
  ASSERT_NE(closeButton, nullptr);
  // The button goes through the same close path, again without a frame: the popup is inactive,
  // OnClosed has run and the count is back at 0 on return.
  closeButton->Press();
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(TestPopupGUI::counts.closed, 1);
  EXPECT_EQ(BasePopupGUI::OpeningCount(), 0);
  EXPECT_FALSE(BasePopupGUI::HasOpeningPopup());
}

// Pause screens count as popups too. The popup count falls when the hide ends, whereas the pause
// itself is given back as soon as Close is called, so the game can already be running while the
// count is still 1.
TEST_F(ScreenTest, PopupCountFallsWhenTheHideAnimationEnds) {
  gui->Open<TestPauseGUI>();
  Frames(30);
  EXPECT_EQ(BasePopupGUI::OpeningCount(), 1);
  gui->Close<TestPauseGUI>();
  EXPECT_EQ(BasePopupGUI::OpeningCount(), 1) << "still hiding";
  Frames(30);
  EXPECT_EQ(BasePopupGUI::OpeningCount(), 0);
}

TEST_F(ScreenTest, TwoPauseScreensHoldTheTimeScaleUntilTheLastCloses) {
  OrvEManager* pause = OrvEManager::Ins();
  gui->Open<TestPauseGUI>();
  gui->Open<OtherPauseGUI>();
  gui->Open<TestPauseGUI>();  // a second open takes no second count
  // Three opens, but two screens: a screen that already holds its pause does not add another.
  EXPECT_EQ(pause->NumPaused(), 2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  Frames(30);  // the show animations run on real time
  // Opening it yet again replays the animation but still adds no pause, as the count of 1 after
  // the close below shows.
  EXPECT_FLOAT_EQ(gui->Open<TestPauseGUI>()->GetComponent<engine::CanvasGroup>()->alpha, 0.0f)
      << "replayed from the hidden pose";
  Frames(30);

  gui->Close<TestPauseGUI>();
  EXPECT_EQ(pause->NumPaused(), 1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  Frames(30);
  // The screen gave back its pause in the first Close. Had the second close lowered the count
  // again, it would reach 0 and restart time while the other screen is still open.
  EXPECT_FALSE(GUIController::Ins()->Close<TestPauseGUI>()->IsPausedByThis());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "closing it again gives back nothing";

  gui->Close<OtherPauseGUI>();
  EXPECT_EQ(pause->NumPaused(), 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(pause->IsPaused());
}

// Closing the last pause sets the time scale to 1; the 0.3 from before is not remembered. Code
// that slows time has to set it again after a pause.
TEST_F(ScreenTest, PauseRestoresExactlyOneAfterSlowMotion) {
  engine::Time::SetTimeScale(0.3f);
  gui->Open<TestPauseGUI>();
  gui->Close<TestPauseGUI>();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(ScreenTest, PauseScreenNeverOpenedChangesNoCountButStillHides) {
  // Neither 0 nor 1, so both a pause taken and a pause given back by mistake would show as a
  // change.
  engine::Time::SetTimeScale(0.5f);
  // Close creates the screen if it is not cached yet, so it can return an instance that was never
  // opened.
  TestPauseGUI* screen = gui->Close<TestPauseGUI>();  // created by the close
  ASSERT_NE(screen, nullptr);
  int callbacks = 0;
  screen->OnClose([&] { ++callbacks; });
  // The screen is already closing, yet closing it again runs the callback and starts the hide over
  // from full alpha.
  screen->Close();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(OrvEManager::Ins()->NumPaused(), 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_FLOAT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha, 1.0f) << "the hide animation starts visible";
  Frames(30);
  EXPECT_FLOAT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
  EXPECT_EQ(BasePopupGUI::OpeningCount(), 0) << "a popup that was not open lowers no count";
}

TEST_F(ScreenTest, HideAllClosesEveryCachedScreenWithoutLoweringOthersCounts) {
  gui->Open<TestPageGUI>();
  gui->Open<TestPopupGUI>();
  // Leaves a third screen in the cache that holds no popup count, so the count is 1, from the
  // popup alone.
  gui->Close<TestPauseGUI>();  // cached but closed
  Frames(60);
  EXPECT_EQ(BasePopupGUI::OpeningCount(), 1);
  std::vector<std::string> order;
  for (const auto& [name, screen] : gui->InstantiatedGUIs()) order.push_back(name);
  // The cache is walked in the order of creation, not by name: by name the pause screen would come
  // before the popup.
  EXPECT_EQ(order, (std::vector<std::string>{"TestPageGUI", "TestPopupGUI", "TestPauseGUI"}));

  // Three screens are closed but one was counted, so the count has to go from 1 to 0 and not
  // below.
  gui->HideAllGUI();
  Frames(60);
  for (const auto& [name, screen] : gui->InstantiatedGUIs())
    EXPECT_FALSE(screen->gameObject()->activeSelf()) << name;
  EXPECT_EQ(BasePopupGUI::OpeningCount(), 0);
}

TEST_F(ScreenTest, MissingTemplatesLogAndAnswerNothing) {
  engine::LogCapture capture;
  EXPECT_EQ(gui->Open<NoTemplateGUI>(), nullptr);
  EXPECT_TRUE(capture.Contains(
      "[GuiController] Cant find NoTemplateGUI. Please check path and prefab name to instantiate this GUI.",
      engine::LogLevel::Error));
  // Closing by an unknown name looks for a template as opening does, and logs the same error
  // instead of failing.
  gui->Close("NoSuchGUI");
  EXPECT_TRUE(capture.Contains("[GuiController] Cant find NoSuchGUI.", engine::LogLevel::Error));

  // Here a template is found and copied, but its root has no BrokenGUI, so Open returns null and
  // nothing is cached.
  EXPECT_EQ(gui->Open<BrokenGUI>(), nullptr);
  EXPECT_TRUE(capture.Contains("has no BrokenGUI on its root", engine::LogLevel::Error));
  EXPECT_TRUE(gui->InstantiatedGUIs().empty());
  // The rejected copy may stay under the manager until a frame has run, so the children are
  // checked after it.
  Frames(1);
  EXPECT_TRUE(gui->transform()->Children().empty()) << "the copy without a screen is removed";
  EXPECT_FALSE(capture.Contains("Instantiated GUI")) << "information lines are off by default";
}

TEST_F(ScreenTest, AScreenDestroyedElsewhereIsCreatedAgain) {
  TestPopupGUI* first = gui->Open<TestPopupGUI>();
  // The manager is not told about this, so its cache still has an entry for the dead screen. The
  // next Open must see that and replace the entry, leaving one rather than two.
  engine::Destroy(first->gameObject());
  Frames(1);
  TestPopupGUI* second = gui->Open<TestPopupGUI>();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_EQ(gui->InstantiatedGUIs().size(), 1u);
}

TEST_F(ScreenTest, InformationLinesFollowShowLog) {
  engine::LogCapture capture;
  gui->showLog = true;
  gui->Open<TestPopupGUI>();
  EXPECT_TRUE(capture.Contains("[GuiController] Instantiated GUI: TestPopupGUI", engine::LogLevel::Info));
}

TEST_F(ScreenTest, AllImplementsListsConcreteScreenClasses) {
  auto names = BaseGUIExtension::AllImplements();
  // Just the presence of these names is checked, so registering more screens does not break the
  // test.
  for (const char* expected : {"TestPageGUI", "TestPopupGUI", "TestPauseGUI", "OtherPauseGUI"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const char* abstractBase : {"BaseGUI", "BasePopupGUI", "BasePauseGUI"})
    EXPECT_EQ(std::find(names.begin(), names.end(), abstractBase), names.end()) << abstractBase;
}

TEST_F(ScreenTest, NewScreensGetTheManagersCamera) {
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  // Set before the popup exists, because the camera is passed on when a screen is created.
  gui->SetMainCamera(camera);
  TestPopupGUI* popup = gui->Open<TestPopupGUI>();
  EXPECT_EQ(popup->MainCanvas()->worldCamera(), camera);
}

// --- Transition curtain ------------------------------------------------------------------

TEST_F(ScreenTest, TransitionRunsItsStepsOnRealTime) {
  engine::GameObject* root = engine::GameObject::Create("Transition");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>();
  engine::GameObject* curtainObject = engine::GameObject::Create("Curtain");
  curtainObject->transform()->SetParent(root->transform(), false);
  curtainObject->AddComponent<engine::RectTransform>()->StretchToParent();
  auto* curtain = curtainObject->AddComponent<engine::Image>();
  curtain->SetColor(engine::Color::black());
  // Fields set before the component wakes, as a template would.
  auto transition = std::make_unique<TransitionGUI>();
  // The component is built apart from the object because the root is already active: added the
  // usual way, it would wake before its times and curtain were set.
  transition->timeOpen = 0.5f;
  transition->timeWait = 0.25f;
  transition->timeClose = 0.5f;
  transition->curtain = curtain;
  // Kept because the move below empties the unique_ptr.
  TransitionGUI* t = transition.get();
  root->AddComponent(std::move(transition), engine::HookMaskOf<TransitionGUI>());
  EXPECT_EQ(TransitionGUI::Ins(), t);
  EXPECT_FALSE(curtainObject->activeSelf()) << "hidden when first enabled";

  engine::Time::SetTimeScale(0.0f);  // a paused game still sees the transition
  std::vector<std::string> steps;
  // The callbacks are due at 0.5 s, 0.75 s and 1.25 s, which are frames 30, 45 and 75. The checks
  // come a little later, at frames 33, 49 and 81.
  t->ShowTransition([&] { steps.push_back("covered"); }, [&] { steps.push_back("lifting"); },
                    [&] { steps.push_back("done"); });
  EXPECT_TRUE(t->IsShowing());
  EXPECT_TRUE(curtainObject->activeSelf());
  EXPECT_TRUE(curtain->raycastTarget) << "the covered screen takes no touches";
  EXPECT_FLOAT_EQ(curtain->color().a, 0.0f);
  Frames(15);
  EXPECT_GT(curtain->color().a, 0.2f);
  EXPECT_LT(curtain->color().a, 0.8f);
  EXPECT_TRUE(steps.empty());
  Frames(18);  // past 0.5 s
  EXPECT_EQ(steps, std::vector<std::string>{"covered"});
  EXPECT_FLOAT_EQ(curtain->color().a, 1.0f);
  Frames(16);  // past 0.75 s
  EXPECT_EQ(steps, (std::vector<std::string>{"covered", "lifting"}));
  // Touches pass again as soon as the curtain starts to lift, not when it is gone.
  EXPECT_FALSE(curtain->raycastTarget);
  Frames(32);  // past 1.25 s
  EXPECT_EQ(steps, (std::vector<std::string>{"covered", "lifting", "done"}));
  EXPECT_FALSE(t->IsShowing());
  EXPECT_FALSE(curtainObject->activeSelf());
  // The last fade step may stop just short of zero. One frame is a thirtieth of this half-second
  // fade, about 0.033, which fits within the bound.
  EXPECT_NEAR(curtain->color().a, 0.0f, 0.05f);

  // A new transition stops the one under way: the first never finishes.
  steps.clear();
  // The first two callbacks may be null; the steps still run and go on to the last one.
  t->ShowTransition(nullptr, nullptr, [&] { steps.push_back("first"); });
  Frames(10);
  t->ShowTransition(nullptr, nullptr, [&] { steps.push_back("second"); });
  // Two seconds are longer than the 1.25 s of a full run, so the first transition would also have
  // finished had it kept going.
  Frames(120);
  EXPECT_EQ(steps, std::vector<std::string>{"second"});
}

// --- Aspect matching ---------------------------------------------------------------------

TEST(AutoMatchCanvasTest, MatchesHeightOnlyOnScreensWiderThanTheReference) {
  // The reference ratio is 720 / 1280 = 0.5625. 1080 x 2400 gives 0.45 and matches width (0),
  // while 1536 x 2048 gives 0.75 and matches height (1). An equal ratio counts as not wider and
  // also gives 0.
  struct Case {
    float width, height, match;
  } cases[] = {
      {1080, 1920, 0},  // equal to 720:1280
      {1440, 2560, 0},  // equal
      {1080, 2400, 0},  // narrower
      {1536, 2048, 1},  // wider
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(AutoMatchCanvas::MatchFor(c.width, c.height, 720, 1280), c.match) << c.width << "x" << c.height;
}

TEST_F(ScreenTest, AutoMatchCanvasSetsTheScalerOnceAtCreation) {
  engine::Screen::SetResolution(1536, 2048);
  engine::GameObject* go = engine::GameObject::Create("Canvas");
  go->AddComponent<engine::RectTransform>();
  auto* scaler = go->AddComponent<engine::CanvasScaler>();
  go->AddComponent<engine::Canvas>();
  // Added after the scaler it writes to. The object is active, so the match is set during this
  // call and can be checked without a frame.
  go->AddComponent<AutoMatchCanvas>();
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f);
  // This narrower size would give 0 if the match were worked out again.
  engine::Screen::SetResolution(1080, 2400);
  Frames(2);
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f) << "later resizes keep the choice";
  // The resolution is static and TearDown does not restore it, so the test does.
  engine::Screen::Reset();
}

}  // namespace screen_test

// Screen animations: GUIAnim over fade, move and scale, with skips, takeovers, the scale's
// mustWait and paused time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "orvextension/gui/GUIAnim.h"
#include "orvextension/gui/GraphicFade.h"
#include "orvextension/gui/GraphicMove.h"
#include "orvextension/gui/GraphicScale.h"

namespace screen_anim_test {

using namespace OrvExtension::Animation;
using engine::Vector2;
using engine::Vector3;

// Gives the tests parts for a screen whose animations are played by GUIAnim or directly. The order
// matters: Root makes an inactive object, Fade, Move and Scale add animations to it or its
// children, and Driver adds GUIAnim and activates the root, at which point the animations must
// already be there to be picked up. Linear easing keeps mid-animation values easy to work out.
class ScreenAnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    engine = std::make_unique<engine::Engine>();
    // The paused test leaves the static time scale at 0, so it is set again before each test.
    engine::Time::SetTimeScale(1.0f);
  }
  void TearDown() override {
    engine.reset();
    engine::Log::SetConsoleEnabled(true);
  }

  // A screen root with a group; animations are added by each test before the driver wakes.
  engine::GameObject* Root() {
    engine::GameObject* go = engine::GameObject::Create("Screen");
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>();
    // The member follows the latest root: a second Root() call in a test makes it point at the new
    // screen's group.
    group = go->AddComponent<engine::CanvasGroup>();
    return go;
  }
  engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<engine::RectTransform>();
    return go;
  }
  // With linear easing, progress is elapsed time over TimeDo: a quarter second into a half-second
  // fade gives an alpha of about 0.5.
  static void Linear(GraphicAnimConfigs& c, float time) {
    c.Ease = engine::Ease::Linear;
    c.TimeDo = time;
  }
  GraphicFade* Fade(engine::GameObject* go, float time) {
    auto* f = go->AddComponent<GraphicFade>();
    Linear(f->visibleConfigs, time);
    Linear(f->hiddenConfigs, time);
    return f;
  }
  // The hidden pose lies 600 units below the visible one. The delay belongs to the component,
  // while the duration is set per pose.
  GraphicMove* Move(engine::GameObject* go, float delay, float time) {
    auto* m = go->AddComponent<GraphicMove>();
    m->delayPlay = delay;
    m->visibleConfigs.AnchorPosition = {0, 0};
    m->hiddenConfigs.AnchorPosition = {0, -600};
    Linear(m->visibleConfigs, time);
    Linear(m->hiddenConfigs, time);
    return m;
  }
  GraphicScale* Scale(engine::GameObject* go, float time) {
    auto* s = go->AddComponent<GraphicScale>();
    Linear(s->visibleConfigs, time);
    Linear(s->hiddenConfigs, time);
    return s;
  }
  GUIAnim* Driver(engine::GameObject* root) {
    auto* anim = root->AddComponent<GUIAnim>();
    root->SetActive(true);
    return anim;
  }
  // A frame counts as a sixtieth of a second, so 15 frames are a quarter second.
  void Frames(int n) { engine->RunFrames(n); }

  std::unique_ptr<engine::Engine> engine;
  engine::CanvasGroup* group = nullptr;
};

// The fade and the scale end at 0.5 s, while the move waits 0.25 s and ends at 0.75 s, which is
// frame 45. The checks come at frames 15, 35 and 50: before the move starts, after the fade but
// before the move ends, and after everything.
TEST_F(ScreenAnimTest, OpenAnimatesEveryKindAndFinishesOnceAfterTheLast) {
  engine::GameObject* root = Root();
  Fade(root, 0.5f);
  engine::GameObject* panel = Child(root, "Panel");
  Move(panel, 0.25f, 0.5f);
  engine::GameObject* badge = Child(root, "Badge");
  Scale(badge, 0.5f);
  GUIAnim* anim = Driver(root);
  // With this off, the group takes no input while the animations run and gets it back when the
  // last one is done.
  anim->animatingInteractable = false;
  ASSERT_EQ(anim->anims().size(), 3u);

  int finished = 0;
  anim->PlayAnim(GraphicState::Visible, [&] { ++finished; });
  auto* rect = panel->GetComponent<engine::RectTransform>();
  EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "starts from the hidden pose at once";
  // The delayed move takes its hidden pose at once too; otherwise the panel would show in its
  // final place until the delay ran out.
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, -600));
  EXPECT_EQ(badge->transform()->localScale(), Vector3::zero());
  EXPECT_FALSE(group->interactable);

  Frames(15);  // a quarter second: the move still waits
  // The alpha should be near 0.5 here. The wide bounds keep the test from depending on the exact
  // frame in which a tween starts.
  EXPECT_GT(group->alpha, 0.3f);
  EXPECT_LT(group->alpha, 0.7f);
  EXPECT_GT(badge->transform()->localScale().x, 0.3f);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, -600));
  // Frame 35 is about 0.58 s: the move has run for 0.33 of its 0.5 seconds, so y is near -200.
  Frames(20);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_GT(rect->anchoredPosition().y, -600.0f);
  EXPECT_LT(rect->anchoredPosition().y, 0.0f);
  EXPECT_EQ(finished, 0) << "waits for the delayed move";
  EXPECT_FALSE(group->interactable);
  Frames(15);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(badge->transform()->localScale(), Vector3::one());
  EXPECT_TRUE(group->interactable);
  // Another half second shows that the callback is not repeated.
  Frames(30);
  EXPECT_EQ(finished, 1);
}

TEST_F(ScreenAnimTest, NothingControlledFinishesSynchronously) {
  engine::GameObject* root = Root();
  GraphicFade* free = Fade(Child(root, "Free"), 0.5f);
  free->gameObject()->AddComponent<engine::CanvasGroup>();
  // Cleared before the driver wakes, so this fade never enters anims().
  free->ControlByGUIAnim = false;
  GUIAnim* anim = Driver(root);
  EXPECT_TRUE(anim->anims().empty());
  int finished = 0;
  anim->PlayAnim(GraphicState::Visible, [&] { ++finished; });
  // With nothing to wait for, the callback runs inside PlayAnim, so a caller that goes on from it
  // is not left hanging.
  EXPECT_EQ(finished, 1);
  anim->PlayAnim(GraphicState::Hidden, [&] { ++finished; });
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(free->IsAnimating()) << "an animation the driver does not control is left alone";
}

TEST_F(ScreenAnimTest, SkipCloseSnapsToHiddenEvenDuringAnOpen) {
  engine::GameObject* root = Root();
  Fade(root, 0.5f);
  engine::GameObject* panel = Child(root, "Panel");
  Move(panel, 0.0f, 0.5f);
  GUIAnim* anim = Driver(root);
  anim->skipCloseAnim = true;
  int opened = 0, closed = 0;
  anim->PlayAnim(GraphicState::Visible, [&] { ++opened; });
  // Ten frames are a third of the half-second open, so the close interrupts running tweens.
  Frames(10);
  anim->PlayAnim(GraphicState::Hidden, [&] { ++closed; });
  // The close is complete before PlayAnim returns, with no frame run.
  EXPECT_EQ(closed, 1);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(panel->GetComponent<engine::RectTransform>()->anchoredPosition(), Vector2(0, -600));
  // Forty frames are about 0.67 s, long enough for the open to have ended had its tweens survived.
  // Its callback is dropped with them, so opened stays 0.
  Frames(40);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "the stopped open does not come back";
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(group->interactable);

  anim->skipOpenAnim = true;
  anim->PlayAnim(GraphicState::Visible, [&] { ++opened; });
  EXPECT_EQ(opened, 1);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(ScreenAnimTest, ScaleWithoutMustWaitDoesNotHoldTheScreen) {
  engine::GameObject* root = Root();
  Fade(root, 0.2f);
  engine::GameObject* badge = Child(root, "Badge");
  GraphicScale* scale = Scale(badge, 1.0f);
  scale->mustWait = false;
  GUIAnim* anim = Driver(root);
  int finished = 0;
  anim->PlayAnim(GraphicState::Visible, [&] { ++finished; });
  // Twenty frames are 0.33 s: past the 0.2 s fade, but a third of the way through the one-second
  // scale.
  Frames(20);
  EXPECT_EQ(finished, 1) << "done with the fade";
  EXPECT_LT(badge->transform()->localScale().x, 1.0f) << "the scale still runs";
  // Now at 1.33 s the scale has ended too, and its end must not call the screen's callback again.
  Frames(60);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(badge->transform()->localScale(), Vector3::one());

  // Alone, it lets the screen finish at once.
  engine::GameObject* root2 = Root();
  Scale(root2, 1.0f)->mustWait = false;
  GUIAnim* anim2 = Driver(root2);
  int finished2 = 0;
  anim2->PlayAnim(GraphicState::Hidden, [&] { ++finished2; });
  // An animation that need not be waited for counts like none at all: the callback runs inside
  // PlayAnim.
  EXPECT_EQ(finished2, 1);
}

TEST_F(ScreenAnimTest, AFadeStartedDuringAFadeReplacesIt) {
  engine::GameObject* root = Root();
  GraphicFade* fade = Fade(root, 0.5f);
  root->SetActive(true);
  int first = 0, second = 0;
  fade->PlayAnimation(GraphicState::Visible, [&] { ++first; });
  Frames(10);
  // Killing drops the first callback for good; it is still at zero after the second play has
  // ended.
  fade->KillAnimation();
  fade->PlayAnimation(GraphicState::Hidden, [&] { ++second; });
  // The show was about a third done, yet the hide does not go on from there: it jumps to full
  // alpha and runs its whole length.
  EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "restarts from the other pose";
  Frames(60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  // Without a kill in between, a new play still replaces the running tween.
  fade->PlayAnimation(GraphicState::Visible, [&] { ++first; });
  Frames(5);
  fade->PlayAnimation(GraphicState::Hidden, [&] { ++second; });
  Frames(60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
}

TEST_F(ScreenAnimTest, AnimationsRunWhileTheGameIsPaused) {
  engine::GameObject* root = Root();
  Fade(root, 0.5f);
  // The delay and the duration add up to 0.5 s, or 30 frames, so the 40 frames below suffice if
  // both run on real time. A delay on game time would never end.
  Move(Child(root, "Panel"), 0.2f, 0.3f);
  GUIAnim* anim = Driver(root);
  engine::Time::SetTimeScale(0.0f);
  int finished = 0;
  anim->PlayAnim(GraphicState::Visible, [&] { ++finished; });
  Frames(40);
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(ScreenAnimTest, SetStateAppliesEachPose) {
  engine::GameObject* root = Root();
  GraphicFade* fade = Fade(root, 0.5f);
  GraphicMove* move = Move(Child(root, "Panel"), 0, 0.5f);
  GraphicScale* scale = Scale(Child(root, "Badge"), 0.5f);
  // There is no driver here; the root just has to be active so that the animations wake before
  // their states are set.
  root->SetActive(true);
  fade->SetState(GraphicState::Hidden);
  move->SetState(GraphicState::Hidden);
  scale->SetState(GraphicState::Hidden);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(move->target->anchoredPosition(), Vector2(0, -600));
  EXPECT_EQ(scale->transform()->localScale(), Vector3::zero());
  // Compared by address: the method hands back the component's own configs, not a copy.
  EXPECT_EQ(&fade->GetOpositeConfigs(GraphicState::Hidden), &fade->visibleConfigs);
}

TEST_F(ScreenAnimTest, DriverWithoutGroupLogsAndStillAnimates) {
  engine::LogCapture capture;
  engine::GameObject* go = engine::GameObject::Create("NoGroup");
  go->AddComponent<engine::RectTransform>();
  // This object is active from the start, so GUIAnim wakes as soon as it is added below. The scale
  // therefore has to be there first.
  GraphicScale* scale = go->AddComponent<GraphicScale>();
  Linear(scale->visibleConfigs, 0.2f);
  GUIAnim* anim = go->AddComponent<GUIAnim>();
  EXPECT_TRUE(capture.Contains("no CanvasGroup", engine::LogLevel::Error));
  int finished = 0;
  anim->PlayAnim(GraphicState::Visible, [&] { ++finished; });
  Frames(20);
  EXPECT_EQ(finished, 1);
}

}  // namespace screen_anim_test

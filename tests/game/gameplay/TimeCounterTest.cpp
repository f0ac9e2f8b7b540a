// The countdown display: whole seconds left, the warning colour from 3 down, the draining
// fill, and `finish` only when it runs out.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "game/gameplay/TimeCounterB.h"

namespace game {
namespace {

// Checks the countdown display by running frames of 1/60 s and reading its text, colour, fill and
// visibility. The tween system is installed before the counter is created, and the counter moves
// on only as frames run. The callbacks count their calls, which shows whether a countdown ended or
// was dropped.
class TimeCounter : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = std::make_unique<engine::Engine>();
    engine::TweenSystem::Install(*eng);
    eng->SetActiveScene(eng->CreateScene("Screen"));
    engine::GameObject* root = engine::GameObject::Create("Counter");
    counter = root->AddComponent<TimeCounterB>();
    counter->text = root->AddComponent<engine::TextMesh>();
    counter->progressImage = engine::GameObject::Create("Fill")->AddComponent<engine::Image>();
    counter->warningColor = engine::Color::red();
  }
  std::unique_ptr<engine::Engine> eng;
  TimeCounterB* counter = nullptr;
};

TEST_F(TimeCounter, CountsDownInWholeSecondsAndFinishesHidden) {
  int finished = 0;
  counter->CountDown(5, [&] { ++finished; });
  EXPECT_TRUE(counter->gameObject()->activeSelf());
  EXPECT_EQ(counter->text->text(), "5");
  eng->RunFrames(90);  // 1.5 s gone: 3.5 left
  // 3.5 s left is shown rounded up, as 4, while the fill keeps the exact share: 3.5 / 5 = 0.7.
  EXPECT_EQ(counter->text->text(), "4");
  EXPECT_EQ(counter->text->color(), engine::Color::white());
  EXPECT_NEAR(counter->progressImage->fillAmount(), 0.7f, 0.02f);
  eng->RunFrames(60);  // 2.5 left
  EXPECT_EQ(counter->text->text(), "3");
  EXPECT_EQ(counter->text->color(), engine::Color::red());
  EXPECT_EQ(finished, 0);
  // 310 frames in all, about 5.17 s, so the 5 s countdown is over with ten frames to spare.
  eng->RunFrames(160);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(counter->gameObject()->activeSelf());
}

TEST_F(TimeCounter, StoppingOrRestartingNeverRunsTheDroppedFinish) {
  int first = 0, second = 0;
  counter->CountDown(2, [&] { ++first; });
  eng->RunFrames(30);
  counter->CountDown(1, [&] { ++second; });  // replaces the running one
  // 2.5 s covers both ends: the new countdown's after 60 frames, and the replaced one's, which
  // would have come after 90.
  eng->RunFrames(150);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  counter->CountDown(1, [&] { ++first; });
  counter->StopCountDown();
  // Twice the length of the stopped countdown, so a finish still pending would show up.
  eng->RunFrames(120);
  EXPECT_EQ(first, 0);
  EXPECT_FALSE(counter->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game

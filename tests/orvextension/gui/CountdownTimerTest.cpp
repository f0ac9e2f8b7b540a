// The countdown text: its read-outs, its real-time seconds and its pause, resume and stop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "orvextension/gui/Timer.h"

using namespace engine;
using OrvExtension::GUI::Timer;
using OrvExtension::GUI::TimerType;

namespace {

// Each test gets a fresh engine and one object that carries a Text and the Timer writing to it. A
// test starts a countdown, runs frames by hand and reads the text back, so durations are counted
// in frames, 60 to the second. TearDown puts the time scale back to 1 because a test may leave it
// at 0.
class CountdownTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    engine = std::make_unique<Engine>();
    GameObject* go = GameObject::CreateWith<RectTransform, Text>("Countdown");
    timer = go->AddComponent<Timer>();
    text = go->GetComponent<Text>();
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    engine.reset();
    Log::SetConsoleEnabled(true);
  }

  std::unique_ptr<Engine> engine;
  Timer* timer = nullptr;
  Text* text = nullptr;
  int frame = 0;
};

TEST_F(CountdownTimerTest, MinuteCountdownOfThreeShowsEachSecondThenFinishesASecondAfterTheLast) {
  timer->SetType(TimerType::minute);
  int finishedFrame = -1;
  // Real time, and the timer's own object switched off: neither stops it.
  Time::SetTimeScale(0);
  // The callback runs inside Frame(), before the loop raises the counter, so a finish in the 180th
  // frame is stored as 179. The tolerance of 1 further down absorbs that.
  timer->CountDown(3, [&] { finishedFrame = frame; });
  EXPECT_EQ(text->text(), "00:03") << "shown at once";
  timer->gameObject()->SetActive(false);
  std::vector<std::pair<int, std::string>> changes;
  std::string last = text->text();
  // Three seconds need about 180 frames. The limit of 240 makes a countdown that never finishes
  // fail the checks below instead of looping for ever.
  for (int f = 0; f < 240 && finishedFrame < 0; ++f) {
    engine->Frame();
    ++frame;
    // The assignment inside the call both stores the new text and passes it on, so each change is
    // recorded once.
    if (text->text() != last) changes.emplace_back(frame, last = text->text());
  }
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].second, "00:02");
  EXPECT_EQ(changes[1].second, "00:01");
  EXPECT_NEAR(changes[0].first, 60, 1);
  EXPECT_NEAR(changes[1].first - changes[0].first, 60, 1);
  EXPECT_NEAR(finishedFrame - changes[1].first, 60, 1) << "finish one second after 00:01";
  EXPECT_EQ(text->text(), "00:01") << "0 is never shown";
  EXPECT_EQ(timer->CurrentSecond(), 0);
}

TEST_F(CountdownTimerTest, ReadOutsPerType) {
  // 3723 is 1 * 3600 + 2 * 60 + 3. The minute type does not carry into hours, so it shows 62:03,
  // and the second type shows the plain number without padding.
  struct Case {
    TimerType type;
    int second;
    const char* shown;
  } cases[] = {
      {TimerType::hour, 3723, "01:02:03"}, {TimerType::hour, 5, "00:00:05"},
      {TimerType::minute, 62, "01:02"},    {TimerType::minute, 3723, "62:03"},
      {TimerType::second, 3723, "3723"},   {TimerType::second, 7, "7"},
  };
  for (const Case& c : cases) {
    timer->SetType(c.type);
    // No frame runs in this loop: the text must be right as soon as CountDown returns, and each
    // call replaces the countdown before it.
    timer->CountDown(c.second, nullptr);
    EXPECT_EQ(text->text(), c.shown) << c.second;
  }
  timer->StopCountDown(true);
}

TEST_F(CountdownTimerTest, PauseHoldsTheCountAndAddSecondLengthensIt) {
  int finished = 0;
  timer->CountDown(2, [&] { ++finished; });
  // Half of the first second has passed at the pause. That second still runs out, so the count
  // drops to 1 while the text stays at 2.
  engine->RunFrames(30);
  timer->StopCountDown(false);
  engine->RunFrames(300);
  EXPECT_EQ(text->text(), "2") << "the second under way ends, then it waits";
  EXPECT_EQ(timer->CurrentSecond(), 1);
  EXPECT_EQ(finished, 0);
  // The count is 1 here, so two more seconds make 3, which is the text expected once the count
  // goes on.
  timer->AddSecond(2);
  timer->ContinueCountDown();
  engine->RunFrames(2);
  EXPECT_EQ(text->text(), "3");
  engine->RunFrames(3 * 60 + 2);
  EXPECT_EQ(finished, 1);
}

TEST_F(CountdownTimerTest, StoppingCompletelyOrRestartingDropsTheEarlierFinish) {
  int first = 0, second = 0;
  timer->CountDown(2, [&] { ++first; });
  engine->RunFrames(30);
  timer->StopCountDown(true);
  // 200 frames are well past the 120 the countdown needed, so a finish that survived the stop
  // would show up.
  engine->RunFrames(200);
  EXPECT_EQ(first, 0);
  EXPECT_FALSE(timer->IsCounting());

  timer->CountDown(2, [&] { ++first; });
  engine->RunFrames(30);
  timer->CountDown(1, [&] { ++second; });
  EXPECT_EQ(text->text(), "1");
  engine->RunFrames(200);
  EXPECT_EQ(first, 0) << "replaced: its finish never runs";
  EXPECT_EQ(second, 1);
}

TEST_F(CountdownTimerTest, ZeroFinishesAtOnceAndADestroyedTimerStopsQuietly) {
  int finished = 0;
  timer->CountDown(0, [&] { ++finished; });
  EXPECT_EQ(finished, 1);

  timer->CountDown(3, [&] { ++finished; });
  // The countdown is still running when its object is destroyed. The 300 frames go beyond its
  // three seconds, and the total stays at the 1 left by the zero countdown.
  Destroy(timer->gameObject());
  engine->RunFrames(300);
  EXPECT_EQ(finished, 1);
}

}  // namespace

// The death screen and the ad break, from their real templates: which ways back are
// offered, replay at once on the first stage, skip and revive paid with a watched video
// (a refused one keeps the screen and the pause), and the ad break's countdown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/screens/RipGUIB.h"
#include "game/screens/WaitAdsGUIB.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace game::screens_test {
namespace {

class DeathScreens : public PlayScreens {
 protected:
  void SetUp() override {
    PlayScreens::SetUp();
    // Notes the placement and holds the callback back, so a test can press again while the video
    // counts as running and then choose its result.
    services.ads->rewarded = [this](const std::string& placement, std::function<void(bool)> done) {
      placements.push_back(placement);
      answer = std::move(done);
    };
  }
  // Opens the screen and then tells it whether a revive is possible, the order that SetUp needs as
  // it works on the open screen. Returns null if opening failed, which callers check.
  RipGUIB* Die(bool canRevive) {
    auto* rip = Open<RipGUIB>();
    if (rip) rip->SetUp(canRevive);
    return rip;
  }
  // The ID of the last unlocked stage, the one that the skip and revive placements end in.
  std::string StageID() const { return data->Worlds()->GetLastUnlockedStage()->ID; }

  std::vector<std::string> placements;
  std::function<void(bool)> answer;
};

TEST_F(DeathScreens, ReviveIsOfferedForTrapsAndSkipForDeadGround) {
  struct Case {
    bool canRevive;
    bool revive, skip;
  };
  for (Case c : {Case{true, true, false}, Case{false, false, true}}) {
    SCOPED_TRACE(c.canRevive ? "trap" : "dead ground");
    RipGUIB* rip = Die(c.canRevive);
    ASSERT_NE(rip, nullptr) << Problems();
    EXPECT_EQ(Shown(rip->reviveButton.get()), c.revive);
    EXPECT_EQ(Shown(rip->skipButton.get()), c.skip);
    EXPECT_TRUE(Shown(rip->replayButton.get()));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Closes the screen without any of its buttons, so the return of the time scale to 1 is tied
    // to closing and not to a choice made by the player.
    Gui()->Close<RipGUIB>();
    eng->RunFrames(30);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  }
}

TEST_F(DeathScreens, ReplayOnTheFirstStageRunsAtOnce) {
  // Sets both the stage's own state and the stored count, so that the first stage is the one
  // unlocked stage by either measure.
  data->Worlds()->GetStage(0)->Unlock();
  DataManagerB::SetStageUnlockedCount(1);
  RipGUIB* rip = Die(true);
  ASSERT_NE(rip, nullptr);
  // Forgets the messages from the opening, so both log checks below speak of the press alone.
  capture->Clear();
  rip->replayButton->onClick.Invoke();
  // No world manager in this scene: the replay says so, which shows it ran.
  EXPECT_TRUE(capture->Contains("ReplayStage found no WorldManager"));
  EXPECT_FALSE(capture->Contains("interstitial"));
  EXPECT_TRUE(placements.empty());
  // Checked before any frame runs: the press itself ends the pause, while the screen needs the
  // following frames to close.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  eng->RunFrames(30);
  EXPECT_FALSE(IsOpen(rip));
}

TEST_F(DeathScreens, SkipAndReviveRunOnlyAfterAWatchedVideo) {
  data->Worlds()->GetStage(1)->Unlock();
  struct Case {
    bool canRevive;
    const char* placementPrefix;
    const char* event;
  };
  // Skip is offered when no revive is possible, so the flag also selects which button is pressed.
  // Both share the same rules and differ in their placement and event.
  for (Case c : {Case{false, "skip_stage_", "skip_stage"}, Case{true, "revive_", "revive"}}) {
    SCOPED_TRACE(c.event);
    // Built anew in each pass from the stage that is last unlocked at that time, not from a fixed
    // ID.
    const std::string placement = c.placementPrefix + StageID();
    RipGUIB* rip = Die(c.canRevive);
    ASSERT_NE(rip, nullptr);
    engine::Button* pay = c.canRevive ? rip->reviveButton.get() : rip->skipButton.get();
    placements.clear();
    events.clear();

    pay->onClick.Invoke();
    ASSERT_EQ(placements, std::vector<std::string>{placement});
    // A refusal must change nothing: the screen stays, the time scale stays 0 and no event is
    // sent, so the player can try again.
    answer(false);
    eng->RunFrames(30);
    EXPECT_TRUE(IsOpen(rip)) << "a refused video keeps the screen";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(EventNames().empty());

    // While the video plays a second press asks for nothing more.
    pay->onClick.Invoke();
    // Pressed twice without an answer in between. The total of two requests is the refused one
    // plus one for this pair, so the second press was ignored.
    pay->onClick.Invoke();
    EXPECT_EQ(placements.size(), 2u);
    answer(true);
    // One event and no more, sent within the answer. The pause ends there too, before the frames
    // that close the screen.
    EXPECT_EQ(EventNames(), std::vector<std::string>{c.event});
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    eng->RunFrames(30);
    EXPECT_FALSE(IsOpen(rip));
  }
}

TEST_F(DeathScreens, WithoutAnAdServiceSkipKeepsTheScreen) {
  // Takes away the handler installed in SetUp.
  services.ads->rewarded = nullptr;  // the null ads: never watched
  RipGUIB* rip = Die(false);
  ASSERT_NE(rip, nullptr);
  rip->skipButton->onClick.Invoke();
  eng->RunFrames(30);
  EXPECT_TRUE(IsOpen(rip));
  // The wait must be over although no video was shown. A flag left set would make the button
  // ignore later presses, as it does while a video is running.
  EXPECT_FALSE(rip->IsWaitingVideo());
  EXPECT_TRUE(EventNames().empty());
  EXPECT_TRUE(capture->Contains("no ads for the rewarded video", engine::LogLevel::Warning));
}

TEST_F(DeathScreens, AdBreakCountsDownOnRealTimeThenShowsTheInterstitial) {
  std::vector<std::string> asked;
  std::function<void()> closed;
  // Stores the ad's closing callback, so the test can keep the interstitial on screen for as long
  // as it needs.
  services.ads->full = [&](const std::string& location, std::function<void()> onClosed) {
    asked.push_back(location);
    closed = std::move(onClosed);
  };
  auto* wait = Gui()->Open<WaitAdsGUIB>();
  ASSERT_NE(wait, nullptr) << Problems();
  // The frame counts below are written for three seconds, so a different value in the template has
  // to stop the test here.
  ASSERT_EQ(wait->timeWait, 3.0f);
  EXPECT_TRUE(capture->Contains("Show ads: "));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  engine::Text* seconds = wait->timeText.get();
  engine::Image* bar = wait->progressImage.get();
  ASSERT_TRUE(seconds && bar);

  std::vector<std::string> seen{seconds->text()};
  float lastFill = bar->fillAmount();
  // Runs 185 frames, five more than the 180 of three seconds, to be sure that the end is passed.
  for (int i = 0; i < 3 * 60 + 5; ++i) {
    // The check stands before the frame is run, so the ad must not be asked for within the first
    // 177 frames. The last few are left out because rounding may move the end by a frame.
    if (i < 3 * 60 - 2) {
      EXPECT_TRUE(asked.empty()) << "the ad came before the countdown ended, frame " << i;
    }
    eng->RunFrames(1);
    if (seconds->text() != seen.back()) seen.push_back(seconds->text());
    EXPECT_LE(bar->fillAmount(), lastFill + 1e-6f);
    lastFill = bar->fillAmount();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "0"}));
  EXPECT_EQ(bar->fillAmount(), 0.0f);
  ASSERT_EQ(asked, std::vector<std::string>{"ad_break"});
  // The countdown has ended, but the screen and its pause last until the ad reports that it was
  // closed.
  EXPECT_TRUE(IsOpen(wait));
  closed();
  eng->RunFrames(30);
  EXPECT_FALSE(IsOpen(wait));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace game::screens_test

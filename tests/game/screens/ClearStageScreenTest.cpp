// The stage clear screen from its real template, over the real skin and bike catalogues:
// one point of skin progress per opening with the animated bar, the unlock at full, the
// skin taken for a video, the next bike's distance, the rating check and NEXT.
#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/ClearStageGUIB.h"
#include "game/screens/PlayGUIB.h"
#include "orvextension/GameExtensions.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace game::screens_test {
namespace {

class ClearStage : public PlayScreens {
 protected:
  void SetUp() override {
    PlayScreens::SetUp();
    // Counts the requests for the rating screen in place of showing it, so a test can tell at
    // which opening one was made.
    services.ui->rateScreen = [this] { ++rateScreens; };
  }
  std::shared_ptr<ShopDataB> FirstLockedSkin() const { return data->ShopSkins()->LockedSkin(); }
  // Presses NEXT and then runs 30 frames, half a second, so that the closing has finished when the
  // caller checks the screens, the coins or the time scale.
  void Next(ClearStageGUIB* screen) {
    screen->nextButton->onClick.Invoke();
    eng->RunFrames(30);
  }

  int rateScreens = 0;
};

TEST_F(ClearStage, EachOpeningMovesTheNextSkinOnePointAndUnlocksItAtFull) {
  struct Case {
    int stored;
    const char* from;
    const char* to;
    float fill;
    bool unlocks;
  };
  // With a total of 4, a stored 1 goes from 1/4 to 2/4 and stays locked, while a stored 3 goes
  // from 3/4 to 4/4 and unlocks.
  for (Case c : {Case{1, "25%", "50%", 0.5f, false}, Case{3, "75%", "100%", 1.0f, true}}) {
    SCOPED_TRACE(c.stored);
    auto skin = FirstLockedSkin();
    ASSERT_NE(skin, nullptr);
    skin->TotalUnlockProgress = 4;
    skin->SetUnlockProgress(c.stored);
    // The play screen is opened first because the clear screen must close it and NEXT must bring
    // it back. Both are checked below.
    auto* play = Open<PlayGUIB>();

    auto* screen = Gui()->Open<ClearStageGUIB>();
    ASSERT_NE(screen, nullptr) << Problems();
    EXPECT_EQ(screen->NextSkin(), skin);
    // Read before any frame is run in this test: the label still shows the old value while the
    // stored progress below is already one higher. The animation follows the data and does not
    // drive it.
    EXPECT_EQ(screen->skinProgressText->text(), c.from);
    EXPECT_EQ(screen->coinText->text(), "+100");
    EXPECT_EQ(skin->UnlockProgress(), c.stored + 1);
    EXPECT_EQ(skin->IsUnlocked(), c.unlocks);
    EXPECT_EQ(Shown(screen->getSkinButton.get()), c.unlocks);
    EXPECT_EQ(Shown(screen->skinUnlockedGroup.get()), c.unlocks);
    EXPECT_TRUE(Shown(screen->skinGroup.get()));
    EXPECT_FALSE(Shown(screen->noSkinGroup.get()));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    eng->RunFrames(32);  // the bar runs on real time
    EXPECT_EQ(screen->skinProgressText->text(), c.to);
    EXPECT_FLOAT_EQ(screen->skinProgressImage->fillAmount(), c.fill);
    EXPECT_FALSE(IsOpen(play));

    Next(screen);  // one stage unlocked: no interstitial is due
    EXPECT_FALSE(IsOpen(screen));
    EXPECT_TRUE(IsOpen(play));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    if (c.unlocks) {
      EXPECT_NE(FirstLockedSkin(), skin) << "an unlocked skin is no longer the next one";
    }
    // Locks the skin again, so that the one unlocked in a pass does not stay unlocked after it.
    skin->Lock();
  }
}

TEST_F(ClearStage, TheSkinIsTakenOnlyForAWatchedVideo) {
  std::vector<std::string> placements;
  std::function<void(bool)> answer;
  // Keeps the callback instead of answering, so the test decides when the video ends and whether
  // it was watched.
  services.ads->rewarded = [&](const std::string& placement, std::function<void(bool)> done) {
    placements.push_back(placement);
    answer = std::move(done);
  };
  auto skin = FirstLockedSkin();
  ASSERT_NE(skin, nullptr);
  // One point short of full, so that this very opening unlocks the skin and shows the button that
  // takes it.
  skin->SetUnlockProgress(skin->TotalUnlockProgress - 1);
  auto* screen = Open<ClearStageGUIB>();
  ASSERT_TRUE(Shown(screen->getSkinButton.get()));

  screen->getSkinButton->onClick.Invoke();
  ASSERT_EQ(placements, std::vector<std::string>{"get_skin_" + skin->ID});
  // A refused video must leave the screen open and the skin unowned, so that the same button can
  // be pressed again below.
  answer(false);
  eng->RunFrames(30);
  EXPECT_TRUE(IsOpen(screen));
  EXPECT_FALSE(skin->IsOwned());

  // Drops what was recorded up to the refusal, so an "own" event found later must come from the
  // watched video.
  events.clear();
  screen->getSkinButton->onClick.Invoke();
  answer(true);
  eng->RunFrames(30);
  EXPECT_FALSE(IsOpen(screen));
  EXPECT_TRUE(skin->IsOwned());
  // Taking the skin also puts it on: owning and using are two separate states, and both must
  // change.
  EXPECT_TRUE(skin->IsUsing());
  // Stays false if no "own" event arrives or if it carries no placement, so a missing event fails
  // just as a wrong value does.
  bool ownSent = false;
  for (const auto& e : events)
    if (e.name == "own")
      for (const auto& p : e.params)
        if (p.name == "placement") ownSent = game_data_test::Text(p) == "win";
  EXPECT_TRUE(ownSent);
}

TEST_F(ClearStage, EachOpeningPaysItsRewardOnceAsItCloses) {
  std::vector<int> flown;
  // Records the icon count of each coin payment, so the list also shows how many payments raised
  // the event.
  DataManagerB::OnGetCoin.Add(data, [&](int icons) { flown.push_back(icons); });
  DataManagerB::SetCoin(30);
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    auto* screen = Open<ClearStageGUIB>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->coinText->text(), "+" + std::to_string(ClearStageGUIB::coinReward));
    // The label has already promised the reward here, but the total still holds the earlier
    // payments alone: 30 in the first pass, 130 in the second.
    EXPECT_EQ(DataManagerB::Coin(), 30 + (opening - 1) * 100) << "paid as it closes, not before";
    Next(screen);
    EXPECT_EQ(DataManagerB::Coin(), 30 + opening * 100);
    // A second close of the same opening pays nothing more.
    screen->Close();
    // Gives the repeated close two frames to take effect, so a late second payment would show in
    // the total. It must still be 130, then 230.
    eng->RunFrames(2);
    EXPECT_EQ(DataManagerB::Coin(), 30 + opening * 100);
  }
  // One entry for each of the two openings. A payment by the extra Close would add a third.
  EXPECT_EQ(flown, (std::vector<int>{ClearStageGUIB::coinIcons, ClearStageGUIB::coinIcons}));
}

TEST_F(ClearStage, WithEverySkinUnlockedOnlyNextRemains) {
  // Unlocked before the screen opens, since the screen picks its next skin on opening. With none
  // left, NextSkin must be null and the other group takes the skin group's place.
  for (const auto& skin : data->ShopSkins()->Datas) skin->Unlock();
  auto* screen = Open<ClearStageGUIB>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->NextSkin(), nullptr);
  EXPECT_FALSE(Shown(screen->skinGroup.get()));
  EXPECT_TRUE(Shown(screen->noSkinGroup.get()));
  EXPECT_FALSE(Shown(screen->getSkinButton.get()));
  EXPECT_TRUE(Shown(screen->nextButton.get()));
}

TEST_F(ClearStage, TheNextBikeShowsHowManyStagesAreLeft) {
  auto* screen = Open<ClearStageGUIB>();
  ASSERT_NE(screen, nullptr);
  // The catalogue hands out the general shop type, so the cast has to succeed before the bike can
  // be passed to SetUpBike.
  auto bike = std::dynamic_pointer_cast<BikeData>(data->BikeDatas()->LockedSkin());
  ASSERT_NE(bike, nullptr);
  struct Case {
    int total, stored;
    const char* shown;
  };
  // The shown count fits twice the missing points less one: 3 - 1 = 2 points give 3 stages, 3 - 2
  // = 1 gives 1, and 5 - 0 = 5 gives 9. A count of one must also drop the plural S.
  for (Case c : {Case{3, 1, "UNLOCK AFTER 3 STAGES"}, Case{3, 2, "UNLOCK AFTER 1 STAGE"}, Case{5, 0, "UNLOCK AFTER 9 STAGES"}}) {
    bike->TotalUnlockProgress = c.total;
    bike->SetUnlockProgress(c.stored);
    screen->SetUpBike(bike);
    EXPECT_TRUE(Shown(screen->bikeGroup.get()));
    EXPECT_EQ(screen->bikeLockText->text(), c.shown);
  }
  // Null is a valid argument, meaning there is no next bike. The group is visible from the last
  // case, so the call has to hide it.
  screen->SetUpBike(nullptr);
  EXPECT_FALSE(Shown(screen->bikeGroup.get()));
}

TEST_F(ClearStage, OpeningsAreCountedAndTheRatingIsAskedOnItsFirstAndFifthChance) {
  std::vector<int> rateAt;
  for (int opening = 1; opening <= 7; ++opening) {
    // Taken before the screen opens, because the rating is asked during the opening and not on
    // NEXT.
    const int before = rateScreens;
    auto* screen = Open<ClearStageGUIB>();
    ASSERT_NE(screen, nullptr);
    if (rateScreens != before) rateAt.push_back(opening);
    Next(screen);
  }
  EXPECT_EQ(ClearStageGUIB::OpenCount(), 7);
  // From the second opening on each is a chance (LevelToRate 2): chances 1 and 5.
  EXPECT_EQ(rateAt, (std::vector<int>{2, 6}));
}

TEST_F(ClearStage, TheOpeningCountSaturates) {
  const int max = std::numeric_limits<int>::max();
  // One more opening would overflow the int, which is undefined for signed numbers and would in
  // practice turn the count negative. The count has to stay at the maximum.
  ClearStageGUIB::SetOpenCount(max);
  auto* screen = Open<ClearStageGUIB>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(ClearStageGUIB::OpenCount(), max);
  Next(screen);
}

TEST_F(ClearStage, RatingIsNotAskedWhenTheRemoteValuesSayNo) {
  services.remote->app.UseRate = false;
  // Three openings go past the second, where the rating would otherwise be asked. The openings are
  // still counted with the rating switched off.
  for (int opening = 1; opening <= 3; ++opening) Next(Open<ClearStageGUIB>());
  EXPECT_EQ(rateScreens, 0);
  EXPECT_EQ(ClearStageGUIB::OpenCount(), 3);
}

TEST(ClearStagePercent, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    float progress;
    const char* shown;
  };
  // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to the even 12
  // and 37.5 goes up to the even 38. Rounding halves upwards would show 13% for the first.
  for (Case c : {Case{0, "0%"}, Case{0.25f, "25%"}, Case{1.0f / 3.0f, "33%"}, Case{0.125f, "12%"}, Case{0.375f, "38%"},
                 Case{1, "100%"}}) {
    EXPECT_EQ(ClearStageGUIB::PercentText(c.progress), c.shown) << c.progress;
  }
}

}  // namespace
}  // namespace game::screens_test

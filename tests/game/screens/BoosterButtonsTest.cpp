// Booster controls built in code: the countdown on game time, the booster button's reward
// button set-up, its in-use state on the booster event (only for its own booster), and the
// running-booster badge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/BoosterManagerB.h"
#include "game/screens/BoosterButtonB.h"
#include "game/screens/RewardButtonB.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace game::screens_test {
namespace {

using engine::GameObject;

// Makes an object with a RectTransform under `parent`. A null parent is allowed and leaves the
// object at the root, which is how the tests build a whole button or badge.
GameObject* Child(GameObject* parent, const char* name) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<engine::RectTransform>();
  if (parent) go->transform()->SetParent(parent->transform(), false);
  return go;
}

// Sets the two references that the tests read back, the fill image and the seconds label, after
// the component exists. CountDown is called on the result only once both are in place.
CountDownGroupB* MakeCountDown(GameObject* parent) {
  GameObject* go = Child(parent, "CountDown");
  auto* countDown = go->AddComponent<CountDownGroupB>();
  countDown->progressImage = Child(go, "Fill")->AddComponent<engine::Image>();
  countDown->timeText = Child(go, "Seconds")->AddComponent<engine::Text>();
  return countDown;
}

// Builds a HighJumpBoosterB named "High Jump" whatever `id` is given, so the "booster_shield"
// records differ from the others in ID, time and price but not in class. What these tests tell
// apart is the ID.
std::shared_ptr<BoosterB> Booster(const std::string& id, int timeUse, int price) {
  auto booster = std::make_shared<HighJumpBoosterB>();
  booster->ID = id;
  booster->Name = "High Jump";
  booster->TimeUse = timeUse;
  booster->Price = price;
  return booster;
}

class BoosterButtons : public PlayScreens {
 protected:
  // Runs `seconds` of real frames, noting each new countdown text and checking the bar
  // never refills.
  std::vector<std::string> Watch(CountDownGroupB* c, float seconds) {
    // Starts the list with the text shown before any frame has run. Without it the first number
    // would be missing, because the loop notes changes alone.
    std::vector<std::string> seen{c->timeText->text()};
    float lastFill = c->progressImage->fillAmount();
    // Counts 60 frames to the second, so 5.2 s is about 312 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      eng->RunFrames(1);
      if (c->timeText->text() != seen.back()) seen.push_back(c->timeText->text());
      // Compares with the frame before, not with the start, so even a one-frame jump back up
      // fails. The 1e-6 allows for float rounding.
      EXPECT_LE(c->progressImage->fillAmount(), lastFill + 1e-6f);
      lastFill = c->progressImage->fillAmount();
    }
    return seen;
  }
};

TEST_F(BoosterButtons, CountDownRunsFromTheTimeToZeroAndARestartBeginsAtFull) {
  CountDownGroupB* c = MakeCountDown(nullptr);
  c->CountDown(5);
  EXPECT_EQ(c->progressImage->fillAmount(), 1.0f);
  // The extra 0.2 s carries the watch past the end of the five seconds, so the final "0", the
  // empty bar and the stopped state can all be checked.
  EXPECT_EQ(Watch(c, 5.2f), (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(c->progressImage->fillAmount(), 0.0f);
  EXPECT_FALSE(c->IsCounting());

  c->CountDown(5);
  // Half of the time is left, so the bar should stand near 0.5. The label drops the fraction: 2.5
  // s left reads "2". One frame moves the bar by 1/300, so the 0.02 tolerance is about six frames.
  eng->RunFrames(150);  // 2.5 s
  EXPECT_EQ(c->timeText->text(), "2");
  EXPECT_NEAR(c->progressImage->fillAmount(), 0.5f, 0.02f);
  // Restarts while the first run still has 2.5 s to go. The text and the bar are read before
  // another frame, so the call itself must reset both.
  c->CountDown(5);
  EXPECT_EQ(c->timeText->text(), "5");
  EXPECT_EQ(c->progressImage->fillAmount(), 1.0f);
  // Half a second in, 4.5 s remain and the label reads "4".
  eng->RunFrames(30);
  EXPECT_EQ(c->timeText->text(), "4");

  // Game time: a paused game holds the countdown.
  engine::Time::SetTimeScale(0);
  // Two seconds of frames would bring 4.5 s down to 2.5 s and the label to "2" if the countdown
  // ignored the time scale.
  eng->RunFrames(120);
  EXPECT_EQ(c->timeText->text(), "4");
}

TEST_F(BoosterButtons, ButtonSetsUpItsRewardButtonAndShowsItsOwnBoosterInUse) {
  std::vector<std::pair<std::string, std::string>> used;
  // Replaces the use service with a recorder, so the test sees which booster is asked for and
  // under which placement, and starts nothing. The state events further down are therefore raised
  // by hand.
  services.boosters->use = [&](const std::shared_ptr<BoosterB>& b, const std::string& placement) {
    used.emplace_back(b->ID, placement);
  };

  GameObject* root = Child(nullptr, "BoosterButton");
  root->SetActive(false);  // fields first, as a template load does
  auto* button = root->AddComponent<BoosterButtonB>();
  button->booster = Booster("booster_high_jump", 15, 50);
  button->bgImage = root->AddComponent<engine::Image>();
  button->avatarImage = Child(root, "Avatar")->AddComponent<engine::Image>();
  button->nameText = Child(root, "Name")->AddComponent<engine::Text>();
  button->useGroup = Child(root, "UseGroup");
  button->unuseGroup = Child(root, "UnuseGroup");
  // The reward button sits inside the group that is hidden during use, yet its interactable flag
  // is checked on its own below, as hiding the group does not prove that the flag was changed.
  GameObject* reward = Child(button->unuseGroup.get(), "RewardButton");
  auto* rewardPress = reward->AddComponent<engine::Button>();
  auto* pay = reward->AddComponent<RewardButtonB>();
  button->rewardButton = reward;
  button->countDown = MakeCountDown(button->useGroup.get());
  root->SetActive(true);

  // The ID is "use_booster_" followed by the booster's own ID, which is why the word booster
  // appears twice.
  EXPECT_EQ(pay->ID(), "use_booster_booster_high_jump");
  EXPECT_EQ(pay->Price(), 50);
  EXPECT_EQ(button->nameText->text(), "High Jump");
  EXPECT_FALSE(button->useGroup->activeSelf());
  EXPECT_TRUE(button->unuseGroup->activeSelf());
  EXPECT_TRUE(rewardPress->interactable());

  // Calls Get directly instead of pressing the button, so this checks the callback that was set up
  // on it and not the choice between coins and a video.
  pay->Get();
  EXPECT_EQ(used, (std::vector<std::pair<std::string, std::string>>{{"booster_high_jump", "button"}}));

  // Another booster's state leaves this button alone; a different record with this ID does not.
  auto other = Booster("booster_shield", 10, 0);
  // The event is shared by all boosters, so a listener has to filter by ID. The foreign event
  // comes first, while the button is idle, so a wrong reaction would show in both checks.
  BoosterManagerB::OnUpdateBoosterState.Invoke(other.get(), true);
  EXPECT_FALSE(button->IsUse());
  EXPECT_FALSE(button->countDown->IsCounting());

  // A second object with equal values: the match must rest on the ID, since comparing pointers
  // would fail here.
  auto same = Booster("booster_high_jump", 15, 50);
  BoosterManagerB::OnUpdateBoosterState.Invoke(same.get(), true);
  EXPECT_TRUE(button->IsUse());
  EXPECT_TRUE(button->useGroup->activeSelf());
  EXPECT_FALSE(button->unuseGroup->activeSelf());
  EXPECT_FALSE(rewardPress->interactable());
  EXPECT_TRUE(button->countDown->IsCounting());
  // The countdown starts from the booster's TimeUse of 15, and its text is set within the event,
  // before any frame runs.
  EXPECT_EQ(button->countDown->timeText->text(), "15");

  BoosterManagerB::OnUpdateBoosterState.Invoke(same.get(), false);
  EXPECT_FALSE(button->useGroup->activeSelf());
  EXPECT_TRUE(button->unuseGroup->activeSelf());
  EXPECT_TRUE(rewardPress->interactable());
}

TEST_F(BoosterButtons, BadgeShowsItsCountDownOnlyWhileItsBoosterRuns) {
  GameObject* root = Child(nullptr, "Badge");
  // Kept inactive until the booster and the countdown are assigned, so that they are in place when
  // the badge first becomes active.
  root->SetActive(false);
  auto* badge = root->AddComponent<BoosterCountDownB>();
  badge->booster = Booster("booster_shield", 8, 0);
  badge->avatar = Child(root, "Avatar")->AddComponent<engine::Image>();
  badge->countDown = MakeCountDown(root);
  root->SetActive(true);
  EXPECT_FALSE(badge->countDown->gameObject()->activeSelf());

  auto other = Booster("booster_high_jump", 15, 50);
  BoosterManagerB::OnUpdateBoosterState.Invoke(other.get(), true);
  EXPECT_FALSE(badge->countDown->gameObject()->activeSelf());

  BoosterManagerB::OnUpdateBoosterState.Invoke(badge->booster.get(), true);
  EXPECT_TRUE(badge->countDown->gameObject()->activeSelf());
  EXPECT_EQ(badge->countDown->timeText->text(), "8");
  // 65 frames are about 1.08 s, which leaves 6.92 of the 8 seconds, and the label shows "6" with
  // the fraction dropped.
  eng->RunFrames(65);
  EXPECT_EQ(badge->countDown->timeText->text(), "6");
  // Almost seven seconds are still left, so it is the end event that hides the countdown here and
  // not its running out.
  BoosterManagerB::OnUpdateBoosterState.Invoke(badge->booster.get(), false);
  EXPECT_FALSE(badge->countDown->gameObject()->activeSelf());
}

// The reward button's ID has to stay empty in this case, because an empty ID is what makes a
// RewardButtonB refuse a tap. The missing booster must also be logged as an error.
TEST_F(BoosterButtons, AButtonWithoutABoosterSaysSoAndStaysInert) {
  GameObject* root = Child(nullptr, "BoosterButton");
  root->SetActive(false);
  auto* button = root->AddComponent<BoosterButtonB>();
  GameObject* reward = Child(root, "RewardButton");
  reward->AddComponent<engine::Button>();
  auto* pay = reward->AddComponent<RewardButtonB>();
  button->rewardButton = reward;
  root->SetActive(true);
  EXPECT_TRUE(pay->ID().empty()) << "nothing to pay for";
  EXPECT_TRUE(capture->Contains("has no booster", engine::LogLevel::Error));
}

}  // namespace
}  // namespace game::screens_test

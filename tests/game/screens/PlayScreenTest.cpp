// The play screen and its read-outs, from the real templates: controls wired on the first
// opening, the fly/ride groups, the camera hint, the see-through toggle, and the HUD
// redrawing on the gameplay events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/UITouchPanelB.h"
#include "game/data/WorldData.h"
#include "game/rider/Biker.h"
#include "game/screens/CurrencyGUIB.h"
#include "game/screens/HudReadouts.h"
#include "game/screens/PlayGUIB.h"
#include "game/screens/RestartGameGUIB.h"
#include "game/world/CheckPointB.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace game::screens_test {
namespace {

// Checks the play screen's read-outs and controls, from plain formatting up to whole screens. The
// PlayReadouts tests call static formatters without an engine; the PlayScreens tests open screens
// through the fixture, then raise the static gameplay events or button listeners themselves.
// Results are read back with At and TextAt, or from the screen's own fields. Listeners run inside
// the call that raises the event, so most checks follow at once, and frames are run mainly where a
// screen has to close.
template <class T>
T* At(const engine::Component* root, const char* path) {
  engine::Transform* t = root->transform()->Find(path);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// A missing object or component gives a placeholder naming the path, so the failed comparison
// tells which template path is wrong.
std::string TextAt(const engine::Component* root, const char* path) {
  auto* text = At<engine::Text>(root, path);
  return text ? text->text() : std::string("<no text at ") + path + ">";
}

// Calls the listeners directly, with no pointer input involved. A null button fails the test, but
// ASSERT returns only from here and the caller carries on.
void Click(engine::Button* button) {
  ASSERT_NE(button, nullptr);
  button->onClick.Invoke();
}

TEST(PlayReadouts, TimeIsWholeMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Seconds are cut, not rounded (59.9 gives 59), and minutes run past 59 with no hours part:
  // 7627.5 is 127 * 60 + 7, shown as 127:07. Negative time shows as zero.
  for (Case c : {Case{0, "00:00"}, Case{59.9f, "00:59"}, Case{61, "01:01"}, Case{3600, "60:00"}, Case{7627.5f, "127:07"},
                 Case{-4, "00:00"}}) {
    EXPECT_EQ(TimeDisplayB::Format(c.seconds), c.shown) << c.seconds;
  }
}

TEST(PlayReadouts, HeightIsTruncatedTowardZero) {
  struct Case {
    float metres;
    const char* shown;
  };
  // Truncation differs from rounding down below zero: -3.5 gives -3, not -4, and -0.4 gives 0m
  // with no minus sign.
  for (Case c : {Case{12.9f, "12m"}, Case{-3.5f, "-3m"}, Case{-0.4f, "0m"}, Case{0, "0m"}, Case{250.01f, "250m"}}) {
    EXPECT_EQ(PlayerHeightDisplayB::Format(c.metres), c.shown) << c.metres;
  }
}

// Three worlds of ten stages, built in code; stage progress is stored, so the fixture's own
// store holds it.
TEST_F(PlayScreens, StageProgressCountsThroughEveryWorld) {
  ListWorldDataB worlds;
  std::vector<std::shared_ptr<StageData>> stages;
  for (int w = 0; w < 3; ++w) {
    auto world = std::make_shared<WorldDataB>();
    world->ID = "world_" + std::to_string(w);
    for (int s = 0; s < 10; ++s) {
      auto stage = std::make_shared<StageData>();
      // The number runs from 0 to 29 across the worlds, so no two stages share an ID in the store.
      stage->ID = "progress_stage_" + std::to_string(w * 10 + s);
      world->Datas.push_back(stage);
      stages.push_back(stage);
    }
    worlds.Datas.push_back(world);
  }
  auto p = StageProgressUIB::Of(worlds);
  EXPECT_EQ(p.text, "STAGE 1/30");  // nothing unlocked yet: the first stage
  EXPECT_NEAR(p.fill, 1.0f / 30.0f, 1e-6f);

  stages[0]->SetIsUnlocked(true);
  // Index 11 is the second stage of the second world. Only two stages are unlocked, yet the result
  // is 12 of 30 (0.4): the furthest unlocked stage counts, not how many are.
  stages[11]->SetIsUnlocked(true);
  p = StageProgressUIB::Of(worlds);
  EXPECT_EQ(p.text, "STAGE 12/30");
  EXPECT_NEAR(p.fill, 0.4f, 1e-6f);

  stages[29]->SetIsUnlocked(true);
  p = StageProgressUIB::Of(worlds);
  EXPECT_EQ(p.text, "STAGE 30/30");
  EXPECT_FLOAT_EQ(p.fill, 1.0f);

  EXPECT_EQ(StageProgressUIB::Of(ListWorldDataB()).fill, 0.0f);  // an empty catalogue divides by nothing
}

TEST_F(PlayScreens, PlayScreenWiresItsControlsOnItsFirstOpening) {
  auto* play = Open<PlayGUIB>();
  ASSERT_NE(play, nullptr) << Problems();
  EXPECT_FALSE(Shown(play->removeAdsButton.get())) << "remove-ads stays hidden for the run";
  ASSERT_TRUE(play->flyGroup.alive() && play->normalGroup.alive() && play->cameraTutorial.alive()) << Problems();
  EXPECT_FALSE(Shown(play->flyGroup.get()));
  EXPECT_TRUE(Shown(play->normalGroup.get()));

  // Raised by hand in place of a rider. The two groups swap, so exactly one of them is shown at a
  // time.
  Biker::OnToggleFly.Invoke(true);
  EXPECT_TRUE(Shown(play->flyGroup.get()));
  EXPECT_FALSE(Shown(play->normalGroup.get()));
  Biker::OnToggleFly.Invoke(false);
  EXPECT_FALSE(Shown(play->flyGroup.get()));
  EXPECT_TRUE(Shown(play->normalGroup.get()));

  // The first drag dismisses the hint; a later drag leaves it alone even when it is back.
  EXPECT_TRUE(Shown(play->cameraTutorial.get()));
  UITouchPanelB::OnChangeInput.Invoke({4, 1});
  EXPECT_FALSE(Shown(play->cameraTutorial.get()));
  EXPECT_TRUE(play->IsUseRotateCameraTemp());
  // The hint is brought back by hand; otherwise a second drag that was ignored would look the same
  // as one that hid it again.
  play->cameraTutorial->SetActive(true);
  UITouchPanelB::OnChangeInput.Invoke({4, 1});
  EXPECT_TRUE(Shown(play->cameraTutorial.get()));

  // See-through survives closing and opening again, and the buttons still work.
  engine::CanvasGroup* group = play->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  Click(play->toggleAlphaButton.get());
  EXPECT_FALSE(play->IsShowing());
  EXPECT_EQ(group->alpha, 0.0f);
  // Closing deactivates the screen and keeps the instance, so play and group stay usable and the
  // reopened screen is the same object.
  Gui()->Close<PlayGUIB>();
  eng->RunFrames(2);
  EXPECT_FALSE(IsOpen(play));
  Open<PlayGUIB>();
  EXPECT_EQ(group->alpha, 0.0f);
  Click(play->toggleAlphaButton.get());
  EXPECT_EQ(group->alpha, 1.0f);

  // Reopening made no second set of listeners: one press, one event.
  events.clear();
  Click(play->pauseButton.get());
  Click(play->shopButton.get());
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"click_settings", "click_shop"}));
  // A cached screen proves that it was created; failing that, a log line naming it is enough to
  // show that the button asked for it.
  for (const char* screen : {"SettingGUIB", "ShopGUIB"})
    EXPECT_TRUE(Cached<OrvExtension::GUI::BaseGUI>(screen) || capture->Contains(screen)) << screen << " was not asked for";
}

TEST_F(PlayScreens, RemoveAdsHidesOnlyAfterAPurchaseSucceeds) {
  std::vector<std::string> asked;
  std::function<void(bool)> answer;
  // Keeps the callback instead of answering, so the test decides the outcome and can check the
  // button in between. The hook refers to locals of this test, so it must not be called after the
  // test ends.
  services.store->buy = [&](const std::string& id, std::function<void(bool)> done) {
    asked.push_back(id);
    answer = std::move(done);
  };
  auto* play = Open<PlayGUIB>();
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(play->removeAdsButton.alive());
  // The screen opens with this button hidden, so the test shows it before pressing.
  play->removeAdsButton->gameObject()->SetActive(true);
  Click(play->removeAdsButton.get());
  ASSERT_EQ(asked, std::vector<std::string>{"removeads"});
  answer(false);
  EXPECT_TRUE(Shown(play->removeAdsButton.get()));
  // The second press asks the store again and replaces answer with the new callback, which then
  // reports success.
  Click(play->removeAdsButton.get());
  answer(true);
  EXPECT_FALSE(Shown(play->removeAdsButton.get()));
}

TEST_F(PlayScreens, HudRedrawsOnTheGameplayEvents) {
  DataManagerB::SetCoin(40);
  auto* play = Open<PlayGUIB>();
  auto* currency = Open<CurrencyGUIB>();
  ASSERT_TRUE(play && currency) << Problems();

  EXPECT_EQ(TextAt(currency, "CoinBar/Value"), "40");
  // No frame runs between the change and the check: setting the coins must redraw the label
  // itself.
  DataManagerB::SetCoin(1250);
  EXPECT_EQ(TextAt(currency, "CoinBar/Value"), "1250");

  GameplayManagerB::OnUpdatePlayTime.Invoke(59.9f);
  EXPECT_EQ(TextAt(play, "Time"), "00:59");
  Biker::OnUpdateHeight.Invoke(12.9f);
  EXPECT_EQ(TextAt(play, "Height"), "12m");

  // The slow motion button switches the manager, and the manager's event redraws it.
  auto* slomo = At<SlomoButtonB>(play, "SlomoButton");
  ASSERT_NE(slomo, nullptr);
  EXPECT_EQ(slomo->graphicImage->color(), SlomoButtonB::kDisableTint);
  Click(At<engine::Button>(play, "SlomoButton"));
  EXPECT_TRUE(gameplay->IsSlowmotion());
  // 0.25 is the SlomoSpeed the fixture put in the gameplay configs.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
  EXPECT_EQ(slomo->graphicImage->color(), SlomoButtonB::kActiveTint);
  Click(At<engine::Button>(play, "SlomoButton"));
  EXPECT_FALSE(gameplay->IsSlowmotion());
  EXPECT_EQ(slomo->graphicImage->color(), SlomoButtonB::kDisableTint);
}

TEST_F(PlayScreens, StageProgressFollowsUnlocksAndARestartBringsItBackToTheFirstStage) {
  const auto& worlds = data->Worlds();
  const int total = worlds->GetTotalStage();
  // The total comes from the loaded catalogue, so it is not fixed here; the test needs at least
  // three stages because it unlocks the third.
  ASSERT_GE(total, 3);
  auto* play = Open<PlayGUIB>();
  ASSERT_NE(play, nullptr);
  const std::string first = "STAGE 1/" + std::to_string(total);
  EXPECT_EQ(TextAt(play, "StageProgress/Label"), first);

  // GetStage counts from 0, so index 2 is shown as stage 3.
  auto third = worlds->GetStage(2);
  third->Unlock();
  // Unlocking changes the stored state; this event, raised here in place of a checkpoint, tells
  // the open HUD to redraw.
  CheckPointB::OnUnlockStage.Invoke(third.get());
  EXPECT_EQ(TextAt(play, "StageProgress/Label"), "STAGE 3/" + std::to_string(total));
  auto* fill = At<engine::Image>(play, "StageProgress/Bar/Fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_NEAR(fill->fillAmount(), 3.0f / static_cast<float>(total), 1e-6f);

  auto* restart = Open<RestartGameGUIB>();
  ASSERT_NE(restart, nullptr) << Problems();
  // The open restart screen stops game time. The frames run after the click must still close it,
  // and time is expected back at 1.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Click(restart->restartGameButton.get());
  eng->RunFrames(30);
  EXPECT_FALSE(IsOpen(restart));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // The restart locks the stage again, and the still open play screen shows the first stage
  // without being reopened.
  EXPECT_FALSE(third->IsUnlocked());
  EXPECT_EQ(TextAt(play, "StageProgress/Label"), first);
}

TEST_F(PlayScreens, TheRestartScreensCloseButtonDismissesWithoutRestarting) {
  auto third = data->Worlds()->GetStage(2);
  third->Unlock();
  int resets = 0;
  // Counts resets, so the test can tell a plain dismissal from a restart that also closes the
  // screen.
  auto sub = GameplayManagerB::OnResetGame.Add([&] { ++resets; });
  auto* restart = Open<RestartGameGUIB>();
  ASSERT_NE(restart, nullptr);
  // Exactly one close button is expected, which makes index 0 below the right one to press.
  ASSERT_EQ(restart->closeButtons.size(), 1u);
  Click(restart->closeButtons[0].get());
  eng->RunFrames(30);
  // The event is static and outlives the test, while the listener refers to the local resets, so
  // it has to be removed before the function returns.
  GameplayManagerB::OnResetGame.Remove(sub);
  EXPECT_FALSE(IsOpen(restart));
  EXPECT_EQ(resets, 0);
  // The unlocked stage survives and time runs again, so closing undoes the pause but leaves
  // progress alone.
  EXPECT_TRUE(third->IsUnlocked());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace game::screens_test

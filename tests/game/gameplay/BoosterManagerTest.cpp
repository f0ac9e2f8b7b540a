// The booster manager: timed boosters on the real rider, stopping them all, and the fall-help
// offer with its spacing, blocking and gift popup.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "orvextension/gui/GUIController.h"
#include "tests/game/gameplay/BoosterFixture.h"

namespace game::booster_test {
namespace {

using engine::Time;

TEST_F(BoosterPlay, EachKindSwitchesItsEffectForItsTimeOfGameTime) {
  struct Case {
    std::shared_ptr<BoosterB> booster;
    std::function<bool(const Biker&)> effect;
  };
  const std::vector<Case> cases = {
      {MakeBooster<ShieldBoosterB>("shield", 2), [](const Biker& b) { return b.IsInvincible(); }},
      {MakeBooster<HighJumpBoosterB>("high", 2), [](const Biker& b) { return b.HighJumpOn(); }},
      {MakeBooster<DoubleJumpBoosterB>("double", 2), [](const Biker& b) { return b.DoubleJumpOn(); }},
      {MakeBooster<RecoilBooster>("recoil", 2), [](const Biker& b) { return b.RecoilOn(); }},
      {MakeBooster<FlyBooster>("fly", 2), [](const Biker& b) { return b.IsFlying(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.booster->ID);
    states.clear();
    events.clear();
    boosters->UseBooster(c.booster, "button");
    EXPECT_TRUE(c.effect(*rider));
    EXPECT_TRUE(boosters->IsUsing(c.booster->ID));
    EXPECT_EQ(states, std::vector<std::string>{"+" + c.booster->ID});
    EXPECT_EQ(Uses(), std::vector<std::string>{c.booster->ID + "@button"});
    Seconds(1.9f);
    EXPECT_TRUE(c.effect(*rider));
    Seconds(0.2f);
    EXPECT_FALSE(c.effect(*rider));
    EXPECT_FALSE(boosters->IsUsing(c.booster->ID));
    EXPECT_EQ(states, (std::vector<std::string>{"+" + c.booster->ID, "-" + c.booster->ID}));
  }
}

TEST_F(BoosterPlay, ASecondUseOfARunningBoosterRunsItsOwnTimer) {
  auto high = MakeBooster<HighJumpBoosterB>("high", 2);
  boosters->UseBooster(high, "button");
  Seconds(1);
  boosters->UseBooster(high, "map");
  Seconds(1.1f);
  // The first timer's end already takes the effect away.
  EXPECT_FALSE(rider->HighJumpOn());
  EXPECT_EQ(states, (std::vector<std::string>{"+high", "+high", "-high"}));
  Seconds(1);
  EXPECT_EQ(states, (std::vector<std::string>{"+high", "+high", "-high", "-high"}));
  EXPECT_FALSE(rider->HighJumpOn());
  EXPECT_EQ(Uses(), (std::vector<std::string>{"high@button", "high@map"}));
}

TEST_F(BoosterPlay, JetpackWithDoubleJumpRefusesJumpsWhileFlying) {
  boosters->UseBooster(MakeBooster<FlyBooster>("fly", 3), "button");
  boosters->UseBooster(MakeBooster<DoubleJumpBoosterB>("double", 5), "button");
  ASSERT_TRUE(rider->IsFlying());
  ASSERT_TRUE(rider->DoubleJumpOn());
  rider->NormalJump();
  rider->NormalJump();
  EXPECT_EQ(rider->JumpCount(), 0);
  EXPECT_FALSE(rider->IsJumping());
  Seconds(3.5f);  // the jetpack is over, the double jump still runs
  EXPECT_FALSE(rider->IsFlying());
  EXPECT_TRUE(rider->DoubleJumpOn());
}

TEST_F(BoosterPlay, TheReviveShieldLastsItsGameTimeAndPausesDoNotCount) {
  gameplay->shieldBooster = MakeBooster<ShieldBoosterB>("shield", 2);
  gameplay->Revive();
  EXPECT_TRUE(rider->IsInvincible());
  EXPECT_EQ(Uses(), std::vector<std::string>{"shield@revive"});
  Seconds(1);
  Time::SetTimeScale(0);  // a pausing screen
  Seconds(5);
  EXPECT_TRUE(rider->IsInvincible());
  Time::SetTimeScale(0.5f);  // slow motion stretches the rest
  Seconds(1.9f);
  EXPECT_TRUE(rider->IsInvincible());
  Seconds(0.2f);
  EXPECT_FALSE(rider->IsInvincible());
}

TEST_F(BoosterPlay, StopAllEndsEveryTimerAndClearsEveryKind) {
  auto shield = MakeBooster<ShieldBoosterB>("shield", 5);
  auto fly = MakeBooster<FlyBooster>("fly", 5);
  auto recoil = MakeBooster<RecoilBooster>("recoil", 5);
  boosters->allBooster = {shield, fly, recoil};
  boosters->UseBooster(shield, "button");
  boosters->UseBooster(fly, "button");
  Seconds(1);
  states.clear();
  // The developer chord: hold B, press R.
  engine::Input::SimulateKeyDown(engine::KeyCode::B);
  eng->RunFrames(1);
  engine::Input::SimulateKeyDown(engine::KeyCode::R);
  eng->RunFrames(1);
  engine::Input::SimulateKeyUp(engine::KeyCode::R);
  engine::Input::SimulateKeyUp(engine::KeyCode::B);
  // Every kind of the list, in list order, running or not.
  EXPECT_EQ(states, (std::vector<std::string>{"-shield", "-fly", "-recoil"}));
  EXPECT_FALSE(rider->IsInvincible());
  EXPECT_FALSE(rider->IsFlying());
  EXPECT_TRUE(boosters->UsingBoosterIDs().empty());
  // The stopped timers never reach their own end.
  Seconds(6);
  EXPECT_EQ(states.size(), 3u);
}

TEST_F(BoosterPlay, FirstEnableSetsTheCallersDelays) {
  // Set up in the fixture without hooks: the defaults, and the ad interval counted from then.
  EXPECT_FLOAT_EQ(boosters->removeAdsCaller.TimeDelay(), 20);
  EXPECT_GT(boosters->removeAdsCaller.NextTime(), 19);
  EXPECT_FLOAT_EQ(boosters->fallHelpCaller.TimeDelay(), 30);
  // Not re-armed at start: the first fast fall may be offered help at once.
  EXPECT_FLOAT_EQ(boosters->fallHelpCaller.NextTime(), 0);
  EXPECT_EQ(&boosters->GetCaller(), &boosters->caller);
  ads->removeAds = true;
  EXPECT_EQ(&boosters->GetCaller(), &boosters->removeAdsCaller);
}

class FallHelp : public BoosterPlay {
 protected:
  void SetUp() override {
    BoosterPlay::SetUp();
    jetpack = MakeBooster<FlyBooster>("jetpack", 2);
    boosters->flyBooster = {jetpack};
  }
  // The rider rests at about -1 m/s; any threshold above that counts as a fast fall.
  void Falling(bool fast) { boosters->fallVelocityHelp = fast ? 0.0f : -1000.0f; }
  float NextOfferIn() const { return boosters->fallHelpCaller.NextTime() - Time::time(); }
  // Game seconds until the next offer opens; -1 when none comes within `limit`.
  float SecondsUntilOffer(float limit) {
    const size_t before = gift.offers.size();
    const float start = Time::time();
    while (Time::time() - start < limit) {
      eng->RunFrames(1);
      if (gift.offers.size() > before) return Time::time() - start;
    }
    return -1;
  }

  std::shared_ptr<FlyBooster> jetpack;
};

TEST_F(FallHelp, AFastFallOffersAJetpackOnceWhileThePopupIsOpen) {
  eng->RunFrames(10);
  EXPECT_TRUE(gift.offers.empty());
  Falling(true);
  eng->RunFrames(1);
  ASSERT_EQ(gift.offers.size(), 1u);
  EXPECT_EQ(gift.offers[0].id, "jetpack");
  EXPECT_EQ(gift.offers[0].name, "jetpack name");
  EXPECT_EQ(gift.offers[0].giftType, GiftType::Booster);
  EXPECT_FALSE(gift.offers[0].canBuy);
  EXPECT_TRUE(boosters->IsShowingAds());
  Seconds(200);
  EXPECT_EQ(gift.offers.size(), 1u);
  gift.Close();
  EXPECT_FALSE(boosters->IsShowingAds());
  EXPECT_FALSE(rider->IsFlying());  // refused: nothing granted
}

TEST_F(FallHelp, RefusedOffersWaitLongerAndATakenOneBringsTheBaseDelayBack) {
  Falling(true);
  eng->RunFrames(1);
  ASSERT_EQ(gift.offers.size(), 1u);
  EXPECT_NEAR(NextOfferIn(), 60, 0.01);  // 30 + 30 x 1 with the defaults
  gift.Close();
  EXPECT_NEAR(SecondsUntilOffer(100), 60, 0.05);
  EXPECT_NEAR(NextOfferIn(), 90, 0.01);
  gift.Take();
  EXPECT_TRUE(rider->IsFlying());
  EXPECT_EQ(Uses(), std::vector<std::string>{"jetpack@popup"});
  EXPECT_EQ(boosters->TimeShowFly(), 0);
  EXPECT_FALSE(boosters->IsShowingAds());
  EXPECT_NEAR(SecondsUntilOffer(100), 30, 0.05);
}

TEST_F(FallHelp, TheRemoteDelaysAreReadAtEachOffer) {
  remote->app.TimeDelayShowFlyVehicle = 5;
  remote->app.TimeDelayShowFlyVehicleIncrease = 2;
  Falling(true);
  eng->RunFrames(1);
  ASSERT_EQ(gift.offers.size(), 1u);
  gift.Close();
  EXPECT_NEAR(SecondsUntilOffer(20), 7, 0.05);
  gift.Close();
  remote->app.TimeDelayShowFlyVehicleIncrease = 4;  // a fetch arrived
  EXPECT_NEAR(SecondsUntilOffer(20), 9, 0.05);
  EXPECT_NEAR(NextOfferIn(), 17, 0.01);  // 5 + 4 x 3
}

TEST_F(FallHelp, BlockingAreasAndDeathSilenceIt) {
  boosters->SetBlockCount(2);
  Falling(true);
  Seconds(1);
  EXPECT_TRUE(gift.offers.empty());
  // The caller is not consulted while blocked: the first offer is still due.
  EXPECT_FLOAT_EQ(boosters->fallHelpCaller.NextTime(), 0);
  rider->SetPosition(rider->transform()->position(), rider->transform()->rotation());  // any placement
  EXPECT_EQ(boosters->BlockCount(), 0);
  boosters->SetBlockCount(-1);  // leaving an area after a placement
  EXPECT_EQ(boosters->BlockCount(), 0);
  rider->Die(false);
  Seconds(1);
  EXPECT_TRUE(gift.offers.empty());
  rider->Revive();
  eng->RunFrames(2);  // a revive stops the fall; a physics step starts it again
  EXPECT_EQ(gift.offers.size(), 1u);
}

TEST_F(FallHelp, WithNoJetpackToOfferTheDelayStillGrows) {
  boosters->flyBooster.clear();
  Falling(true);
  eng->RunFrames(1);
  EXPECT_TRUE(gift.offers.empty());
  EXPECT_FALSE(boosters->IsShowingAds());
  EXPECT_EQ(boosters->TimeShowFly(), 1);
  EXPECT_NEAR(NextOfferIn(), 60, 0.01);
}

TEST_F(FallHelp, WithNoGiftPopupTheHelpIsNotStuck) {
  screens->gift = nullptr;  // the null screens: no popup opens
  engine::LogCapture capture;
  Falling(true);
  eng->RunFrames(1);
  EXPECT_EQ(boosters->TimeShowFly(), 1);
  EXPECT_FALSE(boosters->IsShowingAds());
  EXPECT_TRUE(capture.Contains("no gift popup for the offer 'jetpack'"));
}

TEST_F(BoosterPlay, AShopItemOfferedAndTakenIsOwnedFromThePopup) {
  auto bikes = engine::Resources::Load<ListShopDataB>("Datas/_List/Bikes");
  ASSERT_NE(bikes, nullptr);
  std::shared_ptr<ShopDataB> bike;
  for (const auto& item : bikes->Datas)
    if (item && !item->IsOwned()) bike = item;
  ASSERT_NE(bike, nullptr);
  boosters->ShowGetShop(bike);
  ASSERT_EQ(gift.offers.size(), 1u);
  EXPECT_EQ(gift.offers[0].id, bike->ID);
  EXPECT_EQ(gift.offers[0].price, bike->Price);
  EXPECT_EQ(gift.offers[0].giftType, GiftType::ShopItem);
  EXPECT_TRUE(boosters->IsShowingAds());
  gift.Take();
  EXPECT_TRUE(bike->IsOwned());
  EXPECT_TRUE(bike->IsUsing());
  EXPECT_FALSE(boosters->IsShowingAds());
  bool ownSent = false;
  for (const auto& e : events)
    if (e.name == "own")
      for (const auto& p : e.params)
        if (p.name == "placement" && game_data_test::Text(p) == "popup") ownSent = true;
  EXPECT_TRUE(ownSent);
}

}  // namespace
}  // namespace game::booster_test

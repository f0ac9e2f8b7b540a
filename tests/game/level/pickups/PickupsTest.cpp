// Pickups and ad triggers on the road, touched by the real rider through the physics
// triggers: gift pickups, coins, the ad button and the popup-blocking zones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/data/DataManagerB.h"
#include "game/level/pickups/BlockPopupArea.h"
#include "game/level/pickups/CoinB.h"
#include "game/level/pickups/GetPointB.h"
#include "game/level/pickups/WatchAdsTriggerB.h"
#include "tests/game/gameplay/BoosterFixture.h"

namespace game::booster_test {
namespace {

// Places pickups on the road of BoosterPlay and moves the rider into and out of their triggers.
class Pickups : public BoosterPlay {
 protected:
  engine::GameObject* Spawn(const std::string& name, float z) {
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Level/Pickups/" + name);
    EXPECT_NE(prefab, nullptr) << name;
    if (!prefab) return nullptr;
    return engine::Instantiate(prefab, {0, 0.25f, z}, engine::Quaternion::identity());
  }
  // Puts the rider at `z` along the road without a placement (which would reset the block
  // count) and lets the triggers report.
  void RideTo(float z, int frames = 3) {
    // Only z changes. The frames that follow let physics notice the overlap and call the triggers.
    engine::Vector3 p = rider->transform()->position();
    rider->transform()->SetPosition({p.x, p.y, z});
    eng->RunFrames(frames);
  }
  // A taken pickup hides its main child while the component stays reachable. An empty main counts
  // as not shown.
  static bool Shown(const GetPointB* point) { return point->main.get() && point->main->activeSelf(); }
  static std::shared_ptr<ShopDataB> Ninja() { return engine::Resources::Load<ShopDataB>("Datas/Skins/Ninja"); }
};

TEST_F(Pickups, ABoosterPickupOffersUntilItsGiftIsTaken) {
  auto* point = Spawn("BoosterPoint", 10)->GetComponent<GetBoosterPointB>();
  ASSERT_NE(point, nullptr);
  // Set after spawning, so the offer can be checked against known values in place of the
  // template's own.
  point->booster = MakeBooster<HighJumpBoosterB>("high", 2);
  RideTo(10);
  ASSERT_EQ(gift.offers.size(), 1u);
  EXPECT_EQ(gift.offers[0].id, "high");
  EXPECT_EQ(gift.offers[0].name, "high name");
  EXPECT_EQ(gift.offers[0].price, 0);
  EXPECT_EQ(gift.offers[0].giftType, GiftType::Booster);
  gift.Close();  // declined: the pickup stays
  EXPECT_TRUE(Shown(point));
  // He has to leave and come back, because the offer is made on entering the trigger and not while
  // he stands in it.
  RideTo(0);
  RideTo(10);
  ASSERT_EQ(gift.offers.size(), 2u);
  gift.Take();
  EXPECT_TRUE(rider->HighJumpOn());
  // The entry joins the booster's id with the place it came from, so a gift taken on the road is
  // recorded under map.
  EXPECT_EQ(Uses(), std::vector<std::string>{"high@map"});
  EXPECT_FALSE(Shown(point));
  RideTo(0);
  RideTo(10);
  EXPECT_EQ(gift.offers.size(), 2u);  // a taken pickup offers nothing
}

TEST_F(Pickups, ABoosterPickupHidesWhenTheSameBoosterStartsFromAnySource) {
  auto* high = Spawn("BoosterPoint", 10)->GetComponent<GetBoosterPointB>();
  auto* shield = Spawn("BoosterPoint", 20)->GetComponent<GetBoosterPointB>();
  high->booster = MakeBooster<HighJumpBoosterB>("high", 2);
  shield->booster = MakeBooster<ShieldBoosterB>("shield", 2);
  // This is a different object from the one the pickup holds, with the same type and id. The
  // pickup must recognise it by those and not by its address, and the shield pickup must ignore
  // it.
  boosters->UseBooster(MakeBooster<HighJumpBoosterB>("high", 1), "button");
  EXPECT_FALSE(Shown(high));
  EXPECT_TRUE(Shown(shield));
  Seconds(1.5f);
  EXPECT_FALSE(Shown(high));  // it does not come back by itself
}

TEST_F(Pickups, ASkinPickupShowsTheSkinUntilItIsOwnedAnywhere) {
  auto ninja = Ninja();
  ASSERT_NE(ninja, nullptr);
  ASSERT_FALSE(ninja->IsOwned());
  auto* first = Spawn("SkinPoint", 10)->GetComponent<GetSkinPointB>();
  auto* second = Spawn("SkinPoint", 20)->GetComponent<GetSkinPointB>();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Shown(first));
  ASSERT_EQ(first->modelParent->childCount(), 1);
  EXPECT_EQ(first->modelParent->GetChild(0)->localScale(), engine::Vector3::one());
  // The rider has touched neither pickup and no frame runs before the checks, so both hide as a
  // direct result of the purchase.
  ninja->Own("shop");  // bought elsewhere
  EXPECT_FALSE(Shown(first));
  EXPECT_FALSE(Shown(second));
  // Owned from the start: hidden, no model made.
  auto* third = Spawn("SkinPoint", 30)->GetComponent<GetSkinPointB>();
  EXPECT_FALSE(Shown(third));
  EXPECT_EQ(third->modelParent->childCount(), 0);
}

TEST_F(Pickups, TakingASkinPickupMakesItTheSkinInUse) {
  auto* point = Spawn("SkinPoint", 10)->GetComponent<GetSkinPointB>();
  RideTo(10);
  ASSERT_EQ(gift.offers.size(), 1u);
  EXPECT_EQ(gift.offers[0].id, "skin_ninja");
  EXPECT_EQ(gift.offers[0].price, Ninja()->Price);
  EXPECT_EQ(gift.offers[0].giftType, GiftType::Booster);  // both kinds of pickup say Booster
  gift.Take();
  EXPECT_TRUE(Ninja()->IsOwned());
  EXPECT_TRUE(Ninja()->IsUsing());
  EXPECT_FALSE(Shown(point));
}

TEST_F(Pickups, ACoinVanishesAndAddsNothing) {
  int coins = DataManagerB::Coin();
  auto* coin = Spawn("Coin", 10);
  ASSERT_NE(coin->GetComponent<CoinB>(), nullptr);
  // Two metres short of the coin nothing may happen yet, which shows that the touch is what hides
  // it and not the spawn or the passing frames.
  RideTo(8);
  EXPECT_TRUE(coin->activeSelf());
  RideTo(10);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(DataManagerB::Coin(), coins);
}

class AdButton : public Pickups {
 protected:
  void SetUp() override {
    Pickups::SetUp();
    // Stands in for the ad service: it notes the location and answers in the same call with
    // whatever watched holds, so a test must set watched before the press ends.
    ads->rewarded = [this](const std::string& location, std::function<void(bool)> done) {
      asked.push_back(location);
      done(watched);
    };
    trigger = Spawn("WatchAdsTrigger", 10)->GetComponent<WatchAdsTriggerB>();
    ASSERT_NE(trigger, nullptr);
    trigger->OnWatchSucess = [this] { ++rewards; };
    // Lets the pad settle before a test reads the button's position.
    Seconds(0.5f);
  }
  engine::Vector3 ButtonAt() const { return trigger->button->localPosition(); }

  WatchAdsTriggerB* trigger = nullptr;
  std::vector<std::string> asked;
  bool watched = true;
  int rewards = 0;
};

TEST_F(AdButton, AFullPressPlaysTheAdAndAWatchedOneRewards) {
  auto* label = trigger->gameObject()->GetComponentInChildren<engine::TextMesh>();
  ASSERT_NE(label, nullptr) << "the pad says what it pays";
  EXPECT_NE(label->text().find("+" + std::to_string(trigger->rewardCoin) + " COINS"), std::string::npos);
  for (bool watchedToTheEnd : {true, false}) {
    SCOPED_TRACE(watchedToTheEnd);
    // Both passes use the same pad, so the records are cleared and the button has to be back up
    // before the second press.
    asked.clear();
    rewards = 0;
    watched = watchedToTheEnd;
    const int coins = DataManagerB::Coin();
    // One frame instead of the usual three, because the frames spent here already count towards
    // the press.
    RideTo(10, 1);
    Seconds(0.2f);
    EXPECT_TRUE(asked.empty());  // still going down
    // After 0.2 s the ad has not been asked for and after 0.4 s it has, so the press must last
    // between the two. A change to its length has to stay within that range.
    Seconds(0.2f);
    EXPECT_EQ(asked, std::vector<std::string>{"get_coins"});
    EXPECT_EQ(ButtonAt(), trigger->clickPos);
    EXPECT_EQ(rewards, watchedToTheEnd ? 1 : 0);
    // The pad pays the coins its label offers, for a watched ad only.
    EXPECT_EQ(DataManagerB::Coin(), coins + (watchedToTheEnd ? 50 : 0));
    RideTo(0);
    Seconds(0.4f);
    EXPECT_EQ(ButtonAt(), trigger->startPos);
  }
}

TEST_F(AdButton, RidingOffBeforeThePressEndsShowsNoAd) {
  RideTo(10, 1);
  // He leaves after about 0.1 s, with the button partly down. The half second that follows is
  // longer than a full press, so an ad that was merely delayed would still be caught.
  Seconds(0.1f);
  RideTo(0, 1);
  Seconds(0.5f);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(ButtonAt(), trigger->startPos);
}

TEST_F(Pickups, NestedBlockAreasKeepTheHelpBlockedUntilTheOuterOneIsLeft) {
  Spawn("BlockPopupArea", 20);                                      // z 15..25
  // Scaling by 0.3 shrinks the 10 m area to 3 m about the same centre, so it lies wholly inside
  // the first.
  Spawn("BlockPopupArea", 20)->transform()->SetLocalScale({0.3f, 1, 0.3f});  // z 18.5..21.5
  RideTo(16);
  EXPECT_EQ(boosters->BlockCount(), 1);
  RideTo(20);
  // The areas add to a count and do not set a flag. Leaving the inner one takes off 1 and the
  // outer one still blocks; with a flag the help would come back too early.
  EXPECT_EQ(boosters->BlockCount(), 2);
  RideTo(16);
  EXPECT_EQ(boosters->BlockCount(), 1);
  RideTo(30);
  EXPECT_EQ(boosters->BlockCount(), 0);
}

}  // namespace
}  // namespace game::booster_test

// The reward button (coins or a rewarded video), the coin-only buy button and the gift
// popup opened from its template.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/BuyButtonB.h"
#include "game/screens/GiftGUIB.h"
#include "game/screens/RewardButtonB.h"
#include "tests/game/screens/MenuScreensFixture.h"

namespace menu_screens_test {

using engine::GameObject;
using game::DataManagerB;
using game::RewardButtonB;

class RewardButtonTest : public MenuScreensFixture {
 protected:
  // A reward button with its three looks and its price label, enabled.
  RewardButtonB* Make(int price, const std::string& id = "booster_shield") {
    GameObject* go = GameObject::Create("RewardButton");
    // Switched off while the groups, the price and the ID are filled in, so the button finds them
    // all when it is enabled at the end.
    go->SetActive(false);
    go->AddComponent<engine::Button>();
    auto* button = go->AddComponent<RewardButtonB>();
    auto child = [go](const char* name) {
      GameObject* c = GameObject::Create(name);
      c->transform()->SetParent(go->transform(), false);
      return c;
    };
    button->adsGroup = child("Ads");
    button->buyGroup = child("Buy");
    button->freeGroup = child("Free");
    button->priceText = child("Price")->AddComponent<engine::Text>();
    button->price = price;
    button->SetID(id);
    // Adds to the test's own counter, so the grants of every button made in one test are summed.
    button->OnGetSucess.Add(go, [this] { ++granted; });
    go->SetActive(true);
    return button;
  }
  // Joins the names of all visible looks. Two groups shown at once would give a text such as
  // "buyads" and none an empty one, so comparing with a single name also proves that the others
  // are hidden.
  static std::string Look(RewardButtonB* b) {
    std::string look;
    if (b->freeGroup->activeSelf()) look += "free";
    if (b->buyGroup->activeSelf()) look += "buy";
    if (b->adsGroup->activeSelf()) look += "ads";
    return look;
  }
  static void Tap(engine::Component* c) { c->GetComponent<engine::Button>()->Press(); }

  int granted = 0;
};

TEST_F(RewardButtonTest, LookFollowsPriceAndCoins) {
  struct Case {
    int coins, price;
    const char* look;
  };
  // Price 0 is free with or without coins. The case of 100 coins at price 100 sets the border: an
  // exact match is enough to buy, and 50 falls back to the ad.
  for (const Case& c : {Case{0, 0, "free"}, Case{500, 0, "free"}, Case{50, 100, "ads"}, Case{100, 100, "buy"},
                        Case{150, 100, "buy"}}) {
    DataManagerB::SetCoin(c.coins);
    RewardButtonB* button = Make(c.price);
    EXPECT_EQ(Look(button), c.look) << c.coins << " coins, price " << c.price;
  }
}

TEST_F(RewardButtonTest, FreeGrantsOnATapWithoutAnAd) {
  DataManagerB::SetCoin(30);
  RewardButtonB* button = Make(0);
  Tap(button);
  EXPECT_EQ(granted, 1);
  // A free reward must touch neither way of paying: no video is requested and the 30 coins stay.
  EXPECT_TRUE(rewarded.empty());
  EXPECT_EQ(DataManagerB::Coin(), 30);
}

TEST_F(RewardButtonTest, TooFewCoinsWatchesAnAdThenPaysOnceTheTotalSuffices) {
  DataManagerB::SetCoin(50);
  // Made with price 0 and then raised to 100, so SetPrice has to refresh both the label and the
  // look of a button that is already enabled.
  RewardButtonB* button = Make(0);
  button->SetPrice(100);
  EXPECT_EQ(button->priceText->text(), "100");
  EXPECT_EQ(Look(button), "ads");

  Tap(button);
  ASSERT_EQ(rewarded.size(), 1u);
  // The button's ID is passed on unchanged as the placement of the video.
  EXPECT_EQ(rewarded[0].placement, "booster_shield");
  Answer(false);
  EXPECT_EQ(granted, 0) << "an unfinished video earns nothing";
  // The refused video must not block the button: this tap asks for a second one, and that one
  // grants.
  Tap(button);
  Answer(true);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(DataManagerB::Coin(), 50) << "the ad path takes no coins";

  DataManagerB::SetCoin(100);  // raises the coin change
  EXPECT_EQ(Look(button), "buy");
  Tap(button);
  // Two is the count from the earlier taps, so this tap added none. It paid with the coins
  // instead, 100 - 100 = 0.
  EXPECT_EQ(rewarded.size(), 2u) << "no video when the coins suffice";
  EXPECT_EQ(granted, 2);
  EXPECT_EQ(DataManagerB::Coin(), 0);
}

TEST_F(RewardButtonTest, ConfiguringAgainReplacesTheOwnersCallback) {
  DataManagerB::SetCoin(500);
  RewardButtonB* button = Make(0, "");
  int first = 0, second = 0;
  button->Configure("use_booster_shield", 100, [&first] { ++first; });
  // The second call has to replace the ID, the price and the callback together. If the first
  // callback were kept, one tap would grant both rewards.
  button->Configure("use_booster_jump", 200, [&second] { ++second; });
  EXPECT_EQ(button->ID(), "use_booster_jump");
  Tap(button);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(granted, 1) << "OnGetSucess is raised as well";
  // 500 - 200 = 300, so the later price was charged, and charged once.
  EXPECT_EQ(DataManagerB::Coin(), 300);
}

TEST_F(RewardButtonTest, EmptyIDRefusesToAct) {
  // With no coins and a price of 100 the tap would lead to a video, so the empty list below shows
  // that the refusal comes before the ad is requested.
  DataManagerB::SetCoin(0);
  RewardButtonB* button = Make(100, "");
  // Created after the button is set up, so the error it finds was logged by the tap.
  engine::LogCapture log;
  Tap(button);
  EXPECT_TRUE(log.Contains("ID is Empty. Cant use this button.", engine::LogLevel::Error));
  EXPECT_TRUE(rewarded.empty());
  EXPECT_EQ(granted, 0);
}

TEST_F(RewardButtonTest, BuyButtonPaysOnlyWithEnoughCoinsAndColoursItsPrice) {
  GameObject* go = GameObject::Create("BuyButton");
  go->SetActive(false);
  go->AddComponent<engine::Button>();
  auto* buy = go->AddComponent<game::BuyButtonB>();
  buy->priceText = GameObject::Create("Price")->AddComponent<engine::Text>();
  int bought = 0;
  buy->OnBuy.Add(go, [&bought] { ++bought; });
  // The coins are set before the button is enabled and the price after it, so SetPrice has to
  // compare with the current total by itself.
  DataManagerB::SetCoin(40);
  go->SetActive(true);
  buy->SetPrice(60);
  EXPECT_EQ(buy->priceText->text(), "60");
  // Red, as 40 coins do not cover the price of 60. A tap in this state takes nothing and raises no
  // OnBuy, and unlike the reward button it has no video to fall back on.
  EXPECT_EQ(buy->priceText->color(), engine::Color(1, 0, 0, 1));
  Tap(buy);
  EXPECT_EQ(bought, 0);
  EXPECT_EQ(DataManagerB::Coin(), 40);

  DataManagerB::SetCoin(70);
  EXPECT_EQ(buy->priceText->color(), engine::Color(1, 1, 1, 1)) << "recoloured on the coin change";
  // Now 70 coins cover the price, and the tap leaves 70 - 60 = 10.
  Tap(buy);
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(DataManagerB::Coin(), 10);
}

class GiftPopupTest : public MenuScreensFixture {
 protected:
  // Opens the popup, fills it through SetUp and runs 30 frames before handing it over. The
  // defaults describe an offer that can be had for a video alone. Returns null if the popup did
  // not open.
  game::GiftGUIB* OpenGift(bool canBuy = false, int price = 0) {
    engine::LogCapture log;
    auto* gift = OpenScreen<game::GiftGUIB>();
    if (!gift) return nullptr;
    EXPECT_TRUE(log.Contains("Open gift gui"));
    // The last argument is the owner's callback. Counting its calls lets the tests tell a single
    // grant from a repeated one.
    gift->SetUp("booster_jetpack", "Jetpack", "Fly for a while.", price, nullptr, canBuy, game::GiftType::Booster,
                [this] { ++taken; });
    Frames(30);
    return gift;
  }
  static void Tap(game::GiftGUIB* gift, const char* path) { Child<engine::Button>(gift, path)->Press(); }

  int taken = 0;
};

TEST_F(GiftPopupTest, FillsTheOfferAndPausesWhileOpen) {
  game::GiftGUIB* gift = OpenGift();
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(Child<engine::Text>(gift, "Dim/Card/Name")->text(), "Jetpack");
  EXPECT_EQ(Child<engine::Text>(gift, "Dim/Card/Desc")->text(), "Fly for a while.");
  EXPECT_FALSE(Shown(gift, "Dim/Card/BuyButton")) << "the callers pass canBuy false";

  // Sets up the popup a second time while it is open: the new offer must replace the old one, and
  // the buy button, hidden before, must appear with its price.
  gift->SetUp("skin_ninja", "Ninja", "", 300, nullptr, true, game::GiftType::ShopItem, [] {});
  EXPECT_TRUE(Shown(gift, "Dim/Card/BuyButton"));
  EXPECT_EQ(Child<engine::Text>(gift, "Dim/Card/BuyButton/Price")->text(), "300");
}

TEST_F(GiftPopupTest, WatchingTheAdGrantsOnceAndCloses) {
  game::GiftGUIB* gift = OpenGift();
  ASSERT_NE(gift, nullptr);
  Tap(gift, "Dim/Card/GetButton");
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_EQ(rewarded[0].placement, "booster_jetpack");
  // Leaves the popup open for the second tap below, which has to be able to ask for another video.
  Answer(false);
  EXPECT_EQ(taken, 0);
  EXPECT_TRUE(gift->gameObject()->activeSelf()) << "an unfinished video leaves the popup as it was";

  Tap(gift, "Dim/Card/GetButton");
  Answer(true);
  EXPECT_EQ(taken, 1);
  // The popup is still active, as no frame has run since the grant, so the guard cannot rest on
  // its being closed.
  gift->GetReward();  // a late second answer
  EXPECT_EQ(taken, 1);
  // The popup closes over the following frames, and the time scale returns to 1 with it.
  Frames(30);
  EXPECT_FALSE(gift->gameObject()->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GiftPopupTest, CloseAsksForAnInterstitialAndNeverGrants) {
  game::GiftGUIB* gift = OpenGift();
  ASSERT_NE(gift, nullptr);
  Tap(gift, "Dim/Card/GetButton");  // an ad still running when the player declines
  Tap(gift, "Dim/Card/CloseButton");
  ASSERT_EQ(fulls.size(), 1u);
  // The placement is "close_get_" followed by the offer's ID, which sets it apart from the
  // rewarded video's plain ID.
  EXPECT_EQ(fulls[0], "close_get_booster_jetpack");
  // The video ends as watched after the player has declined. Closing must cancel the pending
  // reward, or the callback would still grant it.
  Answer(true);
  EXPECT_EQ(taken, 0);
  Frames(30);
  EXPECT_FALSE(gift->gameObject()->activeSelf());
}

TEST_F(GiftPopupTest, BuyingWithCoinsGrants) {
  DataManagerB::SetCoin(500);
  game::GiftGUIB* gift = OpenGift(true, 200);
  ASSERT_NE(gift, nullptr);
  Tap(gift, "Dim/Card/BuyButton");
  // Buying reaches the same callback as the video does, takes 200 of the 500 coins and requests no
  // ad.
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(DataManagerB::Coin(), 300);
  EXPECT_TRUE(rewarded.empty());
}

}  // namespace menu_screens_test

/*
 * Runs the purchase manager against a local store that keeps its purchases in a data folder. A
 * purchase is asked for through PurchaseButtonClick, settled through the store's
 * AnswerConfirmation, and judged by the caller's callback, the remove-ads event and the log. The
 * manager reaches the store only once a frame has run its Start; until then prices come from its
 * own records. The folder outlives an engine, so replacing the engine stands for restarting the
 * game.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/iap/IAPManagerB.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace {

constexpr const char* kRemoveAdsId = "org.bikeparkour.game.removeads";

// Each test gets a fresh folder and engine, plus a subscription that counts remove-ads events. The
// count survives NextRun, so a restored purchase adds to it.
class IAPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    folder = engine::test::FreshTestPath("iap");
    // The folder is chosen before an engine or manager exists, so the store finds its files in the
    // test's own place.
    engine::DataFolder::Set(folder);
    eng = std::make_unique<engine::Engine>();
    removeAdsSub = IAPManagerB::OnRemoveAds.Add([this] { ++adsRemoved; });
  }
  void TearDown() override {
    // The event is static and the handler captures this, so a subscription left behind would call
    // into a destroyed fixture.
    IAPManagerB::OnRemoveAds.Remove(removeAdsSub);
    eng.reset();
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
  }

  // A manager as the first scene holds it: fields set before it wakes.
  IAPManagerB* Make(std::vector<API::IAP::IAPInfo> infos = {}) {
    // The record's price of 0.01 differs from the store's $1.99, so GetPrice reveals which of the
    // two answered.
    if (infos.empty()) infos.push_back({"removeads", kRemoveAdsId, 0.01, "$", engine::StoreProductType::NonConsumable});
    // The batch lives to the end of the function and holds back the wake-up until IAPInfos is
    // filled.
    engine::Engine::CreationBatch batch;
    auto* manager = engine::GameObject::Create("IAP")->AddComponent<IAPManagerB>();
    manager->IAPInfos = std::move(infos);
    return manager;
  }
  void NextRun() {
    // The old engine is released before the new one is built; assigning directly would construct
    // the second while the first was still alive.
    eng.reset();
    eng = std::make_unique<engine::Engine>();
  }

  std::filesystem::path folder;
  std::unique_ptr<engine::Engine> eng;
  engine::SubscriptionId removeAdsSub = 0;
  int adsRemoved = 0;
};

TEST_F(IAPTest, BuyingRemoveAdsAnswersTheNewestCallerAndComesBackOnTheNextStart) {
  IAPManagerB* iap = Make();
  EXPECT_EQ(iap->GetPrice("removeads"), "0.01$");  // the store is set up at Start
  eng->RunFrames(1);
  ASSERT_TRUE(iap->IsStoreInitialized());
  EXPECT_EQ(iap->GetPrice("removeads"), "$1.99");
  EXPECT_FALSE(iap->NeedRestoreButton());

  engine::LogCapture log;
  std::vector<std::string> answers;
  iap->PurchaseButtonClick("removeads", [&](bool ok) { answers.push_back(ok ? "first:true" : "first:false"); });
  EXPECT_TRUE(iap->PurchaseInProgress());
  // A second click while the first waits starts no new purchase but takes over the callback, so
  // the single confirmation below answers "second" and never "first".
  iap->PurchaseButtonClick("removeads", [&](bool ok) { answers.push_back(ok ? "second:true" : "second:false"); });
  EXPECT_TRUE(log.Contains("Please wait, purchase in progress"));
  EXPECT_EQ(adsRemoved, 0);

  ASSERT_TRUE(iap->Store()->AnswerConfirmation(true));
  EXPECT_EQ(answers, std::vector<std::string>{"second:true"});
  EXPECT_EQ(adsRemoved, 1);
  EXPECT_FALSE(iap->PurchaseInProgress());
  EXPECT_TRUE(log.Contains(std::string("ProcessPurchase: PASS. Product: '") + kRemoveAdsId + "'"));
  EXPECT_TRUE(log.Contains(std::string("Purchase OK: ") + kRemoveAdsId));

  NextRun();
  // The new manager finds the purchase in the kept folder: the count goes from 1 to 2 at Start,
  // then to 3 on an explicit restore.
  iap = Make();
  eng->RunFrames(1);
  EXPECT_EQ(adsRemoved, 2);  // restored at start, no button pressed

  log.Clear();
  iap->RestoreButtonClick();
  EXPECT_EQ(adsRemoved, 3);
  EXPECT_TRUE(log.Contains("Transactions restored."));
}

TEST_F(IAPTest, ACancelledPurchaseAnswersFalseAndGivesNothing) {
  IAPManagerB* iap = Make();
  eng->RunFrames(1);
  engine::LogCapture log;
  int answers = 0;
  // Starting from true means a false at the end can only have come from the callback.
  bool result = true;
  iap->PurchaseButtonClick("removeads", [&](bool ok) {
    ++answers;
    result = ok;
  });
  iap->Store()->AnswerConfirmation(false);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(result);
  EXPECT_EQ(adsRemoved, 0);
  EXPECT_FALSE(iap->PurchaseInProgress());
  for (const char* line : {"Purchase failed: org.bikeparkour.game.removeads", "UserCancelled",
                           "Store specific error code: UserCancelled",
                           "Purchase failure description message: The player cancelled the purchase"})
    EXPECT_TRUE(log.Contains(line)) << line;

  // A restart would bring back a purchase that had been saved, so an unchanged count shows the
  // cancelled one left nothing behind.
  NextRun();
  Make();
  eng->RunFrames(1);
  EXPECT_EQ(adsRemoved, 0);  // nothing was kept
}

TEST_F(IAPTest, RequestsThatCannotStartLogAnErrorAndAnswerNobody) {
  // The two records separate the lookups: "nope" has no record at all, while "ghost" has a record
  // whose id the store does not know.
  IAPManagerB* iap = Make({{"removeads", kRemoveAdsId, 0.01, "$", engine::StoreProductType::NonConsumable},
                           {"ghost", "org.bikeparkour.game.ghost", 2.5, " EUR", engine::StoreProductType::Consumable}});
  int answers = 0;
  auto count = [&](bool) { ++answers; };
  struct Case {
    const char* name;
    const char* error;
  };
  engine::LogCapture log;
  // No frame has run yet, so the manager has no store and refuses the click.
  iap->PurchaseButtonClick("removeads", count);  // before Start
  EXPECT_TRUE(log.Contains("Purchasing is not initialized", engine::LogLevel::Error));
  eng->RunFrames(1);
  for (const Case& c : {Case{"nope", "No product has name nope"},
                        Case{"ghost", "No product has id org.bikeparkour.game.ghost"}}) {
    // Clearing the log makes each case prove its own error, not one left by the click before.
    log.Clear();
    iap->PurchaseButtonClick(c.name, count);
    EXPECT_TRUE(log.Contains(c.error, engine::LogLevel::Error)) << c.name;
    EXPECT_FALSE(iap->PurchaseInProgress()) << c.name;
  }
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(iap->GetPrice("ghost"), "2.5 EUR");  // not in the store: the record's default
}

// Here the manager comes from JSON rather than from Make, which checks the field names and that
// productType 1 reads as NonConsumable.
TEST_F(IAPTest, TheSceneFormOfTheManagerLoadsItsProducts) {
  const char* text = R"({"root": {"name": "IAPManager", "components": [{"type": "IAPManagerB",
    "fields": {"IAPInfos": [{"name": "removeads", "packageId": "org.bikeparkour.game.removeads",
                             "defaultPrice": 1.99, "defaultCurrency": "$", "productType": 1}]}}]}})";
  auto prefab = std::dynamic_pointer_cast<engine::Prefab>(engine::Resources::FromText(text, "IAPManager", "inline"));
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* go = engine::Instantiate(*prefab);
  auto* iap = go->GetComponent<IAPManagerB>();
  ASSERT_NE(iap, nullptr);
  ASSERT_EQ(iap->IAPInfos.size(), 1u);
  EXPECT_EQ(iap->IAPInfos[0].productType, engine::StoreProductType::NonConsumable);
  // Both prices are 1.99, and the place of the currency tells them apart: the record gives
  // "1.99$", the store "$1.99".
  EXPECT_EQ(iap->GetPrice("removeads"), "1.99$");
  eng->RunFrames(1);
  EXPECT_EQ(API::IAP::BaseIAPManager::Ins(), iap);
  EXPECT_EQ(iap->GetPrice("removeads"), "$1.99");
}

TEST_F(IAPTest, ALaterManagerGivesWayToTheFirst) {
  IAPManagerB* first = Make();
  IAPManagerB* second = Make();
  // A Ref can still be asked whether its object is alive after destruction; the raw second pointer
  // must not be used past the next frames.
  engine::Ref<engine::GameObject> secondObject = second->gameObject();
  eng->RunFrames(2);
  EXPECT_EQ(API::IAP::BaseIAPManager::Ins(), first);
  EXPECT_FALSE(secondObject.alive());
  EXPECT_TRUE(first->IsStoreInitialized());
}

}  // namespace

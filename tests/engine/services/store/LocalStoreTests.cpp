/*
 * Drives a LocalStore through purchases, restores, failures and restarts against files in a fresh
 * test folder. The fixture writes a catalogue, points the resource root, data folder and
 * PlayerPrefs at that folder, and undoes this afterwards. Open builds a store and initializes it
 * with a Listener, which records the callbacks the assertions then read. A "next run" is a second
 * store opened on the same folder, so what passes between runs goes through
 * store_transactions.json and the settings database. Tests that start from a prepared transactions
 * file must write it before they call Open, because initializing reads it.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/services/store/LocalStore.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace {

using engine::StoreProductType;
using Reason = engine::StorePurchaseFailureReason;

// Records callbacks in the order they arrive, so a test can compare whole sequences. It has to
// outlive the store that holds its address, which is why tests declare it before the store.
struct Listener : engine::IStoreListener {
  void OnInitialized() override { ++initialized; }
  void OnInitializeFailed(engine::StoreInitializationFailureReason reason) override { initFailures.push_back(reason); }
  engine::StoreProcessingResult ProcessPurchase(const engine::StorePurchase& p) override {
    purchases.push_back(p);
    return result;
  }
  void OnPurchaseFailed(const engine::StoreProduct& product, Reason reason) override {
    failures.push_back({product.id, reason});
  }

  int initialized = 0;
  std::vector<engine::StoreInitializationFailureReason> initFailures;
  std::vector<engine::StorePurchase> purchases;
  std::vector<std::pair<std::string, Reason>> failures;
  // What ProcessPurchase answers. A test that wants Pending sets it before a purchase is
  // delivered, since the answer decides whether the purchase comes again at the next start.
  engine::StoreProcessingResult result = engine::StoreProcessingResult::Complete;
};

class LocalStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    folder = engine::test::FreshTestPath("store");
    std::filesystem::create_directories(folder / "res/Store");
    // The unnamed stream is closed at the end of this statement, so the catalogue is complete on
    // disk before a store reads it. The entries differ on purpose: a price with a currency, a
    // ready priceText, an empty currency, and a disabled product.
    std::ofstream(folder / "res/Store/Catalogue.json") << R"({"type": "StoreCatalogue", "fields": {"products": [
      {"id": "gems", "type": 0, "title": "Gems", "description": "A bag", "price": 0.99, "currencyCode": "EUR"},
      {"id": "noads", "type": 1, "title": "No Ads", "price": 1.99, "priceText": "$1.99"},
      {"id": "vip", "type": 2, "title": "VIP", "price": 4.5, "currencyCode": ""},
      {"id": "off", "type": 1, "title": "Retired", "enabled": false}]}})";
    // The root is shared by the whole process, so the old one is remembered for TearDown to put
    // back.
    oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot((folder / "res").string());
    engine::DataFolder::Set(folder / "data");
    settings.Open(folder / "data" / "settings.db");
    engine::PlayerPrefs::Use(&settings);
  }
  // PlayerPrefs lets go of the settings before they are closed, and the folder is deleted last,
  // once the database in it is closed. The confirmer is cleared because a test may have installed
  // one that refers to its own local variables.
  void TearDown() override {
    engine::PlayerPrefs::Use(nullptr);
    settings.Close();
    engine::LocalStore::SetConfirmer(nullptr);
    engine::Resources::SetRoot(oldRoot);
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
  }

  // Ids without a special case become NonConsumable, including ones the catalogue does not have.
  // Initialize reports to the listener before it returns, so callers can check the outcome
  // straight after Open.
  std::unique_ptr<engine::LocalStore> Open(Listener& l, std::vector<std::string> ids = {"gems", "noads", "vip", "off"}) {
    auto store = std::make_unique<engine::LocalStore>();
    std::vector<engine::StoreProductDefinition> defs;
    for (const std::string& id : ids) {
      StoreProductType type = StoreProductType::NonConsumable;
      if (id == "gems") type = StoreProductType::Consumable;
      if (id == "vip") type = StoreProductType::Subscription;
      defs.push_back({id, type});
    }
    store->Initialize(defs, &l);
    return store;
  }

  void WriteTransactions(const std::string& text) {
    std::filesystem::create_directories(folder / "data");
    std::ofstream(folder / "data/store_transactions.json") << text;
  }
  // Counts files whose name starts with the prefix (found at position 0); the live
  // store_transactions.json does not match. The data folder must exist, or the directory iterator
  // throws.
  int KeptAside() const {
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "data"))
      if (entry.path().filename().string().find("store_transactions.json.corrupt-") == 0) ++aside;
    return aside;
  }

  std::filesystem::path folder;
  std::string oldRoot;
  engine::SettingsStore settings;
};

TEST_F(LocalStoreTest, ProductsTakeTheirMetadataFromTheCatalogue) {
  Listener l;
  // Five ids are asked for but the catalogue has four: "missing" still becomes a product, just not
  // one that can be bought.
  auto store = Open(l, {"gems", "noads", "vip", "off", "missing"});
  EXPECT_EQ(l.initialized, 1);
  ASSERT_EQ(store->Products().size(), 5u);
  const engine::StoreProduct* gems = store->WithID("gems");
  ASSERT_NE(gems, nullptr);
  EXPECT_TRUE(gems->availableToPurchase);
  EXPECT_EQ(gems->title, "Gems");
  // Without a priceText the text is built from price and currency code: 0.99 and EUR give "0.99
  // EUR". A priceText in the catalogue is used as it is, and an empty currency leaves the number
  // with two decimals, so 4.5 becomes "4.50".
  EXPECT_EQ(gems->priceText, "0.99 EUR");
  EXPECT_EQ(store->WithID("noads")->priceText, "$1.99");
  EXPECT_EQ(store->WithID("vip")->priceText, "4.50");
  EXPECT_FALSE(store->WithID("off")->availableToPurchase);
  EXPECT_FALSE(store->WithID("missing")->availableToPurchase);
  // An id that was not passed to Initialize gives null, unlike "missing", which was passed and is
  // found.
  EXPECT_EQ(store->WithID("nothing"), nullptr);
  EXPECT_EQ(store->DefaultCatalogue().size(), 4u);
}

TEST_F(LocalStoreTest, InitializeFailsWithoutCatalogueOrAvailableProducts) {
  {
    Listener l;
    // One product is disabled and the other is not in the catalogue, so nothing is left to sell
    // and initialization fails although the catalogue itself was read.
    Open(l, {"off", "missing"});
    EXPECT_EQ(l.initialized, 0);
    ASSERT_EQ(l.initFailures.size(), 1u);
    EXPECT_EQ(l.initFailures[0], engine::StoreInitializationFailureReason::NoProductsAvailable);
  }
  std::filesystem::remove(folder / "res/Store/Catalogue.json");
  // Drops what Resources may still hold from the first Open, so the second one meets the missing
  // file.
  engine::Resources::ClearCache();
  engine::LogCapture log;
  Listener l;
  auto store = Open(l);
  ASSERT_EQ(l.initFailures.size(), 1u);
  EXPECT_EQ(l.initFailures[0], engine::StoreInitializationFailureReason::PurchasingUnavailable);
  EXPECT_FALSE(store->IsInitialized());
  EXPECT_TRUE(log.Contains("no catalogue at", engine::LogLevel::Error));
  // A store that failed to initialize still answers a purchase, at once and through the same
  // failure callback, so a caller is not left waiting.
  store->InitiatePurchase("gems");
  ASSERT_EQ(l.failures.size(), 1u);
  EXPECT_EQ(l.failures[0].second, Reason::PurchasingUnavailable);
}

TEST_F(LocalStoreTest, AConfirmedPurchaseIsKeptAndNonConsumablesComeBackInTheNextRun) {
  // Declared outside the block so the id from the first run can be compared with the one delivered
  // in the second.
  std::string noadsTransaction;
  {
    Listener l;
    auto store = Open(l);
    store->InitiatePurchase("noads", "payload");
    EXPECT_TRUE(l.purchases.empty());  // waiting for the player
    EXPECT_EQ(store->PendingConfirmation(), "noads");
    EXPECT_TRUE(store->AnswerConfirmation(true));
    // The first answer used up the waiting purchase. A second one returns false and delivers
    // nothing, as the count of one below confirms.
    EXPECT_FALSE(store->AnswerConfirmation(true));  // once
    ASSERT_EQ(l.purchases.size(), 1u);
    EXPECT_EQ(l.purchases[0].productId, "noads");
    EXPECT_FALSE(l.purchases[0].restored);
    noadsTransaction = l.purchases[0].transactionID;
    EXPECT_EQ(store->WithID("noads")->transactionID, noadsTransaction);
    // The receipt carries the transaction id; the rest of its text is left open here.
    EXPECT_NE(l.purchases[0].receipt.find(noadsTransaction), std::string::npos);

    store->InitiatePurchase("gems");
    store->AnswerConfirmation(true);
    store->InitiatePurchase("vip");
    store->AnswerConfirmation(true);
    ASSERT_EQ(l.purchases.size(), 3u);
  }
  // Next run: kept non-consumables and subscriptions arrive by themselves; a used consumable does not.
  Listener l;
  // The first store was destroyed at the end of the block, so this one knows the purchases from
  // the file alone. They arrive inside Open, in the order they were bought: noads, then vip.
  auto store = Open(l);
  ASSERT_EQ(l.purchases.size(), 2u);
  EXPECT_EQ(l.purchases[0].productId, "noads");
  EXPECT_EQ(l.purchases[0].transactionID, noadsTransaction);
  EXPECT_TRUE(l.purchases[0].restored);
  EXPECT_EQ(l.purchases[1].productId, "vip");

  // An explicit restore gives them again; buying an owned one delivers it without asking.
  l.purchases.clear();
  bool restored = false;
  // The callback runs before RestoreTransactions returns, so the flag can be checked on the next
  // line.
  store->RestoreTransactions([&](bool ok, const std::string&) { restored = ok; });
  EXPECT_TRUE(restored);
  EXPECT_EQ(l.purchases.size(), 2u);
  store->InitiatePurchase("noads");
  EXPECT_FALSE(store->IsPurchasePending());
  ASSERT_EQ(l.purchases.size(), 3u);
  // The purchase is the original one delivered again under its old transaction id, not a second
  // sale.
  EXPECT_EQ(l.purchases[2].transactionID, noadsTransaction);
}

TEST_F(LocalStoreTest, WithoutAutomaticRestoreOnlyAnExplicitRestoreGivesPurchasesBack) {
  {
    Listener l;
    auto store = Open(l);
    store->InitiatePurchase("noads");
    store->AnswerConfirmation(true);
  }
  Listener l;
  engine::LocalStoreOptions options;
  options.restoreOnInitialize = false;
  engine::LocalStore store(options);
  // Built by hand instead of through Open, which uses the default options and would restore during
  // Initialize.
  store.Initialize({{"noads", StoreProductType::NonConsumable}}, &l);
  EXPECT_TRUE(l.purchases.empty());
  // A null callback is accepted; the restored purchase still reaches the listener.
  store.RestoreTransactions(nullptr);
  ASSERT_EQ(l.purchases.size(), 1u);
  EXPECT_TRUE(l.purchases[0].restored);
}

// Five failures in a row, compared as one list at the end so that their order counts too.
TEST_F(LocalStoreTest, CancelDeclineAndMisuseAreReportedAsFailures) {
  Listener l;
  auto store = Open(l);
  store->InitiatePurchase("gems");
  // Refused at once while gems still waits for its answer, so in the expected list the noads
  // failure comes before the cancelled gems.
  store->InitiatePurchase("noads");  // while gems waits
  store->AnswerConfirmation(false);
  store->FailNextPurchase(Reason::PaymentDeclined, "card declined");
  store->InitiatePurchase("gems");
  store->AnswerConfirmation(true);
  // Read here, before the two failures below can change what the last error is.
  EXPECT_EQ(store->LastPurchaseErrorCode(), "PaymentDeclined");
  EXPECT_EQ(store->LastPurchaseFailureMessage(), "card declined");
  // "off" is a known product that is disabled and "nothing" was not defined at all; both are
  // reported as ProductUnavailable.
  store->InitiatePurchase("off");
  store->InitiatePurchase("nothing");

  const std::vector<std::pair<std::string, Reason>> expected{{"noads", Reason::ExistingPurchasePending},
                                                             {"gems", Reason::UserCancelled},
                                                             {"gems", Reason::PaymentDeclined},
                                                             {"off", Reason::ProductUnavailable},
                                                             {"nothing", Reason::ProductUnavailable}};
  EXPECT_EQ(l.failures, expected);
  EXPECT_TRUE(l.purchases.empty());
  // No failed attempt leaves a transaction behind, so the file has not even been created.
  EXPECT_FALSE(std::filesystem::exists(folder / "data/store_transactions.json"));

  store->InitiatePurchase("gems");  // the forced failure was used up
  store->AnswerConfirmation(true);
  EXPECT_EQ(l.purchases.size(), 1u);
}

TEST_F(LocalStoreTest, APendingPurchaseIsDeliveredAgainUntilConfirmed) {
  {
    Listener l;
    // Set before the purchase so that its delivery is answered with Pending and the transaction
    // stays open in the file.
    l.result = engine::StoreProcessingResult::Pending;
    auto store = Open(l);
    store->InitiatePurchase("gems");
    store->AnswerConfirmation(true);
  }
  {
    Listener l;
    auto store = Open(l);  // the game stopped before the reward was given
    ASSERT_EQ(l.purchases.size(), 1u);
    EXPECT_EQ(l.purchases[0].productId, "gems");
    // A delivery that was not finished last time is not a restore, even though it comes out of the
    // file at start. This listener answers Complete by default, which closes the transaction.
    EXPECT_FALSE(l.purchases[0].restored);
  }
  Listener l;
  auto store = Open(l);
  EXPECT_TRUE(l.purchases.empty());  // answered Complete last time
}

TEST_F(LocalStoreTest, TheConfirmationOverlayAnswersAndAStoreGoneMeanwhileIsLeftAlone) {
  std::function<void(bool)> answer;
  std::string shown;
  // The confirmer keeps the answer function instead of calling it, as an overlay would while the
  // player decides. The test can then answer when it likes, even after the store is gone.
  engine::LocalStore::SetConfirmer([&](const engine::StoreProduct& p, std::function<void(bool)> a) {
    shown = p.title;
    answer = std::move(a);
  });
  Listener l;
  auto store = Open(l);
  store->InitiatePurchase("noads");
  EXPECT_EQ(shown, "No Ads");
  answer(true);
  EXPECT_EQ(l.purchases.size(), 1u);

  store->InitiatePurchase("gems");
  // The gems question is still open here, and the saved answer function outlives the store it
  // belongs to.
  store.reset();
  answer(true);  // must not touch the gone store
  EXPECT_EQ(l.purchases.size(), 1u);
}

// Entries of the wrong type are kept aside with the file; the store starts with the others.
TEST_F(LocalStoreTest, AWrongTypedFileIsKeptAsideAndTheReadablePurchasesStay) {
  // Each round pairs this valid, finished purchase with one entry that has a single bad field. The
  // last case, type 9, is a number like the valid ones but names no product type.
  const std::string good = R"({"id": "t1", "product": "noads", "type": 1, "time": 5, "finished": true})";
  int cases = 0;
  for (const char* bad : {R"("finished": 1)", R"("finished": null)", R"("finished": "yes")", R"("type": "x")",
                          R"("time": "x")", R"("type": 9)"}) {
    SCOPED_TRACE(bad);
    const std::string text =
        std::string(R"({"version": 1, "transactions": [)") + good + R"(, {"id": "t2", "product": "gems", )" + bad + "}]}";
    WriteTransactions(text);
    // Starts capturing before Open, because the errors are logged while the store reads the file.
    engine::LogCapture log;
    Listener l;
    auto store = Open(l);
    EXPECT_EQ(l.initialized, 1);
    EXPECT_TRUE(log.Contains("cannot all be read", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("the 1 purchases that could be read", engine::LogLevel::Error));
    ASSERT_EQ(l.purchases.size(), 1u);
    EXPECT_EQ(l.purchases[0].productId, "noads");
    EXPECT_TRUE(l.purchases[0].restored);
    // Files set aside in earlier rounds stay, so the count grows by one each round, from 1 to 6.
    EXPECT_EQ(KeptAside(), ++cases);
    // The new file holds what could be read, and reads cleanly at the next start.
    engine::LogCapture next;
    Listener again;
    auto reopened = Open(again);
    EXPECT_FALSE(next.Contains("cannot", engine::LogLevel::Error));
    EXPECT_EQ(again.purchases.size(), 1u);
  }
}

// Many open purchases are delivered once each and the file is saved once, not once a purchase;
// what a file may hold is bounded.
TEST_F(LocalStoreTest, OpenPurchasesAreRestoredInOneSaveAndTheFileIsBounded) {
  std::string text = R"({"version": 1, "transactions": [)";
  // 500 entries more than the reader accepts. All are unfinished, so each one accepted has to be
  // delivered.
  const size_t count = engine::StoreTransactionsFile::kMaxEntries + 500;
  for (size_t i = 0; i < count; ++i)
    text += engine::Str(i ? "," : "", R"({"id": "t)", i, R"(", "product": "gems", "type": 0, "finished": false})");
  text += "]}";
  WriteTransactions(text);
  engine::LogCapture log;
  Listener l;
  auto store = Open(l, {"gems"});
  EXPECT_TRUE(log.Contains(engine::Str("more than ", engine::StoreTransactionsFile::kMaxEntries, " entries")));
  // Entries are taken from the front of the file: t0 is the first delivered and t(kMaxEntries - 1)
  // the last, and the 500 after it are dropped.
  ASSERT_EQ(l.purchases.size(), engine::StoreTransactionsFile::kMaxEntries);
  EXPECT_EQ(l.purchases.front().transactionID, "t0");
  EXPECT_EQ(l.purchases.back().transactionID, engine::Str("t", engine::StoreTransactionsFile::kMaxEntries - 1));
  // Used consumables are not worth keeping: only the newest few are.
  std::vector<engine::StoreTransaction> kept;
  std::vector<std::string> problems;
  std::ifstream in(folder / "data/store_transactions.json");
  const std::string saved{std::istreambuf_iterator<char>(in), {}};
  // Reads the saved file with the store's own reader, which also shows that what was written can
  // be read back without problems.
  EXPECT_TRUE(engine::StoreTransactionsFile::Read(saved, "saved", kept, problems));
  EXPECT_EQ(kept.size(), engine::StoreTransactionsFile::kKeptConsumables);
  EXPECT_TRUE(engine::PlayerPrefs::Store()->Keys().empty()) << "the reward notes are dropped once the file says so";
}

// A reward committed just before a crash, with the file not yet saying the purchase is done:
// the store's note, stored with the reward, keeps it from being given twice.
TEST_F(LocalStoreTest, ARewardStoredBeforeACrashIsNotGivenAgain) {
  WriteTransactions(R"({"version": 1, "transactions": [{"id": "t9", "product": "gems", "type": 0, "finished": false}]})");
  // The note's key ends in the transaction id, here t9, so it speaks for that one entry.
  // PlayerPrefs uses this same settings object.
  settings.SetInt("store_reward_given_t9", 1);
  Listener l;
  auto store = Open(l, {"gems"});
  EXPECT_TRUE(l.purchases.empty());
  // The note goes once the file itself says the purchase is finished; from then on the file alone
  // prevents a second delivery.
  EXPECT_FALSE(settings.HasKey("store_reward_given_t9"));
  std::vector<engine::StoreTransaction> kept;
  std::vector<std::string> problems;
  std::ifstream in(folder / "data/store_transactions.json");
  ASSERT_TRUE(engine::StoreTransactionsFile::Read(std::string{std::istreambuf_iterator<char>(in), {}}, "f", kept, problems));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].finished);
}

// A purchase's reward and the store's note commit as one: a kill between their writes leaves
// neither, and the purchase is delivered again at the next start.
TEST_F(LocalStoreTest, AKillBetweenTheRewardAndItsNoteLeavesNeither) {
  // Gives its reward through PlayerPrefs, the same database that holds the store's note, so the
  // two can be part of one commit.
  struct Rewarding : Listener {
    engine::StoreProcessingResult ProcessPurchase(const engine::StorePurchase& p) override {
      engine::PlayerPrefs::SetInt("gems_owned", engine::PlayerPrefs::GetInt("gems_owned") + 10);
      return Listener::ProcessPurchase(p);
    }
  };
  // Each round kills the child at a different statement: number 0, then number 1.
  for (int at = 0; at < 2; ++at) {
    SCOPED_TRACE(at);
    pid_t child = fork();
    if (child == 0) {
      engine::SettingsStore own;  // a connection of the child's own, not one inherited
      own.Open(folder / "data" / "settings.db");
      engine::PlayerPrefs::Use(&own);
      Rewarding l;
      auto store = Open(l, {"gems"});
      // Installed after Open so that the statements of opening and initializing do not set it off.
      own.SetStatementHook([at](int statement) {
        if (statement == at) raise(SIGKILL);
      });
      store->InitiatePurchase("gems");
      store->AnswerConfirmation(true);
      // Reached only if the kill did not happen; the parent's WIFSIGNALED check then fails. _exit
      // also keeps the child from running the test program's own cleanup.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Opens the database afresh, as a restarted game would, so the checks rest on what the child
    // left on disk.
    settings.Close();
    settings.Open(folder / "data" / "settings.db");
    Rewarding l;
    auto store = Open(l, {"gems"});
    ASSERT_EQ(l.purchases.size(), 1u) << "the open purchase comes again";
    // Had the killed child's reward survived, the first round would show 20. Instead the new
    // delivery gives 10, and the second round adds 10 more for 20.
    EXPECT_EQ(settings.GetInt("gems_owned"), 10 * (at + 1));
    EXPECT_FALSE(settings.HasKey("store_reward_given_" + l.purchases[0].transactionID));
  }
}

TEST_F(LocalStoreTest, AnUnreadableTransactionsFileIsKeptAsideAndTheStoreStillWorks) {
  std::filesystem::create_directories(folder / "data");
  // The first text is not JSON at all; the second is valid JSON whose entry has a number as its
  // id. Both take the same path: error logged, file set aside, store started.
  for (const char* text : {"{ not json", R"({"transactions": [{"id": 3}]})"}) {
    std::ofstream(folder / "data/store_transactions.json") << text;
    engine::LogCapture log;
    Listener l;
    auto store = Open(l);
    EXPECT_TRUE(log.Contains("cannot all be read", engine::LogLevel::Error)) << text;
    EXPECT_EQ(l.initialized, 1);
    store->InitiatePurchase("noads");
    store->AnswerConfirmation(true);
    // Exactly one purchase, the one just made: nothing was restored from the unreadable file.
    EXPECT_EQ(l.purchases.size(), 1u);
    std::filesystem::remove(folder / "data/store_transactions.json");
  }
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "data"))
    if (entry.path().filename().string().find("store_transactions.json.corrupt-") == 0) ++aside;
  EXPECT_EQ(aside, 2);  // two in the same second: neither replaces the other
}

}  // namespace

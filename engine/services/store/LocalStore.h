// LocalStore: the store purchasing service with a local backend. Products come from the
// catalogue file, a purchase asks the player through a confirmation overlay, and every
// completed transaction is kept in DataFolder::Get()/<transactionsFile> so that restore gives
// non-consumables and subscriptions back, also after a reinstall of the settings.
//
// Listener calls happen on the main thread, from inside the call that causes them (Initialize,
// RestoreTransactions) or from the confirmation's answer. The listener must outlive the store.
// Depends on: engine/core (Resources, Json, Log), engine/storage (DataFolder).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/services/store/StoreCatalogue.h"

namespace engine {

struct StoreProduct {
  std::string id;
  std::string storeSpecificId;
  StoreProductType type = StoreProductType::Consumable;
  bool enabled = true;              // listed in the configuration
  bool availableToPurchase = false;  // in the catalogue and enabled there
  std::string title;
  std::string description;
  std::string currencyCode;
  double price = 0;
  std::string priceText;      // localised price, e.g. "1.99 USD"
  std::string transactionID;  // the last transaction of this product; "" none
  bool hasReceipt = false;
};

// A completed purchase as the store keeps it for restore.
struct StoreTransaction {
  std::string id;
  std::string productId;
  StoreProductType type = StoreProductType::Consumable;
  double time = 0;        // Unix seconds
  bool finished = false;  // its reward was given
};

// The kept purchases' file: {"version": 1, "transactions": [{"id", "product", "type", "time",
// "finished"}...]}. Bounded: a file over kMaxBytes is refused whole, entries past kMaxEntries
// are not read, and used consumables beyond the newest kKeptConsumables are not kept.
struct StoreTransactionsFile {
  static constexpr size_t kMaxBytes = 1u << 20;
  static constexpr size_t kMaxEntries = 2000;
  static constexpr size_t kKeptConsumables = 100;
  static constexpr size_t kMaxIdBytes = 256;

  // Every entry that reads as a transaction, into `out`; `problems` gets one line per entry
  // that does not, or for the whole text. True when there were no problems.
  static bool Read(std::string_view text, std::string_view source, std::vector<StoreTransaction>& out,
                   std::vector<std::string>& problems);
  static std::string Write(const std::vector<StoreTransaction>& transactions);
};

struct StoreProductDefinition {
  std::string id;
  StoreProductType type = StoreProductType::Consumable;
};

struct StorePurchase {
  std::string productId;
  std::string transactionID;
  std::string receipt;  // proof of the purchase: pass it on, never log it
  bool restored = false;
};

enum class StoreProcessingResult { Complete, Pending };

enum class StoreInitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };

enum class StorePurchaseFailureReason {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  Unknown = 7,
};
const char* StorePurchaseFailureReasonName(StorePurchaseFailureReason reason);

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(StoreInitializationFailureReason reason) = 0;
  // A completed purchase, also a restored one. Pending keeps the transaction open: it is
  // delivered again at the next Initialize until ConfirmPendingPurchase. Runs inside one
  // transaction of the stored settings (PlayerPrefs), together with the store's own note that
  // the reward was given: a crash leaves either both or neither.
  virtual StoreProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailureReason reason) = 0;
};

struct LocalStoreOptions {
  std::string catalogue = "Store/Catalogue";                // resource path of the StoreCatalogue
  std::string transactionsFile = "store_transactions.json";  // in the data folder
  // Kept non-consumables and subscriptions are delivered again right after initialising, as
  // stores without an explicit restore do.
  bool restoreOnInitialize = true;
};

class LocalStore {
 public:
  explicit LocalStore(LocalStoreOptions options = {});
  ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  // The name the store reports as its app store.
  static constexpr const char* kAppStoreName = "LocalStore";

  // The catalogue's products, for configurations that take the store's default catalogue.
  // Empty (logged) when the catalogue cannot be loaded.
  std::vector<StoreCatalogueItem> DefaultCatalogue() const;

  // Answers through `listener`: OnInitialized, then any open or kept transactions through
  // ProcessPurchase; or OnInitializeFailed (no catalogue: PurchasingUnavailable; none of the
  // products available: NoProductsAvailable). A second call is refused with a log line.
  void Initialize(const std::vector<StoreProductDefinition>& products, IStoreListener* listener);
  bool IsInitialized() const { return initialized; }

  const std::vector<StoreProduct>& Products() const { return products; }
  // Null when not configured.
  const StoreProduct* WithID(const std::string& id) const;

  // Asks the player to confirm through the confirmation overlay; the answer ends in
  // ProcessPurchase or OnPurchaseFailed. A non-consumable already owned is delivered again
  // without asking. Failures (not initialised, unknown or unavailable product, a purchase
  // already waiting) answer OnPurchaseFailed at once.
  void InitiatePurchase(const std::string& productId, const std::string& developerPayload = {});
  bool IsPurchasePending() const { return pending.has_value(); }
  // Closes a transaction that ProcessPurchase left Pending.
  void ConfirmPendingPurchase(const std::string& productId);

  // Delivers every kept non-consumable and subscription through ProcessPurchase (restored),
  // then calls done(success, error).
  void RestoreTransactions(const std::function<void(bool success, const std::string& error)>& done);

  // The store-specific code (a StorePurchaseFailureReason name, "" none) and description of
  // the last failed purchase.
  const std::string& LastPurchaseErrorCode() const { return lastErrorCode; }
  const std::string& LastPurchaseFailureMessage() const { return lastFailureMessage; }

  // --- The confirmation overlay: shows `product` and calls `answer(true)` to buy or
  // `answer(false)` to cancel, once. Null (the default, headless runs): the request waits
  // for AnswerConfirmation.
  using Confirmer = std::function<void(const StoreProduct& product, std::function<void(bool confirm)> answer)>;
  static void SetConfirmer(Confirmer confirmer);
  static bool HasConfirmer();

  // --- Test hooks.
  // The product waiting for the player's answer, if any.
  std::optional<std::string> PendingConfirmation() const;
  // Answers the waiting confirmation; false when nothing waits.
  bool AnswerConfirmation(bool confirm);
  // The next confirmed purchase fails with `reason` (a declined card, a broken signature).
  void FailNextPurchase(StorePurchaseFailureReason reason, std::string message);

 private:
  using Transaction = StoreTransaction;
  struct Pending {
    std::string productId;
    std::string payload;
  };

  void Answer(bool confirm);
  void Fail(const std::string& productId, StorePurchaseFailureReason reason, std::string message);
  void Deliver(const Transaction& t, bool restored);
  StoreProduct* Find(const std::string& id);
  bool LoadTransactions();
  bool SaveTransactions();
  // Marks `id` finished; saved at once unless a batch of deliveries is running.
  void MarkFinished(const std::string& id);
  void SaveIfChanged();
  std::string Receipt(const Transaction& t) const;

  LocalStoreOptions options;
  IStoreListener* listener = nullptr;
  bool initialized = false;
  bool initializeCalled = false;
  std::vector<StoreProduct> products;
  std::vector<Transaction> transactions;
  std::unordered_map<std::string, size_t> byId;  // transaction id -> index in `transactions`
  bool batching = false;                         // deliveries in a row: one save at the end
  bool changed = false;
  std::vector<std::string> givenNotes;           // reward notes to drop once the file is saved
  std::optional<Pending> pending;
  std::optional<std::pair<StorePurchaseFailureReason, std::string>> nextFailure;
  std::string lastErrorCode;
  std::string lastFailureMessage;
  int counter = 0;
  // The overlay may answer after the store is gone: its callback checks this first.
  std::shared_ptr<LocalStore*> self;
};

}  // namespace engine

#include "engine/services/store/LocalStore.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/DataFolder.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(StoreCatalogue)

namespace {

constexpr const char* kTag = "[Store] ";

LocalStore::Confirmer& TheConfirmer() {
  static LocalStore::Confirmer confirmer;
  return confirmer;
}

double UnixSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string FormatPrice(double price, const std::string& currency) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", price);
  return currency.empty() ? std::string(text) : Str(text, " ", currency);
}

bool Restorable(StoreProductType type) { return type != StoreProductType::Consumable; }

}  // namespace

const char* StoreProductTypeName(StoreProductType type) {
  switch (type) {
    case StoreProductType::Consumable: return "Consumable";
    case StoreProductType::NonConsumable: return "NonConsumable";
    case StoreProductType::Subscription: return "Subscription";
  }
  return "Consumable";
}

const char* StorePurchaseFailureReasonName(StorePurchaseFailureReason reason) {
  switch (reason) {
    case StorePurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case StorePurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case StorePurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case StorePurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case StorePurchaseFailureReason::UserCancelled: return "UserCancelled";
    case StorePurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case StorePurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case StorePurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

LocalStore::LocalStore(LocalStoreOptions opts) : options(std::move(opts)), self(std::make_shared<LocalStore*>(this)) {}

LocalStore::~LocalStore() = default;

void LocalStore::SetConfirmer(Confirmer confirmer) { TheConfirmer() = std::move(confirmer); }
bool LocalStore::HasConfirmer() { return static_cast<bool>(TheConfirmer()); }

std::vector<StoreCatalogueItem> LocalStore::DefaultCatalogue() const {
  auto catalogue = Resources::Load<StoreCatalogue>(options.catalogue);
  if (!catalogue) return {};
  return catalogue->products;
}

void LocalStore::Initialize(const std::vector<StoreProductDefinition>& definitions, IStoreListener* storeListener) {
  if (initializeCalled) {
    Log::Warning(Str(kTag, "Initialize was called again; the store keeps its first set-up"));
    return;
  }
  initializeCalled = true;
  listener = storeListener;
  if (!listener) {
    Log::Error(Str(kTag, "Initialize needs a listener; purchasing stays unavailable"));
    return;
  }

  auto catalogue = Resources::Load<StoreCatalogue>(options.catalogue);
  if (!catalogue) {
    Log::Error(Str(kTag, "no catalogue at resources/", options.catalogue,
                   ".json; purchasing is unavailable (add a StoreCatalogue there)"));
    listener->OnInitializeFailed(StoreInitializationFailureReason::PurchasingUnavailable);
    return;
  }

  int available = 0;
  for (const StoreProductDefinition& d : definitions) {
    if (d.id.empty() || Find(d.id)) continue;  // the first definition of an id wins
    StoreProduct p;
    p.id = d.id;
    p.storeSpecificId = d.id;
    p.type = d.type;
    for (const StoreCatalogueItem& item : catalogue->products) {
      if (item.id != d.id) continue;
      p.availableToPurchase = item.enabled;
      p.title = item.title;
      p.description = item.description;
      p.currencyCode = item.currencyCode;
      p.price = item.price;
      p.priceText = item.priceText.empty() ? FormatPrice(item.price, item.currencyCode) : item.priceText;
      if (!item.storeSpecificId.empty()) p.storeSpecificId = item.storeSpecificId;
      if (item.type != d.type)
        Log::Warning(Str(kTag, "product '", d.id, "' is configured as ", StoreProductTypeName(d.type),
                         " but the catalogue says ", StoreProductTypeName(item.type), "; the configuration wins"));
      break;
    }
    if (p.availableToPurchase)
      ++available;
    else
      Log::Warning(Str(kTag, "product '", d.id, "' is not in the catalogue (or disabled there); it cannot be bought"));
    products.push_back(std::move(p));
  }
  if (available == 0) {
    listener->OnInitializeFailed(StoreInitializationFailureReason::NoProductsAvailable);
    return;
  }

  LoadTransactions();
  for (const Transaction& t : transactions)
    if (StoreProduct* p = Find(t.productId)) {
      p->transactionID = t.id;
      p->hasReceipt = true;
    }
  initialized = true;
  listener->OnInitialized();

  // Open transactions (a reward not yet given when the game stopped) and, where the platform
  // restores by itself, the kept purchases.
  const std::vector<Transaction> kept = transactions;
  for (const Transaction& t : kept) {
    if (!Find(t.productId)) continue;
    if (!t.finished || (options.restoreOnInitialize && Restorable(t.type))) Deliver(t, t.finished);
  }
}

StoreProduct* LocalStore::Find(const std::string& id) {
  for (StoreProduct& p : products)
    if (p.id == id) return &p;
  return nullptr;
}

const StoreProduct* LocalStore::WithID(const std::string& id) const {
  for (const StoreProduct& p : products)
    if (p.id == id) return &p;
  return nullptr;
}

void LocalStore::InitiatePurchase(const std::string& productId, const std::string& developerPayload) {
  if (!initialized) {
    Fail(productId, StorePurchaseFailureReason::PurchasingUnavailable, "The store is not initialised");
    return;
  }
  if (pending) {
    Fail(productId, StorePurchaseFailureReason::ExistingPurchasePending,
         Str("A purchase of '", pending->productId, "' is waiting for the player"));
    return;
  }
  StoreProduct* product = Find(productId);
  if (!product || !product->availableToPurchase) {
    Fail(productId, StorePurchaseFailureReason::ProductUnavailable,
         Str("Product '", productId, "' is not available for purchase"));
    return;
  }
  if (Restorable(product->type)) {
    for (const Transaction& t : transactions)
      if (t.productId == productId) {
        Log::Info(Str(kTag, "'", productId, "' is owned already; the earlier purchase is delivered again"));
        const Transaction copy = t;
        Deliver(copy, false);
        return;
      }
  }

  pending = Pending{productId, developerPayload};
  if (const Confirmer& confirm = TheConfirmer()) {
    std::weak_ptr<LocalStore*> weak = self;
    confirm(*product, [weak](bool yes) {
      if (auto store = weak.lock()) (*store)->Answer(yes);
    });
  }
}

std::optional<std::string> LocalStore::PendingConfirmation() const {
  if (!pending) return std::nullopt;
  return pending->productId;
}

bool LocalStore::AnswerConfirmation(bool confirm) {
  if (!pending) return false;
  Answer(confirm);
  return true;
}

void LocalStore::FailNextPurchase(StorePurchaseFailureReason reason, std::string message) {
  nextFailure = std::make_pair(reason, std::move(message));
}

void LocalStore::Answer(bool confirm) {
  if (!pending) return;  // answered already
  const Pending request = *pending;
  pending.reset();
  if (!confirm) {
    Fail(request.productId, StorePurchaseFailureReason::UserCancelled, "The player cancelled the purchase");
    return;
  }
  if (nextFailure) {
    auto [reason, message] = *nextFailure;
    nextFailure.reset();
    Fail(request.productId, reason, message);
    return;
  }
  StoreProduct* product = Find(request.productId);
  if (!product) {
    Fail(request.productId, StorePurchaseFailureReason::ProductUnavailable, "The product left the store");
    return;
  }
  Transaction t;
  t.id = Str("local-", static_cast<long long>(UnixSeconds() * 1000.0), "-", ++counter);
  t.productId = request.productId;
  t.type = product->type;
  t.time = UnixSeconds();
  transactions.push_back(t);
  // Kept before the reward is given: a crash in between delivers it again at the next start.
  if (!SaveTransactions())
    Log::Error(Str(kTag, "the purchase of '", t.productId, "' could not be kept; it holds for this run only"));
  product->transactionID = t.id;
  product->hasReceipt = true;
  Deliver(t, false);
}

void LocalStore::Fail(const std::string& productId, StorePurchaseFailureReason reason, std::string message) {
  lastErrorCode = StorePurchaseFailureReasonName(reason);
  lastFailureMessage = std::move(message);
  StoreProduct unknown;
  unknown.id = productId;
  const StoreProduct* product = Find(productId);
  if (listener) listener->OnPurchaseFailed(product ? *product : unknown, reason);
}

std::string LocalStore::Receipt(const Transaction& t) const {
  Json receipt = {{"Store", kAppStoreName},
                  {"TransactionID", t.id},
                  {"Payload", {{"productId", t.productId}, {"time", t.time}}}};
  return receipt.dump();
}

void LocalStore::Deliver(const Transaction& t, bool restored) {
  if (!listener) return;
  StorePurchase purchase{t.productId, t.id, Receipt(t), restored};
  if (listener->ProcessPurchase(purchase) == StoreProcessingResult::Pending) return;
  for (Transaction& kept : transactions)
    if (kept.id == t.id && !kept.finished) {
      kept.finished = true;
      SaveTransactions();
    }
}

void LocalStore::ConfirmPendingPurchase(const std::string& productId) {
  bool changed = false;
  for (Transaction& t : transactions)
    if (t.productId == productId && !t.finished) t.finished = changed = true;
  if (changed) SaveTransactions();
}

void LocalStore::RestoreTransactions(const std::function<void(bool, const std::string&)>& done) {
  if (!initialized) {
    if (done) done(false, "The store is not initialised");
    return;
  }
  const std::vector<Transaction> kept = transactions;
  for (const Transaction& t : kept)
    if (Restorable(t.type) && Find(t.productId)) Deliver(t, true);
  if (done) done(true, "");
}

bool LocalStore::LoadTransactions() {
  transactions.clear();
  const std::filesystem::path file = DataFolder::Get() / options.transactionsFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  std::string error;
  std::optional<Json> doc = ReadJsonFile(file.string(), &error);
  bool ok = doc && doc->is_object() && doc->contains("transactions") && (*doc)["transactions"].is_array();
  if (ok) {
    for (const Json& j : (*doc)["transactions"]) {
      if (!j.is_object() || !j.contains("id") || !j["id"].is_string() || !j.contains("product") ||
          !j["product"].is_string()) {
        ok = false;
        break;
      }
      Transaction t;
      t.id = j["id"].get<std::string>();
      t.productId = j["product"].get<std::string>();
      const int type = j.value("type", 0);
      t.type = type >= 0 && type <= 2 ? static_cast<StoreProductType>(type) : StoreProductType::Consumable;
      t.time = j.value("time", 0.0);
      t.finished = j.value("finished", true);
      transactions.push_back(std::move(t));
    }
  }
  if (ok) return true;

  // Never delete what may be someone's purchases: the file is kept aside for a look by hand.
  transactions.clear();
  const std::string stem = file.string() + Str(".corrupt-", static_cast<long long>(UnixSeconds()));
  std::filesystem::path aside = stem;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = Str(stem, "-", n);
  std::filesystem::rename(file, aside, ec);
  Log::Error(Str(kTag, "kept purchases in ", file.string(), " cannot be read (", error.empty() ? "bad layout" : error,
                 "); the file is kept as ", aside.string(), " and the store starts with none"));
  return false;
}

bool LocalStore::SaveTransactions() {
  Json list = Json::array();
  for (const Transaction& t : transactions)
    list.push_back({{"id", t.id},
                    {"product", t.productId},
                    {"type", static_cast<int>(t.type)},
                    {"time", t.time},
                    {"finished", t.finished}});
  Json doc = {{"version", 1}, {"transactions", std::move(list)}};
  const std::filesystem::path file = DataFolder::Get() / options.transactionsFile;
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out.flush()) {
      Log::Error(Str(kTag, "cannot write ", temp.string(), " (check the data folder's space and rights)"));
      return false;
    }
  }
  // A rename replaces the file whole: a crash leaves the old list or the new one, never half.
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::Error(Str(kTag, "cannot replace ", file.string(), ": ", ec.message()));
    return false;
  }
  return true;
}

}  // namespace engine

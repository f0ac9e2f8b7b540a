/*
 * Runs purchases locally: products come from a catalogue asset, the player's yes or no from a
 * confirmer or AnswerConfirmation, and kept purchases from a JSON file. Initialize must succeed
 * first; it matches definitions to the catalogue, loads the file and delivers what is still open.
 * InitiatePurchase sets the single pending request, Answer turns a yes into a stored transaction,
 * and Deliver hands that to the listener. `transactions` is the shared list and `byId` its index;
 * saving may shorten the list, so positions do not last. The order of saves, with a note in
 * PlayerPrefs, decides what a crash leaves behind.
 */
#include "engine/services/store/LocalStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(StoreCatalogue)

namespace {

constexpr const char* kTag = "[Store] ";

// One confirmer for all stores, which can be set before a store exists. While it is empty, a
// purchase waits for AnswerConfirmation.
LocalStore::Confirmer& TheConfirmer() {
  static LocalStore::Confirmer confirmer;
  return confirmer;
}

double UnixSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Two decimals whatever the currency: 1.5 with EUR gives "1.50 EUR", and with no currency just
// "1.50".
std::string FormatPrice(double price, const std::string& currency) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", price);
  return currency.empty() ? std::string(text) : Str(text, " ", currency);
}

bool Restorable(StoreProductType type) { return type != StoreProductType::Consumable; }

// Written in the stored settings together with a purchase's reward, so that a crash between the
// reward and the kept file's "finished" never gives the reward twice.
std::string GivenNote(const std::string& transactionId) { return "store_reward_given_" + transactionId; }

}  // namespace

// Checks the list entry by entry: a bad entry adds a line to `problems` and is passed over, while
// good ones still go into `out`. Three entries with a broken second one give false, one problem
// and two transactions. False therefore does not mean that `out` is empty, and LoadTransactions
// relies on that to keep what it can.
bool StoreTransactionsFile::Read(std::string_view text, std::string_view source, std::vector<StoreTransaction>& out,
                                 std::vector<std::string>& problems) {
  std::string error;
  std::optional<Json> doc = ParseOutsideJson(text, source, &error, JsonLimits{kMaxBytes, 8});
  if (!doc) {
    problems.push_back(error);
    return false;
  }
  auto list = doc->is_object() ? doc->find("transactions") : doc->end();
  if (!doc->is_object() || list == doc->end() || !list->is_array()) {
    problems.push_back("it holds no \"transactions\" list");
    return false;
  }
  std::unordered_set<std::string> ids;
  for (size_t i = 0; i < list->size(); ++i) {
    if (out.size() >= kMaxEntries) {
      problems.push_back(Str("more than ", kMaxEntries, " entries; those from entry ", i, " on are not read"));
      break;
    }
    const Json& j = (*list)[i];
    auto text = [&](const char* key) -> std::optional<std::string> {
      auto it = j.find(key);
      if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty() ||
          it->get_ref<const std::string&>().size() > kMaxIdBytes)
        return std::nullopt;
      return it->get<std::string>();
    };
    std::optional<std::string> id, product;
    if (j.is_object()) {
      id = text("id");
      product = text("product");
    }
    if (!id || !product) {
      problems.push_back(Str("entry ", i, " has no \"id\" and \"product\" texts"));
      continue;
    }
    StoreTransaction t;
    t.id = std::move(*id);
    t.productId = std::move(*product);
    auto type = j.find("type");
    auto time = j.find("time");
    auto finished = j.find("finished");
    if (type != j.end() && !(type->is_number_integer() && type->get<int64_t>() >= 0 && type->get<int64_t>() <= 2)) {
      problems.push_back(Str("entry ", i, " ('", t.id, "'): \"type\" is not 0, 1 or 2"));
      continue;
    }
    if (time != j.end() && !time->is_number()) {
      problems.push_back(Str("entry ", i, " ('", t.id, "'): \"time\" is not a number"));
      continue;
    }
    if (finished != j.end() && !finished->is_boolean()) {
      problems.push_back(Str("entry ", i, " ('", t.id, "'): \"finished\" is not true or false"));
      continue;
    }
    // Comes after the other checks, so a broken entry does not claim its id and a good one later
    // in the list can still use it. Ids stay unique, as `byId` needs.
    if (!ids.insert(t.id).second) {
      problems.push_back(Str("entry ", i, ": transaction '", t.id, "' is listed twice"));
      continue;
    }
    if (type != j.end()) t.type = static_cast<StoreProductType>(type->get<int64_t>());
    if (time != j.end()) t.time = time->get<double>();
    // An entry without the flag counts as finished, so it is not delivered as an open purchase.
    t.finished = finished == j.end() || finished->get<bool>();
    out.push_back(std::move(t));
  }
  return problems.empty();
}

std::string StoreTransactionsFile::Write(const std::vector<StoreTransaction>& transactions) {
  Json list = Json::array();
  for (const StoreTransaction& t : transactions)
    list.push_back({{"id", t.id},
                    {"product", t.productId},
                    {"type", static_cast<int>(t.type)},
                    {"time", t.time},
                    {"finished", t.finished}});
  Json doc = {{"version", 1}, {"transactions", std::move(list)}};
  return doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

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

// `self` holds this store's address and dies with it. Confirmer callbacks keep a weak_ptr to it,
// so an answer that comes after the store is gone does nothing.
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
  // Set before anything can fail, so a store whose set-up failed is not set up again by a second
  // call.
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
    // `initialized` stays false here, so later purchases fail as PurchasingUnavailable, and the
    // kept file is not read.
    listener->OnInitializeFailed(StoreInitializationFailureReason::NoProductsAvailable);
    return;
  }

  LoadTransactions();
  for (const Transaction& t : transactions)
    if (StoreProduct* p = Find(t.productId)) {
      p->transactionID = t.id;
      p->hasReceipt = true;
    }
  // Set before the listener is told, so that it can start a purchase from inside OnInitialized.
  initialized = true;
  listener->OnInitialized();

  // Open transactions (a reward not yet given when the game stopped) and, where the platform
  // restores by itself, the kept purchases; the file is saved once after all of them.
  const std::vector<Transaction> kept = transactions;
  // While this is set, MarkFinished leaves the saving to the end. The loop runs over a copy
  // because the listener may buy during ProcessPurchase, which changes `transactions`.
  batching = true;
  for (const Transaction& t : kept) {
    // An open purchase whose product is no longer defined is not delivered, but stays in the file
    // for a run that defines it again.
    if (!Find(t.productId)) continue;
    // An open purchase goes out as new, with restored false, and a finished one as restored;
    // finished consumables are left out.
    if (!t.finished || (options.restoreOnInitialize && Restorable(t.type))) Deliver(t, t.finished);
  }
  batching = false;
  SaveIfChanged();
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
  // A product that is not consumable is sold once. Its kept transaction goes out again under the
  // same id, with restored false and without asking the player.
  if (Restorable(product->type)) {
    for (const Transaction& t : transactions)
      if (t.productId == productId) {
        Log::Info(Str(kTag, "'", productId, "' is owned already; the earlier purchase is delivered again"));
        // Copied, and the loop left right after, because the listener may start a purchase that
        // moves the elements of `transactions`.
        const Transaction copy = t;
        Deliver(copy, false);
        return;
      }
  }

  // Set before the confirmer runs, since it may answer inside the call, and Answer does nothing
  // without a pending purchase.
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

// Holds for one confirmed purchase, as Answer uses it up. A cancelled purchase leaves it in place,
// and so do the refusals in InitiatePurchase.
void LocalStore::FailNextPurchase(StorePurchaseFailureReason reason, std::string message) {
  nextFailure = std::make_pair(reason, std::move(message));
}

void LocalStore::Answer(bool confirm) {
  if (!pending) return;  // answered already
  const Pending request = *pending;
  // Cleared before the listener is called, so that its callback can start the next purchase
  // without running into ExistingPurchasePending.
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
  // Milliseconds and a counter: at 12.5 seconds, with the counter going to 3, the id is
  // local-12500-3. The counter keeps two purchases within one millisecond apart.
  t.id = Str("local-", static_cast<long long>(UnixSeconds() * 1000.0), "-", ++counter);
  t.productId = request.productId;
  t.type = product->type;
  t.time = UnixSeconds();
  // The position that the push_back below gives it. SaveTransactions may drop older entries and
  // shift it, so the steps after that use the local `t`.
  byId[t.id] = transactions.size();
  transactions.push_back(t);
  // Kept before the reward is given: a crash in between delivers it again at the next start.
  if (!SaveTransactions())
    Log::Error(Str(kTag, "the purchase of '", t.productId, "' could not be kept; it holds for this run only"));
  product->transactionID = t.id;
  product->hasReceipt = true;
  Deliver(t, false);
}

// Stores the code and message before the callback, so the listener can read them inside it. An id
// that is no product reaches the listener as a blank StoreProduct holding just that id.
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

// Calls the listener and closes the transaction if it answers Complete. The order matters: reward
// and note are stored together, then the file says finished, then the note goes. A crash before
// the first step leaves the purchase open, to be delivered again; a crash between the first and
// second leaves the note at 1, and LoadTransactions closes the purchase with no second delivery.
// This covers rewards that the listener keeps in PlayerPrefs during ProcessPurchase.
void LocalStore::Deliver(const Transaction& given, bool restored) {
  if (!listener) return;
  const Transaction t = given;  // the listener may buy again, which grows `transactions`
  StorePurchase purchase{t.productId, t.id, Receipt(t), restored};
  bool complete = false;
  {
    PlayerPrefs::Transaction together;
    complete = listener->ProcessPurchase(purchase) == StoreProcessingResult::Complete;
    if (complete && !t.finished) PlayerPrefs::SetInt(GivenNote(t.id), 1);
  }
  // Without Complete the purchase stays open until ConfirmPendingPurchase closes it, or is
  // delivered again at the next start.
  if (!complete || t.finished) return;
  givenNotes.push_back(GivenNote(t.id));
  MarkFinished(t.id);
}

// Looks the transaction up by id, since a purchase made inside ProcessPurchase can have shifted
// its position.
void LocalStore::MarkFinished(const std::string& id) {
  auto it = byId.find(id);
  if (it == byId.end() || transactions[it->second].finished) return;
  transactions[it->second].finished = true;
  changed = true;
  if (!batching) SaveIfChanged();
}

void LocalStore::SaveIfChanged() {
  // A failed save leaves `changed` set and the notes in place, so the next call tries again and a
  // crash meanwhile still finds the notes.
  if (!changed || !SaveTransactions()) return;
  changed = false;
  // The file says it now; the notes have done their work.
  PlayerPrefs::Transaction together;
  for (const std::string& note : givenNotes) PlayerPrefs::DeleteKey(note);
  givenNotes.clear();
}

// For a listener that gives the reward later than ProcessPurchase. Closes each open transaction of
// the product, not just the newest, and saves once.
void LocalStore::ConfirmPendingPurchase(const std::string& productId) {
  for (const Transaction& t : transactions)
    if (t.productId == productId && !t.finished) {
      transactions[byId[t.id]].finished = changed = true;
    }
  SaveIfChanged();
}

void LocalStore::RestoreTransactions(const std::function<void(bool, const std::string&)>& done) {
  if (!initialized) {
    if (done) done(false, "The store is not initialised");
    return;
  }
  // Copied and batched as in Initialize. Open purchases of the restorable types go out too, marked
  // as restored; an open consumable waits for the next start.
  const std::vector<Transaction> kept = transactions;
  batching = true;
  for (const Transaction& t : kept)
    if (Restorable(t.type) && Find(t.productId)) Deliver(t, true);
  batching = false;
  SaveIfChanged();
  if (done) done(true, "");
}

// Fills `transactions` and `byId`. False means that the file could not be read in full; the list
// then holds the entries that could, and Initialize goes on with them.
bool LocalStore::LoadTransactions() {
  transactions.clear();
  byId.clear();
  const std::filesystem::path file = DataFolder::Get() / options.transactionsFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  std::string error;
  std::vector<std::string> problems;
  std::optional<std::string> text = ReadTextFile(file.string(), &error, StoreTransactionsFile::kMaxBytes);
  if (!text)
    problems.push_back(error);
  else
    StoreTransactionsFile::Read(*text, file.string(), transactions, problems);
  for (size_t i = 0; i < transactions.size(); ++i) byId[transactions[i].id] = i;

  // A reward given just before a crash, with the file not yet saying so.
  for (Transaction& t : transactions)
    if (!t.finished && PlayerPrefs::GetInt(GivenNote(t.id), 0) == 1) {
      // Closed without a delivery. The note joins givenNotes, so that the save below removes it
      // once the file says finished.
      t.finished = changed = true;
      givenNotes.push_back(GivenNote(t.id));
    }
  if (problems.empty()) {
    SaveIfChanged();
    return true;
  }

  // Never delete what may be someone's purchases: the file is kept aside for a look by hand,
  // and the entries that could be read are kept in a new one.
  const std::string stem = file.string() + Str(".corrupt-", static_cast<long long>(UnixSeconds()));
  std::filesystem::path aside = stem;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = Str(stem, "-", n);
  std::filesystem::rename(file, aside, ec);
  std::string shown = problems.front();
  if (problems.size() > 1) shown += Str(" and ", problems.size() - 1, " more");
  Log::Error(Str(kTag, "kept purchases in ", file.string(), " cannot all be read (", shown, "); the file is kept as ",
                 ec ? std::string("it was (it cannot be moved)") : aside.string(), " and the store starts with the ",
                 transactions.size(), " purchases that could be read"));
  // Makes the save below write the readable entries to a new file. Forced only when the old one
  // has moved, because a save replaces whatever still has that name.
  if (!ec) changed = true;
  SaveIfChanged();
  return false;
}

// Old consumables leave the list here, so positions can shift even when the write then fails.
// Callers must not hold a reference into `transactions` across the call.
bool LocalStore::SaveTransactions() {
  // Used consumables are never restored: only the newest few are kept, so the file stays small.
  size_t consumables = 0;
  for (const Transaction& t : transactions)
    if (t.finished && !Restorable(t.type)) ++consumables;
  if (consumables > StoreTransactionsFile::kKeptConsumables) {
    size_t drop = consumables - StoreTransactionsFile::kKeptConsumables;
    // New purchases are added at the end, so the first matches are the oldest. With 5 more than
    // kKeptConsumables, `drop` starts at 5 and the first 5 finished consumables go. Open ones
    // stay, since their reward is still owed.
    std::erase_if(transactions, [&](const Transaction& t) {
      if (drop == 0 || !t.finished || Restorable(t.type)) return false;
      --drop;
      return true;
    });
    byId.clear();
    for (size_t i = 0; i < transactions.size(); ++i) byId[transactions[i].id] = i;
  }
  const std::filesystem::path file = DataFolder::Get() / options.transactionsFile;
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    // The scope closes the file before the rename, and the flush below shows a failed open as well
    // as a failed write.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << StoreTransactionsFile::Write(transactions);
    if (!out.flush()) {
      Log::Error(Str(kTag, "cannot write ", temp.string(), " (check the data folder's space and rights)"));
      std::error_code ec;
      std::filesystem::remove(temp, ec);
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

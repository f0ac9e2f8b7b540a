/*
 * Runs purchases through a LocalStore that it owns and listens to. Awake settles which copy is the
 * manager, and Start creates the store and gives it the product list, so buying and restoring need
 * Start to have run. PurchaseButtonClick turns a name into a store identifier, parks the callback
 * in a single slot and starts the purchase. The store answers through ProcessPurchase or
 * OnPurchaseFailed, which empty the slot and, for a restored purchase excepted, end the purchase
 * in progress.
 */
#include "api/iap/BaseIAPManager.h"

#include "engine/core/NumberText.h"

#include "api/iap/StoreConfirmOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/services/Application.h"

namespace API::IAP {

ENGINE_REGISTER_COMPONENT(BaseIAPManager)

namespace {

// The payload every purchase carries, as the store's receipts expect it.
constexpr const char* kDeveloperPayload = "bHbrdZsrnmyuvdUnivcdy";

// The shortest text that reads back as the same number ("0.01", "1.5", "2").
std::string NumberText(double value) { return engine::ShortestText(value); }

}  // namespace

void BaseIAPManager::Awake() {
  if (BaseIAPManager* first = registered.get(); first && first != this) {
    engine::Log::Warning("[IAP] a purchase manager exists already; this copy removes its root object");
    // The whole root object goes, along with anything else placed under it.
    engine::Destroy(transform()->root()->gameObject());
    return;
  }
  registered = this;
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
}

void BaseIAPManager::Start() {
  // The first test keeps a rejected copy from opening a second store should its Start still run;
  // the second keeps an existing store from being replaced.
  if (registered.get() != this || m_Controller) return;
  // The options are read here, so a subclass or test has to set them before Start.
  m_Controller = std::make_unique<engine::LocalStore>(storeOptions);
  // The player answers on screen; headless runs answer through the store's test hooks.
  engine::Engine* running = engine::Engine::Current();
  // A confirmer that was set earlier is kept.
  if (running && !running->config().headless && !engine::LocalStore::HasConfirmer()) StoreConfirmOverlay::Install();
  m_IsGooglePlayStoreSelected = engine::Application::platform() == engine::RuntimePlatform::Android &&
                                std::string_view(engine::LocalStore::kAppStoreName) == "GooglePlay";

  // The scene's records first: where both name an identifier, the record's type wins.
  std::vector<engine::StoreProductDefinition> definitions;
  // The map holds copies keyed by packageId, so later edits to IAPInfos do not reach
  // ProcessPurchase. If two records share a packageId, the last one stays in the map.
  for (const IAPInfo& info : IAPInfos) {
    definitions.push_back({info.packageId, info.productType});
    packageInfo[info.packageId] = info;
  }
  for (const engine::StoreCatalogueItem& item : m_Controller->DefaultCatalogue())
    if (!item.id.empty()) definitions.push_back({item.id, item.type});
  // This comes last because purchases restored at start are looked up in packageInfo, which must
  // be filled by then.
  m_Controller->Initialize(definitions, this);
}

void BaseIAPManager::OnDestroy() {
  // Without the test, a rejected copy being destroyed would unregister the real manager.
  if (registered.get() == this) registered = nullptr;
}

// The first record with the name wins. The pointer leads into IAPInfos, so it holds only until
// that vector changes.
const IAPInfo* BaseIAPManager::InfoByName(const std::string& name) const {
  for (const IAPInfo& info : IAPInfos)
    if (info.name == name) return &info;
  return nullptr;
}

// This only logs; purchases and prices ask IsStoreInitialized for themselves when they need it.
void BaseIAPManager::OnInitialized() {
  engine::Log::Info("Available items:");
  for (const engine::StoreProduct& p : m_Controller->Products())
    if (p.availableToPurchase)
      engine::Log::Info(engine::Str(p.title, " - ", p.description, " - ", p.currencyCode, " - ", NumberText(p.price),
                                    " - ", p.priceText, " - ", p.transactionID));
  for (const engine::StoreProduct& p : m_Controller->Products())
    engine::Log::Info(engine::Str("id: ", p.id, "\nstore-specific id: ", p.storeSpecificId,
                                  "\ntype: ", engine::StoreProductTypeName(p.type),
                                  "\nenabled: ", p.enabled ? "enabled" : "disabled", "\n"));
}

void BaseIAPManager::OnInitializeFailed(engine::StoreInitializationFailureReason reason) {
  engine::Log::Info("Billing failed to initialize!");
  switch (reason) {
    case engine::StoreInitializationFailureReason::PurchasingUnavailable:
      engine::Log::Info("Billing disabled!");
      break;
    case engine::StoreInitializationFailureReason::NoProductsAvailable:
      engine::Log::Info("No products available for purchase!");
      break;
    case engine::StoreInitializationFailureReason::AppNotKnown:
      engine::Log::Error("Is your App correctly uploaded on the relevant publisher console?");
      break;
  }
}

void BaseIAPManager::PurchaseButtonClick(const std::string& productName, std::function<void(bool)> onComplete) {
  const IAPInfo* info = InfoByName(productName);
  // Stored ahead of the checks, so a click during a running purchase takes over the slot and the
  // earlier callback is dropped.
  OnPurchaseProcessComplete = std::move(onComplete);
  if (!info) {
    engine::Log::Error("No product has name " + productName);
    return;
  }
  if (m_PurchaseInProgress) {
    engine::Log::Info("Please wait, purchase in progress");
    return;
  }
  if (!IsStoreInitialized()) {
    engine::Log::Error("Purchasing is not initialized");
    return;
  }
  const engine::StoreProduct* product = m_Controller->WithID(info->packageId);
  if (!product || !product->availableToPurchase) {
    engine::Log::Error("No product has id " + info->packageId);
    return;
  }
  // Set before the call, because a store that answered inside InitiatePurchase would clear the
  // flag first and a later assignment would leave it stuck.
  m_PurchaseInProgress = true;
  m_Controller->InitiatePurchase(product->id, kDeveloperPayload);
}

engine::StoreProcessingResult BaseIAPManager::ProcessPurchase(const engine::StorePurchase& purchase) {
  const std::string& id = purchase.productId;
  engine::Log::Info(engine::Str("ProcessPurchase: PASS. Product: '", id, "'"));
  auto found = packageInfo.find(id);
  if (found == packageInfo.end()) {
    // A product of the store's catalogue the game has no record for: nothing to give.
    engine::Log::Warning(engine::Str("[IAP] no IAPInfo has packageId '", id,
                                     "'; the purchase is closed and gives nothing (add a record to IAPInfos)"));
    return engine::StoreProcessingResult::Complete;
  }
  // The reward comes before the answer, so the caller's callback already sees its effect.
  PurchaseReward(found->second);
  // A restored purchase is not the answer to a waiting buyer: only a bought one answers.
  if (!purchase.restored) {
    // The slot is emptied before the call: a moved-from std::function has no specified content,
    // and clearing it afterwards would wipe a callback stored during the call.
    if (auto done = std::move(OnPurchaseProcessComplete)) {
      OnPurchaseProcessComplete = nullptr;
      done(true);
    }
  }
  engine::Log::Info("Purchase OK: " + id);
  // A restored purchase can arrive while the player is buying something else, so it leaves the
  // flag to that purchase.
  if (!purchase.restored) m_PurchaseInProgress = false;
  return engine::StoreProcessingResult::Complete;
}

void BaseIAPManager::OnPurchaseFailed(const engine::StoreProduct& product, engine::StorePurchaseFailureReason reason) {
  engine::Log::Info("Purchase failed: " + product.id);
  engine::Log::Info(engine::StorePurchaseFailureReasonName(reason));
  if (auto done = std::move(OnPurchaseProcessComplete)) {
    OnPurchaseProcessComplete = nullptr;
    done(false);
  }
  if (m_Controller) {
    engine::Log::Info("Store specific error code: " + m_Controller->LastPurchaseErrorCode());
    if (!m_Controller->LastPurchaseFailureMessage().empty())
      engine::Log::Info("Purchase failure description message: " + m_Controller->LastPurchaseFailureMessage());
  }
  m_PurchaseInProgress = false;
}

void BaseIAPManager::PurchaseReward(const IAPInfo& /*info*/) {
  engine::Log::Error("Need To Override This To Reward Purchase");
}

void BaseIAPManager::RestoreButtonClick() {
  if (!m_Controller) {
    engine::Log::Error("Purchasing is not initialized");
    return;
  }
  // One local store serves every platform's restore path.
  m_Controller->RestoreTransactions(
      [this](bool success, const std::string& error) { OnTransactionsRestored(success, error); });
}

void BaseIAPManager::OnTransactionsRestored(bool success, const std::string& error) {
  if (success)
    engine::Log::Info("Transactions restored.");
  else
    engine::Log::Error("Transactions could not be restored: " + error);
}

bool BaseIAPManager::NeedRestoreButton() const {
  const engine::RuntimePlatform platform = engine::Application::platform();
  return platform == engine::RuntimePlatform::IPhonePlayer || platform == engine::RuntimePlatform::OSXPlayer ||
         m_IsSamsungAppsStoreSelected;
}

// The store's text is used only for a product that can be bought. Otherwise the record supplies
// it: the default values 0.01 and "$" give "0.01$". An unknown name gives an empty string.
std::string BaseIAPManager::GetPrice(const std::string& name) const {
  const IAPInfo* info = InfoByName(name);
  if (!info) {
    engine::Log::Error("No product has name " + name);
    return {};
  }
  if (IsStoreInitialized())
    if (const engine::StoreProduct* p = m_Controller->WithID(info->packageId); p && p->availableToPurchase)
      return p->priceText;
  return NumberText(info->defaultPrice) + info->defaultCurrency;
}

}  // namespace API::IAP

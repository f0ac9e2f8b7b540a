// BaseIAPManager: the game's purchases over the store service. It registers the products of
// IAPInfos (and the store's default catalogue) at creation, starts purchases by product
// name, answers the caller, restores earlier purchases and formats prices. What a purchase
// gives is decided by PurchaseReward in a subclass (IAPManagerB).
//
// One manager lives for the whole run (Ins); its root object survives scene loads, and a
// later copy destroys its own root object without touching the store. The store is set up
// at Start, once every object of the scene is awake, so that purchases restored at start
// find the managers their rewards go to.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/iap/IAPInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/services/store/LocalStore.h"

namespace API::IAP {

class BaseIAPManager : public engine::Component, public engine::IStoreListener {
 public:
  ENGINE_COMPONENT(BaseIAPManager)
  void Reflect(engine::FieldVisitor& v) override {
    v("IsUseIAP", IsUseIAP);
    v("IAPInfos", IAPInfos);
  }

  // The one manager of the run, or null.
  static BaseIAPManager* Ins() { return registered.get(); }

  // Buys the product whose `name` is `productName`; onComplete(true) after a completed
  // purchase, onComplete(false) after a failed or cancelled one. An unknown name, a store
  // that is not initialised or a product the store lacks log an error and answer nothing.
  // While a purchase runs the newest caller gets its answer.
  void PurchaseButtonClick(const std::string& productName, std::function<void(bool)> onComplete);
  // Earlier purchases come back through ProcessPurchase and give their reward again.
  void RestoreButtonClick();
  // The platform wants an explicit restore button (Apple platforms).
  bool NeedRestoreButton() const;
  // The store's price text, or defaultPrice followed by defaultCurrency while the store has none.
  std::string GetPrice(const std::string& name) const;

  // --- The store's listener.
  void OnInitialized() override;
  void OnInitializeFailed(engine::StoreInitializationFailureReason reason) override;
  engine::StoreProcessingResult ProcessPurchase(const engine::StorePurchase& purchase) override;
  void OnPurchaseFailed(const engine::StoreProduct& product, engine::StorePurchaseFailureReason reason) override;

  // Gives what `info` stands for. The base only logs that a subclass must do it.
  virtual void PurchaseReward(const IAPInfo& info);

  // The store in use (null on a copy that gave way to the first manager).
  engine::LocalStore* Store() const { return m_Controller.get(); }
  bool IsStoreInitialized() const { return m_Controller && m_Controller->IsInitialized(); }
  bool PurchaseInProgress() const { return m_PurchaseInProgress; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool IsUseIAP = true;  // not read
  std::vector<IAPInfo> IAPInfos;
  std::function<void(bool)> OnPurchaseProcessComplete;  // the pending caller (one slot)

 protected:
  // Where the store finds its catalogue and keeps its transactions; tests point them elsewhere.
  engine::LocalStoreOptions storeOptions;

  std::map<std::string, IAPInfo> packageInfo;
  std::unique_ptr<engine::LocalStore> m_Controller;
  bool m_IsGooglePlayStoreSelected = false;
  bool m_IsSamsungAppsStoreSelected = false;  // never set
  bool m_PurchaseInProgress = false;

 private:
  const IAPInfo* InfoByName(const std::string& name) const;
  void OnTransactionsRestored(bool success, const std::string& error);

  static inline engine::Ref<BaseIAPManager> registered;
};

}  // namespace API::IAP

/*
 * Turns a purchase into an event when the record's name, not its store identifier, matches the one
 * product handled here.
 */
#include "api/iap/IAPManagerB.h"

#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(IAPManagerB)

void IAPManagerB::PurchaseReward(const API::IAP::IAPInfo& info) {
  if (info.name != kRemoveAds) return;
  if (OnRemoveAds.Count() == 0)
    engine::Log::Warning("[IAP] removeads was bought but nothing listens to IAPManagerB::OnRemoveAds; ads stay on");
  OnRemoveAds.Invoke();
}

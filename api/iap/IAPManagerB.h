// IAPManagerB: the game's purchases. "removeads" switches forced ads off through
// OnRemoveAds (the ad manager listens); other products give nothing.
#pragma once

#include "api/iap/BaseIAPManager.h"
#include "engine/core/Event.h"

class IAPManagerB : public API::IAP::BaseIAPManager {
 public:
  ENGINE_COMPONENT(IAPManagerB)

  static constexpr const char* kRemoveAds = "removeads";

  void PurchaseReward(const API::IAP::IAPInfo& info) override;

  // Raised when "removeads" is bought or restored.
  static inline engine::Event<> OnRemoveAds;
};

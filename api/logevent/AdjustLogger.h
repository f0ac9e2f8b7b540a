// AdjustLogger: starts the attribution service when the ads are ready and forwards ad revenue
// to it: it subscribes its handlers to the ad manager's OnInitilized and OnApplovinAdsRevenuePaid.
#pragma once

#include <string>

#include "api/logevent/AdRevenueInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace API::LogEvent {

class AdjustLogger : public engine::Component {
 public:
  ENGINE_COMPONENT(AdjustLogger)
  void Reflect(engine::FieldVisitor& v) override {
    v("AdjustAppToken", AdjustAppToken);
    v("CollectorUrl", CollectorUrl);
  }

  // The ad service is ready: start attribution (each announcement tries; the service starts once).
  void OnAdsInitilized();
  // Source "applovin_max_sdk", revenue in "USD", network, ad unit and placement.
  void OnApplovinAdsRevenuePaid(const AdRevenueInfo& adInfo);

  // The app's identifier at the attribution service (an editor value; never logged).
  std::string AdjustAppToken;
  // Where attribution records are posted; "" keeps them in the data folder only.
  std::string CollectorUrl;

  void OnEnable() override;
  void Start() override;

 private:
  bool subscribed = false;
};

}  // namespace API::LogEvent

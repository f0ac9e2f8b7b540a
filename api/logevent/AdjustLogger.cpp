/*
 * Passes two ad manager events on to the attribution service: ads becoming ready starts
 * attribution, and a paid impression becomes an ad revenue record. The handlers are attached on
 * the first enable, and Start hands over the collector address when one is set.
 */
#include "api/logevent/AdjustLogger.h"

#include "api/ads/AdManager.h"
#include "engine/core/Log.h"
#include "engine/services/analytics/Attribution.h"

namespace API::LogEvent {

ENGINE_REGISTER_COMPONENT(AdjustLogger)

void AdjustLogger::OnEnable() {
  // The flag survives a disable, so enabling the logger again does not add the handlers twice and
  // report one impression's revenue twice.
  if (subscribed) return;
  subscribed = true;
  // Subscribed with the logger as owner: a destroyed logger is dropped from the events.
  Ads::AdManager::OnInitilized.Add(this, [this] { OnAdsInitilized(); });
  Ads::AdManager::OnApplovinAdsRevenuePaid.Add(this, [this](const engine::AdInfo& a) {
    OnApplovinAdsRevenuePaid(AdRevenueInfo::From(a));
  });
}

void AdjustLogger::Start() {
  if (!CollectorUrl.empty()) engine::Attribution::SetCollectorUrl(CollectorUrl);
}

void AdjustLogger::OnAdsInitilized() {
  engine::Log::Info("[AdjustLogger] ads are ready; starting attribution (production)");
  engine::Attribution::Start(AdjustAppToken, engine::AttributionEnvironment::Production);
}

void AdjustLogger::OnApplovinAdsRevenuePaid(const AdRevenueInfo& adInfo) {
  engine::AdRevenueRecord record;
  record.source = "applovin_max_sdk";
  record.revenue = adInfo.Revenue;
  record.currency = "USD";
  record.network = adInfo.NetworkName;
  record.adUnit = adInfo.AdUnitIdentifier;
  record.placement = adInfo.Placement;
  engine::Attribution::TrackAdRevenue(record);
}

}  // namespace API::LogEvent

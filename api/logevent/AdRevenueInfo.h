// AdRevenueInfo: what the loggers read from a paid ad impression. The ad manager's revenue
// event is turned into this where the loggers subscribe to it.
#pragma once

#include <string>

#include "engine/services/ads/AdService.h"

namespace API::LogEvent {

struct AdRevenueInfo {
  std::string NetworkName;
  std::string AdUnitIdentifier;
  double Revenue = 0;  // US dollars
  std::string Placement;
  std::string AdFormat;
  std::string CountryCode;  // as the ad service's configuration reports it

  static AdRevenueInfo From(const engine::AdInfo& a) {
    engine::AdService* service = engine::AdService::Get();
    return {a.NetworkName, a.AdUnitIdentifier, a.Revenue, a.Placement, a.AdFormat,
            service ? service->CountryCode() : std::string()};
  }
};

}  // namespace API::LogEvent

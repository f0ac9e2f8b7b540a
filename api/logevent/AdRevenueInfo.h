// AdRevenueInfo: what the loggers read from a paid ad impression. The ad manager's revenue
// event is turned into this where the loggers are wired to it.
#pragma once

#include <string>

namespace API::LogEvent {

struct AdRevenueInfo {
  std::string NetworkName;
  std::string AdUnitIdentifier;
  double Revenue = 0;  // US dollars
  std::string Placement;
  std::string AdFormat;
  std::string CountryCode;  // as the ad service's configuration reports it
};

}  // namespace API::LogEvent

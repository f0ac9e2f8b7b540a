// The ad types as analytics events and logs name them. The banner has none.
#pragma once

namespace API::Ads {

struct AdName {
  static constexpr const char* Inter = "interstitial";
  static constexpr const char* Reward = "rewarded";
  static constexpr const char* AOA = "aoa";
};

}  // namespace API::Ads

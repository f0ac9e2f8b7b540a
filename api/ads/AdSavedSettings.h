// The ad manager's stored settings: the keys, and typed access to them. Booleans are 1/0,
// the date-time and the settings record JSON text (OrvExtension::StoredSettingsExtension).
#pragma once

#include "api/ads/AdsRemoteSetting.h"
#include "engine/core/DateTime.h"

namespace API::Ads {

namespace AdStoredSettingsKeys {
inline constexpr const char* IS_SKIPPED_AOA = "IsSkippedAOA";
inline constexpr const char* IS_REMOVED_ADS = "IsRemovedAds";
inline constexpr const char* NUM_INTER_SHOWED = "NumInterShowed";
inline constexpr const char* NUM_REWARD_SHOWED = "NumRewardShowed";
inline constexpr const char* LAST_TIME_REFOCUS_SHOW = "LastTimeRefocusShow";
inline constexpr const char* SETTINGS = "Settings";
}  // namespace AdStoredSettingsKeys

class AdSavedSettings {
 public:
  static bool IsSkippedAOA();
  static void SetIsSkippedAOA(bool value);
  static bool IsRemovedAds();
  static void SetIsRemovedAds(bool value);
  static int NumInterShowed();
  static void SetNumInterShowed(int value);
  static int NumRewardShowed();
  static void SetNumRewardShowed(int value);
  // `now` minus one day when nothing (or nothing readable) is stored.
  static engine::DateTime LastTimeRefocusShow(const engine::DateTime& now);
  static void SetLastTimeRefocusShow(const engine::DateTime& value);
  // The stored record, or `fallback` when none is stored or it cannot be read (logged).
  // Members the stored text lacks take their construction values.
  static AdsRemoteSetting Settings(const AdsRemoteSetting& fallback);
  static bool HasSettings();
  static void SetSettings(const AdsRemoteSetting& value);
};

}  // namespace API::Ads

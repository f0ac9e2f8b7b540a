// The ad manager's stored settings: the key table, and typed access to them. Booleans are
// 1/0, the date-time and the settings record JSON text (OrvExtension::StoredSettingsExtension).
#pragma once

#include "api/ads/AdsRemoteSetting.h"
#include "engine/core/DateTime.h"
#include "orvextension/StoredSettingsExtension.h"

namespace API::Ads {

namespace AdStoredSettingsKeys {
using OrvExtension::StoredSetting;
inline const StoredSetting<bool> IS_SKIPPED_AOA{"IsSkippedAOA", false};
inline const StoredSetting<bool> IS_REMOVED_ADS{"IsRemovedAds", false};
inline const StoredSetting<int> NUM_INTER_SHOWED{"NumInterShowed", 0};
inline const StoredSetting<int> NUM_REWARD_SHOWED{"NumRewardShowed", 0};
// Read with the current time minus one day as the default (LastTimeRefocusShow below).
inline const StoredSetting<engine::DateTime> LAST_TIME_REFOCUS_SHOW{"LastTimeRefocusShow"};
// The AdsRemoteSetting record as JSON text; read by Settings below.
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

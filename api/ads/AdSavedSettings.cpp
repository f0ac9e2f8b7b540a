/*
 * Keeps the ad manager's values between runs. Flags, counters and the refocus time go through the
 * typed key table, while the rules record is JSON text in PlayerPrefs. Nothing is cached here:
 * each call goes to the store, so callers see a change at their next read.
 */
#include "api/ads/AdSavedSettings.h"

#include "engine/core/JsonUtility.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace API::Ads {

namespace Keys = AdStoredSettingsKeys;

bool AdSavedSettings::IsSkippedAOA() { return Keys::IS_SKIPPED_AOA.Get(); }
void AdSavedSettings::SetIsSkippedAOA(bool value) { Keys::IS_SKIPPED_AOA.Set(value); }
bool AdSavedSettings::IsRemovedAds() { return Keys::IS_REMOVED_ADS.Get(); }
void AdSavedSettings::SetIsRemovedAds(bool value) { Keys::IS_REMOVED_ADS.Set(value); }
int AdSavedSettings::NumInterShowed() { return Keys::NUM_INTER_SHOWED.Get(); }
void AdSavedSettings::SetNumInterShowed(int value) { Keys::NUM_INTER_SHOWED.Set(value); }
int AdSavedSettings::NumRewardShowed() { return Keys::NUM_REWARD_SHOWED.Get(); }
void AdSavedSettings::SetNumRewardShowed(int value) { Keys::NUM_REWARD_SHOWED.Set(value); }

// With nothing stored the result lies 86,400 seconds back, so the first return to the app passes a
// 5-second interval.
engine::DateTime AdSavedSettings::LastTimeRefocusShow(const engine::DateTime& now) {
  return Keys::LAST_TIME_REFOCUS_SHOW.Get(now.AddDays(-1));
}
void AdSavedSettings::SetLastTimeRefocusShow(const engine::DateTime& value) { Keys::LAST_TIME_REFOCUS_SHOW.Set(value); }

// True for unreadable text as well, in which case Settings still returns its fallback.
bool AdSavedSettings::HasSettings() { return !engine::PlayerPrefs::GetString(Keys::SETTINGS, "").empty(); }

AdsRemoteSetting AdSavedSettings::Settings(const AdsRemoteSetting& fallback) {
  std::string text = engine::PlayerPrefs::GetString(Keys::SETTINGS, "");
  if (text.empty()) return fallback;
  // A separate record, so that a failed parse leaves nothing behind in the fallback.
  AdsRemoteSetting stored;
  if (!engine::JsonUtility::FromJson(text, stored, Keys::SETTINGS)) {
    engine::Log::Warning("[Ad Manager] the stored ad settings cannot be read; the scene's values stay");
    return fallback;
  }
  return stored;
}

void AdSavedSettings::SetSettings(const AdsRemoteSetting& value) {
  engine::PlayerPrefs::SetString(Keys::SETTINGS, engine::JsonUtility::ToJson(value));
}

}  // namespace API::Ads

#include "api/ads/AdSavedSettings.h"

#include "engine/core/JsonUtility.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "orvextension/StoredSettingsExtension.h"

namespace API::Ads {

using OrvExtension::StoredSettingsExtension;
namespace Keys = AdStoredSettingsKeys;

bool AdSavedSettings::IsSkippedAOA() { return StoredSettingsExtension::GetBool(Keys::IS_SKIPPED_AOA, false); }
void AdSavedSettings::SetIsSkippedAOA(bool value) { StoredSettingsExtension::SetBool(Keys::IS_SKIPPED_AOA, value); }
bool AdSavedSettings::IsRemovedAds() { return StoredSettingsExtension::GetBool(Keys::IS_REMOVED_ADS, false); }
void AdSavedSettings::SetIsRemovedAds(bool value) { StoredSettingsExtension::SetBool(Keys::IS_REMOVED_ADS, value); }
int AdSavedSettings::NumInterShowed() { return engine::PlayerPrefs::GetInt(Keys::NUM_INTER_SHOWED, 0); }
void AdSavedSettings::SetNumInterShowed(int value) { engine::PlayerPrefs::SetInt(Keys::NUM_INTER_SHOWED, value); }
int AdSavedSettings::NumRewardShowed() { return engine::PlayerPrefs::GetInt(Keys::NUM_REWARD_SHOWED, 0); }
void AdSavedSettings::SetNumRewardShowed(int value) { engine::PlayerPrefs::SetInt(Keys::NUM_REWARD_SHOWED, value); }

engine::DateTime AdSavedSettings::LastTimeRefocusShow(const engine::DateTime& now) {
  return StoredSettingsExtension::GetDateTime(Keys::LAST_TIME_REFOCUS_SHOW, now.AddDays(-1));
}
void AdSavedSettings::SetLastTimeRefocusShow(const engine::DateTime& value) {
  StoredSettingsExtension::SetDateTime(Keys::LAST_TIME_REFOCUS_SHOW, value);
}

bool AdSavedSettings::HasSettings() { return !engine::PlayerPrefs::GetString(Keys::SETTINGS, "").empty(); }

AdsRemoteSetting AdSavedSettings::Settings(const AdsRemoteSetting& fallback) {
  std::string text = engine::PlayerPrefs::GetString(Keys::SETTINGS, "");
  if (text.empty()) return fallback;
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

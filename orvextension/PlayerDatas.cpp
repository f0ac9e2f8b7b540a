#include "orvextension/PlayerDatas.h"

#include "engine/storage/PlayerPrefs.h"
#include "orvextension/StoredSettingsExtension.h"

namespace OrvExtension {

using engine::PlayerPrefs;
namespace Keys = StoredSettingsKeys;

bool PlayerDatas::CanVibrate() { return StoredSettingsExtension::GetBool(Keys::CAN_VIBRATE, true); }
void PlayerDatas::SetCanVibrate(bool value) {
  StoredSettingsExtension::SetBool(Keys::CAN_VIBRATE, value);
  OnChangeVibrateSettingCallback.Invoke(CanVibrate());
}
bool PlayerDatas::IsRatedApp() { return StoredSettingsExtension::GetBool(Keys::IS_RATED_APP, false); }
void PlayerDatas::SetIsRatedApp(bool value) { StoredSettingsExtension::SetBool(Keys::IS_RATED_APP, value); }
int PlayerDatas::RateCount() { return PlayerPrefs::GetInt(Keys::RATE_COUNT, 0); }
void PlayerDatas::SetRateCount(int value) { PlayerPrefs::SetInt(Keys::RATE_COUNT, value); }
engine::DateTime PlayerDatas::LastTimeLogin() {
  return StoredSettingsExtension::GetDateTime(Keys::LAST_TIME_LOGIN, engine::DateTime());
}
void PlayerDatas::SetLastTimeLogin(const engine::DateTime& value) {
  StoredSettingsExtension::SetDateTime(Keys::LAST_TIME_LOGIN, value);
}
int PlayerDatas::DayLogin() { return PlayerPrefs::GetInt(Keys::DAY_LOGIN, 0); }
void PlayerDatas::SetDayLogin(int value) { PlayerPrefs::SetInt(Keys::DAY_LOGIN, value); }

}  // namespace OrvExtension

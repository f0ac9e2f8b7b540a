/*
 * Reads and writes the stored settings directly and keeps no copy here, so a getter called after a
 * setter asks the store again. Only the vibration setter also tells listeners.
 */
#include "orvextension/PlayerDatas.h"

#include "orvextension/StoredSettingsExtension.h"

namespace OrvExtension {

namespace Keys = StoredSettingsKeys;

bool PlayerDatas::CanVibrate() { return Keys::CAN_VIBRATE.Get(); }
void PlayerDatas::SetCanVibrate(bool value) {
  Keys::CAN_VIBRATE.Set(value);
  // Fires even when the value did not change. The write comes first, so a listener that calls
  // CanVibrate itself reads the stored result.
  OnChangeVibrateSettingCallback.Invoke(CanVibrate());
}
bool PlayerDatas::IsRatedApp() { return Keys::IS_RATED_APP.Get(); }
void PlayerDatas::SetIsRatedApp(bool value) { Keys::IS_RATED_APP.Set(value); }
int PlayerDatas::RateCount() { return Keys::RATE_COUNT.Get(); }
void PlayerDatas::SetRateCount(int value) { Keys::RATE_COUNT.Set(value); }
engine::DateTime PlayerDatas::LastTimeLogin() { return Keys::LAST_TIME_LOGIN.Get(); }
void PlayerDatas::SetLastTimeLogin(const engine::DateTime& value) { Keys::LAST_TIME_LOGIN.Set(value); }
int PlayerDatas::DayLogin() { return Keys::DAY_LOGIN.Get(); }
void PlayerDatas::SetDayLogin(int value) { Keys::DAY_LOGIN.Set(value); }

}  // namespace OrvExtension

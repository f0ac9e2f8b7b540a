// The utility library's per-player records over the stored settings.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"

namespace OrvExtension {

class PlayerDatas {
 public:
  // Keys and defaults: StoredSettingsKeys (StoredSettingsExtension.h).
  static bool CanVibrate();
  static void SetCanVibrate(bool value);
  static bool IsRatedApp();
  static void SetIsRatedApp(bool value);
  static int RateCount();
  static void SetRateCount(int value);
  static engine::DateTime LastTimeLogin();
  static void SetLastTimeLogin(const engine::DateTime& value);
  static int DayLogin();
  static void SetDayLogin(int value);

  // After every write of CanVibrate, with the value read back from the store.
  static inline engine::Event<bool> OnChangeVibrateSettingCallback;
};

}  // namespace OrvExtension

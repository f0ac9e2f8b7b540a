// Records stored as JSON text in the settings: the ad rules and date-times, read back as the
// game reads them.
#include <cstdint>

#include "api/ads/AdsRemoteSetting.h"
#include "engine/core/JsonUtility.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "orvextension/StoredSettingsExtension.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch();  // quiet logs
  static engine::SettingsStore store;  // never opened: it keeps values in memory
  engine::PlayerPrefs::Use(&store);
  const std::string_view text = fuzz::Text(data, size);

  API::Ads::AdsRemoteSetting rules;
  if (engine::JsonUtility::FromJson(text, rules, "fuzz record")) {
    // What is written reads back the same.
    API::Ads::AdsRemoteSetting back;
    fuzz::Expect(engine::JsonUtility::FromJson(engine::JsonUtility::ToJson(rules), back, "fuzz again"));
    fuzz::Expect(back.MaxClickBanner == rules.MaxClickBanner && back.IsShowAOA == rules.IsShowAOA);
  }
  OrvExtension::JsonDateTime date;
  if (OrvExtension::JsonDateTime::FromJson(text, date)) {
    OrvExtension::JsonDateTime back;
    fuzz::Expect(OrvExtension::JsonDateTime::FromJson(date.ToJson(), back) && back.value == date.value);
  }

  store.SetString("Settings", text);
  OrvExtension::StoredSettingsExtension::GetValue("Settings", API::Ads::AdsRemoteSetting{});
  store.SetString("last_time_login", text);
  OrvExtension::StoredSettingsExtension::GetDateTime("last_time_login", engine::DateTime());
  return 0;
}

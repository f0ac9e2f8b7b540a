// Remote settings: a published document as fetched, and the same bytes as the cache of an
// earlier fetch, read at the next start.
#include <cstdint>

#include "engine/core/JsonUtility.h"
#include "engine/services/remoteconfig/RemoteConfig.h"
#include "engine/storage/DataFolder.h"
#include "api/ads/AdsRemoteSetting.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  engine::RemoteConfig::Document document;
  std::string why;
  if (engine::RemoteConfig::ReadDocument(text, "fuzz document", document, why)) {
    fuzz::Expect(document.size() <= engine::RemoteConfig::kMaxValues);
    for (const auto& [key, value] : document) {
      fuzz::Expect(!key.empty() && key.size() <= engine::RemoteConfig::kMaxKeyBytes);
      fuzz::Expect(value.size() <= engine::RemoteConfig::kMaxValueBytes);
      engine::RemoteConfigValue v{value};
      int64_t l = 0;
      double d = 0;
      bool b = false;
      v.TryLong(l);
      v.TryDouble(d);
      v.TryBool(b);
      // The ad rules arrive as one of the values.
      API::Ads::AdsRemoteSetting rules;
      engine::JsonUtility::FromJson(value, rules, key);
    }
  } else {
    fuzz::Expect(!why.empty());
  }

  // As the cache: read at the first use of the service in a run.
  const auto& folder = fuzz::Fresh();
  engine::DataFolder::Set(folder);
  fuzz::WriteFile(engine::RemoteConfig::CacheFile(), text);
  engine::RemoteConfig::Reset();
  engine::RemoteConfig::AllValues();
  engine::RemoteConfig::GetValue("level_to_rate").LongValue();
  engine::RemoteConfig::Reset();
  return 0;
}

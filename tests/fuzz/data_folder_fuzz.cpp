// The data folder's own files, as a start finds them: the first byte picks the file, the rest
// is its content. 0: the settings database; 1: the changes a previous run could not write;
// 2: records waiting for an analytics collector; 3: a navigation mesh cache file.
#include <cstdint>
#include <cstring>

#include "engine/nav/detail/Bake.h"
#include "engine/services/analytics/JsonLinesSink.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/SettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Opens the store over whatever is there, reads everything and writes once.
void UseStore(const std::filesystem::path& file) {
  engine::SettingsStore store;
  store.Open(file);
  for (const std::string& key : store.Keys()) {
    store.GetInt(key);
    store.GetFloat(key);
    store.GetString(key);
  }
  store.SetInt("coin", 1);
  fuzz::Expect(store.GetInt("coin") == 1);
  store.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view content = fuzz::Text(data + 1, size - 1);
  const auto& folder = fuzz::Fresh();
  const auto file = folder / "settings.db";
  switch (data[0] % 4) {
    case 0:
      fuzz::WriteFile(file, content);
      UseStore(file);
      break;
    case 1: {
      std::string why;
      auto count = engine::SettingsStore::ReadUnsavedText(content, &why);
      fuzz::Expect(count.has_value() || !why.empty());
      fuzz::WriteFile(file.string() + ".unsaved", content);
      UseStore(file);
      break;
    }
    case 2: {
      size_t skipped = 0;
      const auto records = engine::JsonLinesSink::ReadQueue(content, 50, &skipped);
      fuzz::Expect(records.size() <= 50);
      engine::DataFolder::Set(folder);
      fuzz::WriteFile(folder / "events.jsonl.queue", content);
      engine::JsonLinesLimits limits;
      limits.maxQueued = 50;
      engine::JsonLinesSink sink("events.jsonl", "[Fuzz] ", limits);
      fuzz::Expect(sink.Queued() <= 50);
      sink.Write(R"({"event":"e"})");
      break;
    }
    case 3: {
      // The key is taken from the file itself, so that inputs get past the header's check.
      uint64_t key = 0;
      if (content.size() >= 16) std::memcpy(&key, content.data() + 8, sizeof key);
      const auto cache = folder / "navcache.nav";
      fuzz::WriteFile(cache, content);
      engine::nav_detail::BakeOutput out;
      std::string error;
      if (engine::nav_detail::ReadCache(cache, key, out, error)) fuzz::Expect(out.tileData.size() >= 4);
      break;
    }
  }
  return 0;
}

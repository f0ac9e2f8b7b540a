// RemoteConfig: remotely published tuning values, read from a JSON document over HTTP(S).
// The document is one object of key -> value (texts, numbers, booleans; objects and arrays
// are kept as their JSON text). The service holds registered defaults and the activated
// values; a successful fetch is cached in DataFolder::Get()/"remote_config.json" and that
// cache is the activated set of the next run, so the last published values work offline.
// A document that is not such an object, or is over the bounds below, fails the fetch with a
// log line and changes nothing; a cache over them is kept aside and not used. A fetched
// document is read and cached off the frame. Every asynchronous step answers on the main
// thread during a later frame (at once without an engine). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RemoteConfigFetchStatus { NoFetchYet = 0, Success = 1, Failure = 2, Pending = 3 };

// One value as the service holds it: its text, and readings of it as other kinds.
struct RemoteConfigValue {
  std::string text;
  // Whole numbers; a number with a fraction is cut toward zero. False for other text.
  bool TryLong(int64_t& out) const;
  bool TryDouble(double& out) const;
  // "true"/"false", "1"/"0", "yes"/"no", "on"/"off" (any case). False for other text.
  bool TryBool(bool& out) const;
  // Readings with 0 / false for text that does not convert.
  int64_t LongValue() const;
  double DoubleValue() const;
  bool BoolValue() const;
};

class RemoteConfig {
 public:
  // Bounds of a published document.
  static constexpr size_t kMaxDocumentBytes = 256u << 10;
  static constexpr size_t kMaxValues = 256;
  static constexpr size_t kMaxKeyBytes = 128;
  static constexpr size_t kMaxValueBytes = 16u << 10;
  static constexpr int kMaxDepth = 16;

  using Document = std::map<std::string, std::string, std::less<>>;
  // Reads a published document (or the cache) into key -> text. False, with `why`, for anything
  // but a JSON object within the bounds above; `out` is then left as it was.
  static bool ReadDocument(std::string_view text, std::string_view source, Document& out, std::string& why);

  // The document's address; "" (the default) means no fetch: fetches fail at once.
  static void SetAddress(std::string url);
  static const std::string& Address();
  static void SetTimeoutSeconds(float seconds);

  // Answers whether the service can run here (true unless a test said otherwise).
  static void CheckDependencies(std::function<void(bool available)> done);
  // Adds to the defaults (a key already there takes the new value).
  static void SetDefaults(const std::map<std::string, std::string>& values, std::function<void()> done);
  // Fetches the document (no caching window: always asks). `done` gets true on success.
  static void Fetch(std::function<void(bool ok)> done);
  static RemoteConfigFetchStatus LastFetchStatus();
  // Makes the last fetched values the active ones. `done` gets whether anything changed.
  static void Activate(std::function<void(bool activated)> done);

  // Every key the service holds (defaults and active values), sorted.
  static std::vector<std::pair<std::string, RemoteConfigValue>> AllValues();
  // The active value, else the default, else an empty text.
  static RemoteConfigValue GetValue(std::string_view key);
  static bool HasKey(std::string_view key);

  static std::filesystem::path CacheFile();

  // --- For tests.
  static void SetDependenciesAvailable(bool available);
  // Back to a fresh run: no address, no defaults or values, the cache reloaded on next use,
  // and the answer of a fetch still under way ignored.
  static void Reset();
};

}  // namespace engine

// Attribution: the attribution service as the game needs it: started with the app's token and
// an environment, then told of ad revenue. Records go as JSON lines to
// DataFolder::Get()/"attribution.jsonl" and, when a collector address is set, are posted over
// HTTP through the engine's web requests. The app token is posted with the start record only;
// it is never written to the file or the log. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class AttributionEnvironment { Sandbox = 0, Production = 1 };

struct AdRevenueRecord {
  std::string source;  // the mediation that reports it, e.g. "applovin_max_sdk"
  double revenue = 0;
  std::string currency = "USD";
  std::string network;
  std::string adUnit;
  std::string placement;
};

class Attribution {
 public:
  // Starts once per run; later calls are ignored (logged at debug level). An empty token is
  // refused with a log line and the service stays stopped.
  static void Start(std::string_view appToken, AttributionEnvironment environment);
  static bool IsStarted();

  // Revenue tracked before Start is kept (up to kMaxHeld records, the oldest dropped first)
  // and written when the service starts.
  static void TrackAdRevenue(const AdRevenueRecord& record);
  static constexpr size_t kMaxHeld = 256;

  static void SetCollectorUrl(std::string_view url);
  static std::filesystem::path File();
  // Records waiting for the collector (see JsonLinesSink).
  static std::filesystem::path QueueFile();
  // Stopped, nothing held, no collector. For tests.
  static void Reset();
};

}  // namespace engine

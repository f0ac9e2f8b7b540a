// Analytics: the analytics service as the game needs it. Events (a name and parameters), user
// properties and the standard login event are written as JSON lines to
// DataFolder::Get()/"analytics.jsonl" and, when a collector address is set, posted over HTTP
// through the engine's web requests. Each event line is
//   {"event": name, "params": [{"name": n, "value": text or number}...], "time": unix s, "session": n}
// and each user property {"user_property": name, "value": text, "time": unix s}.
// Names are written as given: the caller cleans them. Main thread only.
#pragma once

#include <functional>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
};

class Analytics {
 public:
  // The standard login event's name.
  static constexpr const char* kEventLogin = "login";

  // On by default; while off, events and user properties are dropped.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool IsCollectionEnabled();

  // An idle gap longer than this (real seconds; 30 minutes by default) starts a new session.
  static void SetSessionTimeoutDuration(double seconds);
  static double SessionTimeoutDuration();
  // The session number of the last event (1 for the first session of a run, 0 before any).
  static int SessionNumber();

  static void SetUserProperty(std::string_view name, std::string_view value);
  // An empty name is refused with a log line.
  static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params = {});
  static void LogLogin() { LogEvent(kEventLogin); }

  // "" posts nothing (the default); only http(s) addresses.
  static void SetCollectorUrl(std::string_view url);
  static std::filesystem::path File();
  // Records waiting for the collector (see JsonLinesSink).
  static std::filesystem::path QueueFile();

  // Seconds of a monotonic clock; null goes back to the steady clock. For tests.
  static void SetClock(std::function<double()> clock);
  // Back to the start-up state: collection on, default timeout, no session, no collector.
  static void Reset();
};

}  // namespace engine

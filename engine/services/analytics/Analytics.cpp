/*
 * Turns events and user properties into one-line JSON records and hands them to a sink, which
 * appends them to a file and can post them to a collector. A single state object holds the on/off
 * switch, the session counter and an optional replacement clock, and is used without a lock.
 * Logging an event first brings the session up to date from the gap since the previous event, then
 * writes the record with that session number.
 */
#include "engine/services/analytics/Analytics.h"

#include <chrono>

#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/services/analytics/JsonLinesSink.h"

namespace engine {

namespace {

constexpr double kDefaultTimeout = 30.0 * 60.0;

struct State {
  JsonLinesSink sink{"analytics.jsonl", "[Analytics] "};
  bool enabled = true;
  double timeout = kDefaultTimeout;
  int session = 0;
  double lastEventAt = 0;
  std::function<double()> clock;
};

// Built on the first call, so code that runs during static initialisation can use it too.
State& S() {
  static State state;
  return state;
}

// Session gaps use a steady clock: changing the system time must not start or stretch a session.
// Record times come from UnixSeconds instead.
double Now() {
  if (S().clock) return S().clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double UnixSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) { S().enabled = enabled; }
bool Analytics::IsCollectionEnabled() { return S().enabled; }

void Analytics::SetSessionTimeoutDuration(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, is refused along with zero
  // and negative values.
  if (!(seconds > 0)) {
    Log::Warning(Str("[Analytics] session timeout must be positive (got ", seconds, "); keeping ", S().timeout, " s"));
    return;
  }
  S().timeout = seconds;
}
double Analytics::SessionTimeoutDuration() { return S().timeout; }
int Analytics::SessionNumber() { return S().session; }

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
  if (!S().enabled) return;
  if (name.empty()) {
    Log::Warning("[Analytics] a user property without a name is not recorded");
    return;
  }
  Json line = {{"user_property", name}, {"value", value}, {"time", UnixSeconds()}};
  S().sink.Write(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) {
  State& s = S();
  if (!s.enabled) return;
  if (name.empty()) {
    Log::Warning("[Analytics] an event without a name is not recorded");
    return;
  }
  const double now = Now();
  // With a timeout of 1800 s, events at 100 and 1900 share session 1 (the gap is exactly 1800),
  // and one at 3701 opens session 2. The test for 0 lets the first event open session 1 whatever
  // the clock reads.
  if (s.session == 0 || now - s.lastEventAt > s.timeout) ++s.session;
  s.lastEventAt = now;

  Json list = Json::array();
  for (const AnalyticsParameter& p : params) {
    Json entry = {{"name", p.name}};
    if (const auto* text = std::get_if<std::string>(&p.value))
      entry["value"] = *text;
    else
      entry["value"] = std::get<double>(p.value);
    list.push_back(std::move(entry));
  }
  Json line = {{"event", name}, {"params", std::move(list)}, {"time", UnixSeconds()}, {"session", s.session}};
  // Bad UTF-8 in a caller's text must not throw out of the game: it is replaced.
  s.sink.Write(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Analytics::SetCollectorUrl(std::string_view url) { S().sink.SetCollectorUrl(url); }
std::filesystem::path Analytics::File() { return S().sink.File(); }
std::filesystem::path Analytics::QueueFile() { return S().sink.QueueFile(); }
void Analytics::SetClock(std::function<double()> clock) { S().clock = std::move(clock); }

// Only the state in memory goes back; the files already written stay.
void Analytics::Reset() {
  State& s = S();
  s.enabled = true;
  s.timeout = kDefaultTimeout;
  s.session = 0;
  s.lastEventAt = 0;
  s.clock = nullptr;
  s.sink.SetCollectorUrl("");
}

}  // namespace engine

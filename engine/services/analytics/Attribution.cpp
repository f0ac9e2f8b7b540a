/*
 * Writes a start record and ad revenue records as JSON lines through a sink. Revenue that arrives
 * before the start is held in memory; starting writes the start record first and then the held
 * ones, oldest first. The app token stays in memory and is put into the start record by a hook
 * that the sink runs just before posting.
 */
#include "engine/services/analytics/Attribution.h"

#include <chrono>
#include <deque>

#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/services/analytics/JsonLinesSink.h"

namespace engine {

namespace {

struct State {
  JsonLinesSink sink{"attribution.jsonl", "[Attribution] "};
  bool started = false;
  std::deque<AdRevenueRecord> held;
  std::string token;  // in memory only: added to the start record as it is posted
};

State& S() {
  static State state;
  return state;
}

// The start record reaches the collector with the app token; the files never hold it.
std::string WithToken(const std::string& line) {
  const std::string& token = S().token;
  if (token.empty()) return line;
  std::string error;
  auto record = ParseOutsideJson(line, "attribution record", &error);
  // The record is recognised by its content, so a start record left in the queue by an earlier run
  // also gets the present token. Other records, and lines that do not parse, are posted unchanged.
  if (!record || !record->is_object() || record->value("event", std::string()) != "start") return line;
  (*record)["app_token"] = token;
  return record->dump(-1, ' ', false, Json::error_handler_t::replace);
}

double UnixSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The time is read here, so a record held before the start carries the moment it is written.
void WriteRevenue(const AdRevenueRecord& r) {
  Json line = {{"event", "ad_revenue"}, {"source", r.source},   {"revenue", r.revenue},     {"currency", r.currency},
               {"network", r.network},  {"ad_unit", r.adUnit}, {"placement", r.placement}, {"time", UnixSeconds()}};
  S().sink.Write(Dump(line));
}

}  // namespace

void Attribution::Start(std::string_view appToken, AttributionEnvironment environment) {
  State& s = S();
  if (s.started) {
    Log::Debug("[Attribution] already started; the start is ignored");
    return;
  }
  // Refusing leaves the service stopped and the held records in place, so a later call with a
  // token can still start it.
  if (appToken.empty()) {
    Log::Warning("[Attribution] no app token is set; attribution stays off (set the app token on the logger)");
    return;
  }
  s.started = true;
  s.token = std::string(appToken);
  // Must come before the write below, which may post the start record at once.
  s.sink.SetPostDecorator(WithToken);
  const char* env = environment == AttributionEnvironment::Production ? "production" : "sandbox";
  Json line = {{"event", "start"}, {"environment", env}, {"time", UnixSeconds()}};
  s.sink.Write(Dump(line));
  while (!s.held.empty()) {
    WriteRevenue(s.held.front());
    s.held.pop_front();
  }
}

bool Attribution::IsStarted() { return S().started; }

void Attribution::TrackAdRevenue(const AdRevenueRecord& record) {
  State& s = S();
  if (s.started) {
    WriteRevenue(record);
    return;
  }
  // Makes room first: with 256 held, the next record pushes out the oldest and the count stays at
  // 256.
  if (s.held.size() >= kMaxHeld) s.held.pop_front();
  s.held.push_back(record);
}

void Attribution::SetCollectorUrl(std::string_view url) { S().sink.SetCollectorUrl(url); }
std::filesystem::path Attribution::File() { return S().sink.File(); }
std::filesystem::path Attribution::QueueFile() { return S().sink.QueueFile(); }

// The hook stays installed in the sink, but with an empty token it returns each line as it is.
void Attribution::Reset() {
  State& s = S();
  s.started = false;
  s.held.clear();
  s.token.clear();
  s.sink.SetCollectorUrl("");
}

}  // namespace engine

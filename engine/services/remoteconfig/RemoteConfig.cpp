/*
 * Keeps key -> text values in three sets inside one static State: defaults registered by the game,
 * active values, and a fetched set that waits for Activate. Fetch gets the body over HTTP, hands
 * it to a worker that checks it with ReadDocument and writes the cache file, and takes the result
 * back on the main thread. Activate then swaps the fetched set in, and GetValue looks there before
 * the defaults. The first call that needs active values loads them from the cache file. A
 * generation number ties a running fetch to the State it started from.
 */
#include "engine/services/remoteconfig/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <future>
#include <memory>
#include <limits>
#include <system_error>

#include "engine/core/AsyncJobs.h"
#include "engine/core/detail/Json.h"
#include "engine/core/NumberText.h"
#include "engine/core/Log.h"
#include "engine/services/web/RedactedUrl.h"
#include "engine/services/web/WebRequest.h"
#include "engine/storage/DataFolder.h"

namespace engine {
namespace {

using Values = RemoteConfig::Document;

// Needs no lock: the worker of a fetch gets copies of what it reads and hands back a ReadBody, and
// only the main thread puts that in here.
struct State {
  std::string address;
  float timeoutSeconds = 10.0f;
  bool available = true;
  bool cacheLoaded = false;
  Values defaults;
  Values active;
  Values fetched;
  // Tells an empty published document, which is valid and leaves the defaults alone in force once
  // activated, from having fetched nothing.
  bool hasFetched = false;
  RemoteConfigFetchStatus status = RemoteConfigFetchStatus::NoFetchYet;
  // Bumped by Reset so that a fetch under way from before is ignored.
  uint64_t generation = 0;
};

State& S() {
  static State state;
  return state;
}

// Next frame when an engine runs, else now: continuations never run inside the caller.
void Later(std::function<void()> fn) {
  if (!AsyncJobs::Add([fn = std::move(fn)] {
        fn();
        return true;
      }))
    fn();
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

void LoadCache() {
  State& s = S();
  if (s.cacheLoaded) return;
  // Set before the read, so that a missing or refused file is not tried again at every GetValue;
  // Reset clears it.
  s.cacheLoaded = true;
  const auto file = RemoteConfig::CacheFile();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string error;
  auto text = ReadTextFile(file.string(), &error, RemoteConfig::kMaxDocumentBytes);
  Values values;
  std::string why;
  if (!text || !RemoteConfig::ReadDocument(*text, file.string(), values, why)) {
    // Kept for a look by hand, and out of the way of every later start.
    std::filesystem::path aside = Str(file.string(), ".corrupt-", static_cast<long long>(std::time(nullptr)));
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
      aside = Str(file.string(), ".corrupt-", static_cast<long long>(std::time(nullptr)), "-", n);
    std::filesystem::rename(file, aside, ec);
    Log::Warning(Str("[RemoteConfig] the cached document ", file.string(), " cannot be read (", text ? why : error,
                     "); kept it as ", ec ? std::string("it was (it cannot be moved)") : aside.string(),
                     " and starting from the defaults until the next successful fetch"));
    return;
  }
  s.active = std::move(values);
}

// Off the main thread: answers the warning to log, "" when written.
std::string WriteCache(const std::filesystem::path& file, std::string_view body) {
  auto temp = file;
  temp += ".tmp";
  {
    // The inner scope closes the stream before the rename below, because some platforms refuse to
    // rename a file that is still open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    if (!out.flush()) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return Str("[RemoteConfig] could not write ", temp.string(), "; the values work for this run only");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);  // whole or not at all
  if (ec) return Str("[RemoteConfig] could not replace ", file.string(), ": ", ec.message());
  return {};
}

// A fetched body, read (and cached when good) on a worker thread.
struct ReadBody {
  bool ok = false;
  Values values;
  std::string why;
  // Can be set while `ok` is true: values that could not be cached still count as a successful
  // fetch.
  std::string cacheWarning;
};

}  // namespace

// --- RemoteConfigValue ------------------------------------------------------------------

bool RemoteConfig::ReadDocument(std::string_view text, std::string_view source, Document& out, std::string& why) {
  std::string error;
  auto json = ParseOutsideJson(text, source, &error, JsonLimits{kMaxDocumentBytes, kMaxDepth});
  if (!json) {
    why = error;
    return false;
  }
  if (!json->is_object()) {
    why = "the document is not a JSON object of key -> value";
    return false;
  }
  if (json->size() > kMaxValues) {
    why = Str("the document holds ", json->size(), " values, more than the ", kMaxValues, " a document may hold");
    return false;
  }
  Values values;
  for (auto it = json->begin(); it != json->end(); ++it) {
    if (it.key().empty() || it.key().size() > kMaxKeyBytes) {
      why = Str("a key of ", it.key().size(), " bytes (keys are 1 to ", kMaxKeyBytes, " bytes)");
      return false;
    }
    const Json& v = it.value();
    // A string loses its quotes, so "5" and 5 both become the text 5, while {"a": 1} becomes
    // {"a":1}. A null stays an empty text, which still counts as a value and hides a default of
    // the same key.
    std::string value;
    if (v.is_string())
      value = v.get<std::string>();
    else if (!v.is_null())
      value = v.dump(-1, ' ', false, Json::error_handler_t::replace);  // numbers, booleans, objects/arrays as JSON
    if (value.size() > kMaxValueBytes) {
      why = Str("the value of '", it.key(), "' is ", value.size(), " bytes, more than the ", kMaxValueBytes,
                " a value may hold");
      return false;
    }
    values[it.key()] = std::move(value);
  }
  out = std::move(values);
  return true;
}


bool RemoteConfigValue::TryDouble(double& out) const {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  std::string_view number(t);
  if (number.front() == '+') number.remove_prefix(1);
  std::optional<double> v = ParseDouble(number);
  if (!v || !std::isfinite(*v)) return false;
  out = *v;
  return true;
}

// Tries the text as a whole number first, which keeps large values exact, and goes through a
// double only for the rest: "12.7" stops at the point and is cut to 12, "-12.7" to -12, and "1e3"
// gives 1000.
bool RemoteConfigValue::TryLong(int64_t& out) const {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  const char* b = t.data();
  const char* e = b + t.size();
  if (*b == '+') ++b;
  int64_t v = 0;
  auto [p, err] = std::from_chars(b, e, v);
  if (err == std::errc() && p == e) {
    out = v;
    return true;
  }
  double d = 0;
  if (!TryDouble(d)) return false;
  d = std::trunc(d);
  // Kept a little inside the int64_t range (about 9.22e18), because casting a double outside it is
  // undefined. "9223372036854775808" is one too many for from_chars, comes here as a double and is
  // refused.
  if (d < -9.2e18 || d > 9.2e18) return false;
  out = static_cast<int64_t>(d);
  return true;
}

bool RemoteConfigValue::TryBool(bool& out) const {
  std::string t = Trim(text);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  if (t == "true" || t == "1" || t == "yes" || t == "on") {
    out = true;
    return true;
  }
  if (t == "false" || t == "0" || t == "no" || t == "off") {
    out = false;
    return true;
  }
  return false;
}

int64_t RemoteConfigValue::LongValue() const {
  int64_t v = 0;
  return TryLong(v) ? v : 0;
}
double RemoteConfigValue::DoubleValue() const {
  double v = 0;
  return TryDouble(v) ? v : 0.0;
}
bool RemoteConfigValue::BoolValue() const {
  bool v = false;
  return TryBool(v) && v;
}

// --- RemoteConfig -----------------------------------------------------------------------

void RemoteConfig::SetAddress(std::string url) { S().address = std::move(url); }
const std::string& RemoteConfig::Address() { return S().address; }
// Zero, a negative number and NaN all bring back the default of 10 seconds.
void RemoteConfig::SetTimeoutSeconds(float seconds) { S().timeoutSeconds = seconds > 0 ? seconds : 10.0f; }

void RemoteConfig::CheckDependencies(std::function<void(bool)> done) {
  const bool available = S().available;
  Later([done = std::move(done), available] {
    if (done) done(available);
  });
}

void RemoteConfig::SetDefaults(const std::map<std::string, std::string>& values, std::function<void()> done) {
  for (const auto& [key, value] : values) S().defaults[key] = value;
  Later([done = std::move(done)] {
    if (done) done();
  });
}

void RemoteConfig::Fetch(std::function<void(bool)> done) {
  State& s = S();
  // The cache has to be read before the fetch replaces its file. Otherwise a first GetValue after
  // the fetch would load the new document as active without an Activate.
  LoadCache();
  if (s.address.empty()) {
    s.status = RemoteConfigFetchStatus::Failure;
    if (done) done(false);
    return;
  }
  s.status = RemoteConfigFetchStatus::Pending;
  // Compared when the response comes and again when the worker is done, since a Reset can fall
  // before either; a stale fetch then ends without calling `done`.
  const uint64_t generation = s.generation;
  const std::string address = s.address;
  WebRequest::Get(
      address,
      [done = std::move(done), generation, shown = RedactedUrl(address)](const WebResponse& r) mutable {
        if (S().generation != generation) return;
        // The answer of the fetch, on the main thread.
        auto finish = [done = std::move(done), generation, shown](ReadBody read) {
          State& st = S();
          if (st.generation != generation) return;
          if (!read.cacheWarning.empty()) Log::Warning(read.cacheWarning);
          if (read.ok) {
            st.fetched = std::move(read.values);
            st.hasFetched = true;
          } else if (!read.why.empty()) {
            Log::Warning(Str("[RemoteConfig] the document at ", shown, " is refused (", read.why,
                             "); the values in force stay. Fix the published document"));
          }
          st.status = read.ok ? RemoteConfigFetchStatus::Success : RemoteConfigFetchStatus::Failure;
          if (done) done(read.ok);
        };
        if (!r.ok()) {
          Log::Warning(Str("[RemoteConfig] fetch from ", shown, " failed (",
                           r.error.empty() ? Str("status ", r.status) : r.error, "); the values in force stay"));
          // The empty `why` keeps finish from logging a second warning; the status becomes Failure
          // and `done` gets false.
          finish(ReadBody{});
          return;
        }
        // Reading a large document takes long enough to be felt in a frame: done on a worker.
        auto reading = std::make_shared<std::future<ReadBody>>(
            std::async(std::launch::async, [body = r.body, shown, cache = RemoteConfig::CacheFile()] {
              // The capture list copies the body and looks up the cache path on the main thread,
              // so nothing here touches State.
              ReadBody read;
              read.ok = RemoteConfig::ReadDocument(body, shown, read.values, read.why);
              if (read.ok) read.cacheWarning = WriteCache(cache, body);
              return read;
            }));
        // Polled as a job: false asks for another call, true ends it. A deterministic run waits
        // instead, so the frame of the answer does not depend on the worker's speed. The future
        // sits in a shared_ptr because the step is copied and a future cannot be.
        auto step = [reading, finish = std::move(finish)]() mutable {
          if (reading->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            if (!AsyncJobs::Deterministic()) return false;
            reading->wait();
          }
          finish(reading->get());
          return true;
        };
        // Add gets a copy, so the local step is still whole when no job can be added; it then
        // finishes here, after the worker.
        if (!AsyncJobs::Add(step)) {
          reading->wait();
          step();
        }
      },
      s.timeoutSeconds);
}

RemoteConfigFetchStatus RemoteConfig::LastFetchStatus() { return S().status; }

void RemoteConfig::Activate(std::function<void(bool)> done) {
  State& s = S();
  // Done first, or a later first read would put the cached values over the ones activated here.
  LoadCache();
  bool changed = false;
  if (s.hasFetched) {
    // The fetched set replaces the active one whole, so a key the new document lacks falls back to
    // its default. A second call with no new fetch answers false.
    changed = s.fetched != s.active;
    s.active = std::move(s.fetched);
    s.fetched.clear();
    s.hasFetched = false;
  }
  Later([done = std::move(done), changed] {
    if (done) done(changed);
  });
}

std::vector<std::pair<std::string, RemoteConfigValue>> RemoteConfig::AllValues() {
  LoadCache();
  Values merged = S().defaults;
  // Active values go over the defaults: defaults a=1, b=2 with active b=3, c=4 give a=1, b=3, c=4,
  // in key order because the map is sorted.
  for (const auto& [k, v] : S().active) merged[k] = v;
  std::vector<std::pair<std::string, RemoteConfigValue>> out;
  out.reserve(merged.size());
  for (auto& [k, v] : merged) out.emplace_back(k, RemoteConfigValue{v});
  return out;
}

RemoteConfigValue RemoteConfig::GetValue(std::string_view key) {
  LoadCache();
  const State& s = S();
  if (auto it = s.active.find(key); it != s.active.end()) return {it->second};
  if (auto it = s.defaults.find(key); it != s.defaults.end()) return {it->second};
  return {};
}

bool RemoteConfig::HasKey(std::string_view key) {
  LoadCache();
  return S().active.contains(key) || S().defaults.contains(key);
}

std::filesystem::path RemoteConfig::CacheFile() { return DataFolder::Get() / "remote_config.json"; }

void RemoteConfig::SetDependenciesAvailable(bool available) { S().available = available; }

void RemoteConfig::Reset() {
  State& s = S();
  // The count goes on across the reset. Starting again at 0 would match a fetch that began at
  // generation 0, and its old answer would be taken.
  const uint64_t generation = s.generation + 1;
  s = State{};
  s.generation = generation;
}

}  // namespace engine

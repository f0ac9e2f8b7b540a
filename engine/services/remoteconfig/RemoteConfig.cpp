#include "engine/services/remoteconfig/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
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

using Values = std::map<std::string, std::string, std::less<>>;

struct State {
  std::string address;
  float timeoutSeconds = 10.0f;
  bool available = true;
  bool cacheLoaded = false;
  Values defaults;
  Values active;
  Values fetched;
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

// Reads a document into key -> text. False (with `why`) for anything but a JSON object.
bool ReadDocument(std::string_view text, std::string_view source, Values& out, std::string& why) {
  std::string error;
  auto json = ParseJson(text, source, &error);
  if (!json) {
    why = error;
    return false;
  }
  if (!json->is_object()) {
    why = "the document is not a JSON object of key -> value";
    return false;
  }
  Values values;
  for (auto it = json->begin(); it != json->end(); ++it) {
    const Json& v = it.value();
    if (v.is_string())
      values[it.key()] = v.get<std::string>();
    else if (v.is_null())
      values[it.key()] = "";
    else
      values[it.key()] = v.dump();  // numbers, booleans, and objects/arrays as JSON text
  }
  out = std::move(values);
  return true;
}

void LoadCache() {
  State& s = S();
  if (s.cacheLoaded) return;
  s.cacheLoaded = true;
  const auto file = RemoteConfig::CacheFile();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string error;
  auto text = ReadTextFile(file.string(), &error);
  Values values;
  std::string why;
  if (!text || !ReadDocument(*text, file.string(), values, why)) {
    Log::Warning(Str("[RemoteConfig] the cached document ", file.string(), " cannot be read (",
                     text ? why : error, "); the next successful fetch replaces it"));
    return;
  }
  s.active = std::move(values);
}

void WriteCache(std::string_view body) {
  const auto file = RemoteConfig::CacheFile();
  auto temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    if (!out) {
      Log::Warning(Str("[RemoteConfig] could not write ", temp.string(), "; the values work for this run only"));
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);  // whole or not at all
  if (ec) Log::Warning(Str("[RemoteConfig] could not replace ", file.string(), ": ", ec.message()));
}

}  // namespace

// --- RemoteConfigValue ------------------------------------------------------------------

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
  LoadCache();
  if (s.address.empty()) {
    s.status = RemoteConfigFetchStatus::Failure;
    if (done) done(false);
    return;
  }
  s.status = RemoteConfigFetchStatus::Pending;
  const uint64_t generation = s.generation;
  const std::string address = s.address;
  WebRequest::Get(
      address,
      [done = std::move(done), generation, shown = RedactedUrl(address)](const WebResponse& r) {
        State& st = S();
        if (st.generation != generation) return;
        bool ok = false;
        if (!r.ok()) {
          Log::Warning(Str("[RemoteConfig] fetch from ", shown, " failed (",
                           r.error.empty() ? Str("status ", r.status) : r.error,
                           "); the values in force stay"));
        } else {
          Values values;
          std::string why;
          if (ReadDocument(r.body, shown, values, why)) {
            st.fetched = std::move(values);
            st.hasFetched = true;
            WriteCache(r.body);
            ok = true;
          } else {
            Log::Warning(Str("[RemoteConfig] the document at ", shown, " is broken (", why,
                             "); the values in force stay. Fix the published document"));
          }
        }
        st.status = ok ? RemoteConfigFetchStatus::Success : RemoteConfigFetchStatus::Failure;
        if (done) done(ok);
      },
      s.timeoutSeconds);
}

RemoteConfigFetchStatus RemoteConfig::LastFetchStatus() { return S().status; }

void RemoteConfig::Activate(std::function<void(bool)> done) {
  State& s = S();
  LoadCache();
  bool changed = false;
  if (s.hasFetched) {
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
  const uint64_t generation = s.generation + 1;
  s = State{};
  s.generation = generation;
}

}  // namespace engine

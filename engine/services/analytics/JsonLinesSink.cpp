#include "engine/services/analytics/JsonLinesSink.h"

#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/services/web/RedactedUrl.h"
#include "engine/storage/DataFolder.h"

namespace engine {

namespace {

HttpPoster& Poster() {
  static HttpPoster poster;
  return poster;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

JsonLinesSink::JsonLinesSink(std::string file, std::string logTag) : fileName(std::move(file)), tag(std::move(logTag)) {}

void JsonLinesSink::SetPoster(HttpPoster poster) { Poster() = std::move(poster); }
bool JsonLinesSink::HasPoster() { return static_cast<bool>(Poster()); }

void JsonLinesSink::SetCollectorUrl(std::string_view url) {
  if (!url.empty() && !StartsWith(url, "http://") && !StartsWith(url, "https://")) {
    Log::Warning(Str(tag, "collector address ", RedactedUrl(url),
                     " is not http:// or https://; records are kept in the file only"));
    collectorUrl.clear();
    return;
  }
  collectorUrl = std::string(url);
  noPosterLogged = false;
}

std::filesystem::path JsonLinesSink::File() const { return DataFolder::Get() / fileName; }

void JsonLinesSink::Write(const std::string& line, const std::string& postBody) {
  const std::filesystem::path file = File();
  {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    if (out && out.flush()) {
      fileFailing = false;
    } else if (!fileFailing) {
      fileFailing = true;
      Log::Warning(Str(tag, "cannot append to ", file.string(),
                       "; records are not kept until it can be written (check the data folder's space and rights)"));
    }
  }

  if (collectorUrl.empty()) return;
  if (!Poster()) {
    if (!noPosterLogged)
      Log::Warning(Str(tag, "a collector is set but no HTTP poster is; records stay in ", file.string()));
    noPosterLogged = true;
    return;
  }
  // The sink may be gone (tests, shutdown) when the answer comes: the callback only touches
  // a shared flag block.
  auto state = failState;
  const std::string shown = RedactedUrl(collectorUrl);
  const std::string logTag = tag;
  Poster()(collectorUrl, "application/json", postBody.empty() ? line : postBody,
           [state, shown, logTag](bool ok, const std::string& error) {
             if (ok) {
               *state = false;
               return;
             }
             if (*state) return;
             *state = true;
             Log::Warning(Str(logTag, "collector ", shown, " did not take a record (", error,
                              "); records are still written to the file, and this is not logged again until it answers"));
           },
           10.0f);
}

}  // namespace engine

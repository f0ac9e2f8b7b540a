// JsonLinesSink: the shared back half of the analytics and attribution services. Each record
// is appended as one JSON line to a file in the data folder and, when a collector address is
// set, posted over HTTP through the process-wide poster.
// Depends on: engine/storage (DataFolder), engine/core (Log). Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// An HTTP POST: (url, content type, body, done(ok, error), timeout in seconds). `done` runs on
// the main thread, later or at once. The game points it at its web request service.
using HttpPoster = std::function<void(const std::string& url, const std::string& contentType, std::string body,
                                      std::function<void(bool ok, const std::string& error)> done,
                                      float timeoutSeconds)>;

class JsonLinesSink {
 public:
  // `fileName` lives in DataFolder::Get() (looked up at each write, so a test may move it);
  // `tag` starts every log line, e.g. "[Analytics] ".
  JsonLinesSink(std::string fileName, std::string tag);

  // "" (the default) posts nothing. Only http:// and https:// addresses are taken; anything
  // else is refused with a log line and leaves no collector.
  void SetCollectorUrl(std::string_view url);
  const std::string& CollectorUrl() const { return collectorUrl; }

  // Appends `line` (one JSON object, no newline) to the file and posts `postBody` (the line
  // itself when empty) to the collector. Never throws and never stops the game: failures are
  // logged once until the next success.
  void Write(const std::string& line, const std::string& postBody = {});

  std::filesystem::path File() const;

  // Every sink posts through this; null (the default) keeps records in the files only.
  static void SetPoster(HttpPoster poster);
  static bool HasPoster();

 private:
  std::string fileName;
  std::string tag;
  std::string collectorUrl;
  bool fileFailing = false;
  std::shared_ptr<bool> failState = std::make_shared<bool>(false);  // a post failed; shared with callbacks
  bool noPosterLogged = false;
};

}  // namespace engine

// JsonLinesSink: the shared back half of the analytics and attribution services. Each record
// is appended as one JSON line to a file in the data folder and, when a collector address is
// set, posted over HTTP through the sink's poster (the engine's web requests unless the maker
// gives another).
//
// Both stay bounded: the file is rotated at a size cap (<file>.1 the newest old one, up to a
// count of old files), and records on their way to the collector wait in a queue on disk
// (<file>.queue, bounded, the oldest given up first) and are posted one at a time, in order;
// a collector that is down gets them, from this run or an earlier one, when it is back.
// Depends on: engine/storage (DataFolder), engine/core (Log, AsyncJobs), engine/services/web.
// Main thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An HTTP POST: (url, content type, body, done(ok, error), timeout in seconds). `done` runs on
// the main thread, later or at once.
using HttpPoster = std::function<void(const std::string& url, const std::string& contentType, std::string body,
                                      std::function<void(bool ok, const std::string& error)> done,
                                      float timeoutSeconds)>;

struct JsonLinesLimits {
  size_t maxFileBytes = 1u << 20;  // the file is rotated before it grows past this
  int oldFiles = 3;                // rotated files kept: <file>.1 ... <file>.N
  size_t maxQueued = 1000;         // records waiting for the collector
  double firstRetrySeconds = 5;    // after a failed post; doubled up to maxRetrySeconds
  double maxRetrySeconds = 300;
};

class JsonLinesSink {
 public:
  // `fileName` lives in DataFolder::Get() (looked up at each write, so a test may move it);
  // `tag` starts every log line, e.g. "[Analytics] ". Records reach a collector through
  // `poster`; an empty one keeps them in the files only.
  JsonLinesSink(std::string fileName, std::string tag, JsonLinesLimits limits = {}, HttpPoster poster = WebPoster());
  ~JsonLinesSink();
  JsonLinesSink(const JsonLinesSink&) = delete;
  JsonLinesSink& operator=(const JsonLinesSink&) = delete;

  // "" (the default) posts nothing. Only http:// and https:// addresses are taken; anything
  // else is refused with a log line and leaves no collector. Setting one sends what waits.
  void SetCollectorUrl(std::string_view url);
  const std::string& CollectorUrl() const;

  // Appends `line` (one JSON object, no newline) to the file and queues it for the collector.
  // Never throws and never stops the game: failures are logged once until the next success.
  void Write(const std::string& line);

  // What is posted for a queued line (the line itself when unset): for what must reach the
  // collector but never the disk, such as a token held in memory.
  void SetPostDecorator(std::function<std::string(const std::string& line)> decorator);

  std::filesystem::path File() const;
  std::filesystem::path QueueFile() const;
  // Records waiting for the collector (read from the queue file at first use).
  size_t Queued();

  // Posts through WebRequest::Post (a failed exchange or a status other than 2xx is a failure).
  static HttpPoster WebPoster();
  // The records of a queue file's text, the last `max` of them: each line that is one JSON
  // object; `skipped` counts the others. For the sink and for fuzzing.
  static std::vector<std::string> ReadQueue(std::string_view text, size_t max, size_t* skipped = nullptr);

 private:
  struct State;
  std::shared_ptr<State> state;  // shared with the answers of posts under way
};

}  // namespace engine

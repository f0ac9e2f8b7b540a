/*
 * Appends each record to a size-limited file and, when a collector is set, also queues it for
 * posting, one record at a time and oldest first. A write appends, queues and pumps; the answer to
 * a post either removes a record and pumps again or schedules a retry. The queue is mirrored in a
 * second file so that waiting records outlast the process. The state is shared and callbacks hold
 * only weak pointers to it, so an answer that comes after the sink is gone does nothing.
 */
#include "engine/services/analytics/JsonLinesSink.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <memory>

#include "engine/core/AsyncJobs.h"
#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/services/web/RedactedUrl.h"
#include "engine/services/web/WebRequest.h"
#include "engine/storage/DataFolder.h"

namespace engine {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A queued record is one of our own small JSON lines.
constexpr size_t kMaxRecordBytes = 64u << 10;
// Sent records leave the queue file in batches: a crash sends at most this many twice.
constexpr int kRewriteEvery = 20;

}  // namespace

struct JsonLinesSink::State {
  std::string fileName;
  std::string tag;
  JsonLinesLimits limits;
  std::string collectorUrl;
  std::function<std::string(const std::string&)> decorator;
  HttpPoster poster;

  // The file and its rotation.
  std::optional<uintmax_t> fileBytes;  // of File(), known after the first write
  // Compared with File() at each append, so after a change of data folder the size is read again.
  std::filesystem::path sizedFile;     // the file fileBytes belongs to
  bool fileFailing = false;

  // The queue to the collector, mirrored in QueueFile().
  bool queueLoaded = false;
  // Likewise for the queue: another path means another queue to load.
  std::filesystem::path loadedFrom;
  std::deque<std::string> queue;
  bool inFlight = false;
  double retryAt = 0;
  // Zero means no failure since the last success, so the next wait starts from firstRetrySeconds.
  double retryDelay = 0;
  bool retryScheduled = false;
  int sentSinceRewrite = 0;
  bool postFailing = false;
  bool noPosterLogged = false;
  bool droppedLogged = false;
  bool queueFailing = false;

  std::filesystem::path File() const { return DataFolder::Get() / fileName; }
  std::filesystem::path QueueFile() const { return DataFolder::Get() / (fileName + ".queue"); }
  std::filesystem::path Old(int n) const { return DataFolder::Get() / (fileName + "." + std::to_string(n)); }

  // Shifts the old files up by one, highest number first so that no rename lands on a file still
  // to be moved. With oldFiles = 3, .3 is removed, .2 becomes .3, .1 becomes .2 and the current
  // file becomes .1. With 0 the current file is simply removed.
  void Rotate() {
    std::error_code ec;
    std::filesystem::remove(Old(limits.oldFiles), ec);
    for (int n = limits.oldFiles - 1; n >= 1; --n)
      if (std::filesystem::exists(Old(n), ec)) std::filesystem::rename(Old(n), Old(n + 1), ec);
    if (limits.oldFiles > 0)
      std::filesystem::rename(File(), Old(1), ec);
    else
      std::filesystem::remove(File(), ec);
    if (ec) Log::Warning(Str(tag, "cannot rotate ", File().string(), " (", ec.message(), "); it is started again"));
    // A file that cannot be moved is given up, so that it does not keep growing past the limit.
    if (ec) std::filesystem::remove(File(), ec);
    fileBytes = 0;
  }

  void Append(const std::string& line) {
    const std::filesystem::path file = File();
    // The size is counted in memory and read from disk only at the first append, after a path
    // change or once a failure has reset it.
    if (!fileBytes || sizedFile != file) {
      std::error_code ec;
      const uintmax_t size = std::filesystem::file_size(file, ec);
      // A missing file gives an error here and counts as empty.
      fileBytes = ec ? 0 : size;
      sizedFile = file;
    }
    // The 1 is the newline. With a limit of 100 and 90 bytes in the file, a 9-byte line still fits
    // and a 10-byte line rotates. An empty file is not rotated, so a record larger than the limit
    // still gets written.
    if (*fileBytes > 0 && *fileBytes + line.size() + 1 > limits.maxFileBytes) Rotate();
    // Binary mode keeps the newline at one byte on every platform, as the count assumes.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    // Flushing here brings out a full disk now, while the failure can still be noted, and not when
    // the stream closes.
    if (out && out.flush()) {
      *fileBytes += line.size() + 1;
      fileFailing = false;
    } else if (!fileFailing) {
      fileFailing = true;
      // Part of the line may have reached the file, so the count can no longer be relied on.
      fileBytes.reset();
      Log::Warning(Str(tag, "cannot append to ", file.string(),
                       "; records are not kept until it can be written (check the data folder's space and rights)"));
    }
  }

  // Reads the queue file once per path; after that the copy in memory leads and the file follows
  // it.
  void LoadQueue() {
    const std::filesystem::path file = QueueFile();
    if (queueLoaded && loadedFrom == file) return;
    queueLoaded = true;
    loadedFrom = file;
    queue.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::string error;
    // Allows 2 KB per record on average plus some slack: 100 queued records give 208896 bytes.
    const size_t maxBytes = limits.maxQueued * 2048 + 4096;
    auto text = ReadTextFile(file.string(), &error, maxBytes);
    size_t skipped = 0;
    if (text) {
      for (std::string& record : ReadQueue(*text, limits.maxQueued, &skipped)) queue.push_back(std::move(record));
    }
    if (!text || skipped > 0) {
      Log::Warning(Str(tag, "the records waiting in ", file.string(), " cannot all be read (",
                       text ? Str(skipped, " lines are not records") : error, "); ", queue.size(),
                       " are kept for the collector"));
      // Brings the file into line with the records kept, so that the bad lines are not met again.
      RewriteQueue();
    }
  }

  void RewriteQueue() {
    const std::filesystem::path file = QueueFile();
    std::error_code ec;
    if (queue.empty()) {
      // An empty queue has no file, which LoadQueue reads as nothing waiting.
      std::filesystem::remove(file, ec);
      sentSinceRewrite = 0;
      return;
    }
    // Written beside the real file and then renamed over it, so a crash midway leaves the previous
    // queue file whole.
    const std::filesystem::path temp = file.string() + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      for (const std::string& record : queue) out << record << '\n';
      if (!out.flush()) {
        NoteQueueFailing(file);
        std::filesystem::remove(temp, ec);
        return;
      }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) NoteQueueFailing(file);
    sentSinceRewrite = 0;
  }

  void NoteQueueFailing(const std::filesystem::path& file) {
    if (queueFailing) return;
    queueFailing = true;
    Log::Warning(Str(tag, "cannot write ", file.string(),
                     "; records waiting for the collector are kept in memory only (check the data folder's space)"));
  }

  void Enqueue(const std::string& line) {
    // Must come before the push: loading clears the queue and would lose the new record, and
    // records from an earlier run have to go first.
    LoadQueue();
    queue.push_back(line);
    bool dropped = false;
    while (queue.size() > limits.maxQueued) {
      queue.pop_front();
      dropped = true;
    }
    if (dropped) {
      if (!droppedLogged)
        Log::Warning(Str(tag, "the collector ", RedactedUrl(collectorUrl), " has not taken records for a while; only the ",
                         limits.maxQueued, " newest wait for it (the file keeps every one)"));
      droppedLogged = true;
      // The file still begins with the dropped records, so it is written anew. That already
      // includes the new line, hence the return before the append below.
      RewriteQueue();
      return;
    }
    std::ofstream out(QueueFile(), std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    if (!out || !out.flush()) NoteQueueFailing(QueueFile());
  }

  // Posts the oldest waiting record when none is under way and no retry is due later.
  static void Pump(const std::shared_ptr<State>& self) {
    State& s = *self;
    if (s.collectorUrl.empty() || !s.poster) return;
    s.LoadQueue();
    // A record queued during a post just waits: the answer to that post calls Pump again.
    if (s.inFlight || s.queue.empty()) return;
    if (Now() < s.retryAt) {
      s.ScheduleRetry(self);
      return;
    }
    // Set before the call because a poster may answer before it returns; set afterwards, it would
    // stay true and stop the queue.
    s.inFlight = true;
    const std::string record = s.queue.front();
    // Only the posted body is decorated; the queue and its file keep the plain record.
    const std::string body = s.decorator ? s.decorator(record) : record;
    std::weak_ptr<State> weak = self;
    const std::string url = s.collectorUrl;
    s.poster(url, "application/json", body,
             [weak, url](bool ok, const std::string& error) {
               auto locked = weak.lock();
               if (!locked) return;
               State& st = *locked;
               st.inFlight = false;
               if (url != st.collectorUrl) {
                 Pump(locked);  // another collector since: it gets the same record
                 return;
               }
               if (!ok) {
                 // The wait doubles up to the limit: with 5 and 60 seconds it runs 5, 10, 20, 40,
                 // 60, 60.
                 st.retryDelay = st.retryDelay <= 0 ? st.limits.firstRetrySeconds
                                                    : std::min(st.retryDelay * 2, st.limits.maxRetrySeconds);
                 st.retryAt = Now() + st.retryDelay;
                 if (!st.postFailing)
                   Log::Warning(Str(st.tag, "collector ", RedactedUrl(url), " did not take a record (", error,
                                    "); records wait in ", st.QueueFile().string(),
                                    " and are sent in order when it answers (not logged again until then)"));
                 st.postFailing = true;
                 st.ScheduleRetry(locked);
                 return;
               }
               st.postFailing = false;
               st.droppedLogged = false;
               st.retryDelay = 0;
               st.retryAt = 0;
               if (!st.queue.empty()) st.queue.pop_front();
               // With 45 records waiting, the file is rewritten after the 20th and 40th and
               // removed after the 45th, when the queue is empty.
               if (st.queue.empty() || ++st.sentSinceRewrite >= kRewriteEvery) st.RewriteQueue();
               Pump(locked);
             },
             10.0f);
  }

  // Keeps at most one retry job. The job returns false while the wait lasts, and true once it has
  // pumped or the sink is gone.
  void ScheduleRetry(const std::shared_ptr<State>& self) {
    if (retryScheduled) return;
    std::weak_ptr<State> weak = self;
    retryScheduled = AsyncJobs::Add([weak] {
      auto locked = weak.lock();
      if (!locked) return true;
      // Reads retryAt afresh, so a new collector address, which sets it to 0, also ends a wait
      // already under way.
      if (Now() < locked->retryAt) return false;
      // Cleared before pumping, since Pump may need to schedule the next retry.
      locked->retryScheduled = false;
      Pump(locked);
      return true;
    });
  }
};

JsonLinesSink::JsonLinesSink(std::string file, std::string logTag, JsonLinesLimits limits, HttpPoster poster)
    : state(std::make_shared<State>()) {
  state->fileName = std::move(file);
  state->tag = std::move(logTag);
  state->limits = limits;
  state->poster = std::move(poster);
}

JsonLinesSink::~JsonLinesSink() = default;

HttpPoster JsonLinesSink::WebPoster() {
  return [](const std::string& url, const std::string& contentType, std::string body,
            std::function<void(bool, const std::string&)> done, float timeoutSeconds) {
    WebRequest::Post(url, contentType, std::move(body),
                     [done = std::move(done)](const WebResponse& r) {
                       // A failure without an error text is reported by its status, such as "HTTP
                       // 503".
                       if (done) done(r.ok(), r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
                     },
                     timeoutSeconds);
  };
}

std::vector<std::string> JsonLinesSink::ReadQueue(std::string_view text, size_t max, size_t* skipped) {
  std::deque<std::string> records;
  size_t bad = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a final newline, end is npos and the rest of the text is the line, so a last line
    // cut short by a crash is checked like the others.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) continue;
    std::string error;
    // The length is tested first, so an oversized line is counted as bad without being parsed.
    auto record = line.size() <= kMaxRecordBytes ? ParseOutsideJson(line, "queued record", &error, JsonLimits{kMaxRecordBytes, 8})
                                                 : std::nullopt;
    // Valid JSON is not enough: a line holding 42 or [1] is skipped too, since records are
    // objects.
    if (!record || !record->is_object()) {
      ++bad;
      continue;
    }
    records.emplace_back(line);
    // Keeps the newest: with max = 3 and five good lines, the last three remain.
    if (records.size() > max) records.pop_front();
  }
  if (skipped) *skipped = bad;
  return {records.begin(), records.end()};
}

void JsonLinesSink::SetCollectorUrl(std::string_view url) {
  State& s = *state;
  if (!url.empty() && !StartsWith(url, "http://") && !StartsWith(url, "https://")) {
    Log::Warning(Str(s.tag, "collector address ", RedactedUrl(url),
                     " is not http:// or https://; records are kept in the file only"));
    // The former address goes too, so records do not carry on to a collector the caller meant to
    // replace.
    s.collectorUrl.clear();
    return;
  }
  s.collectorUrl = std::string(url);
  s.noPosterLogged = false;
  // A new address does not inherit the old one's waits; waiting records are tried at once. An
  // empty address makes Pump return and leaves the queue as it is.
  s.retryAt = 0;
  s.retryDelay = 0;
  State::Pump(state);
}

const std::string& JsonLinesSink::CollectorUrl() const { return state->collectorUrl; }

// Runs at each post, so it also applies to records queued before it was set and again on every
// retry.
void JsonLinesSink::SetPostDecorator(std::function<std::string(const std::string&)> decorator) {
  state->decorator = std::move(decorator);
}

std::filesystem::path JsonLinesSink::File() const { return state->File(); }
std::filesystem::path JsonLinesSink::QueueFile() const { return state->QueueFile(); }

size_t JsonLinesSink::Queued() {
  // Makes the count include records left by an earlier run, even before a collector is set.
  state->LoadQueue();
  return state->queue.size();
}

void JsonLinesSink::Write(const std::string& line) {
  State& s = *state;
  s.Append(line);
  // The file gets each record, the queue only those written while a collector is set; one set
  // later does not receive the earlier lines of the file.
  if (s.collectorUrl.empty()) return;
  if (!s.poster) {
    if (!s.noPosterLogged)
      Log::Warning(Str(s.tag, "a collector is set but no HTTP poster is; records stay in ", s.File().string()));
    s.noPosterLogged = true;
    return;
  }
  s.Enqueue(line);
  State::Pump(state);
}

}  // namespace engine

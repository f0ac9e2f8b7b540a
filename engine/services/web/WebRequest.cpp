#include "engine/services/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/web/RedactedUrl.h"

namespace engine {
namespace {

struct Job {
  uint64_t id = 0;
  std::string url;
  bool post = false;
  std::string contentType;
  std::string body;
  long timeoutMs = 10000;
};

// One transfer as the worker sees it. Only the worker thread touches it after it is queued.
struct Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string postBody;  // curl reads it in place: must outlive the transfer
  std::string received;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->received.size() + n > WebRequest::kMaxResponseBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->received.append(data, n);
  return n;
}

bool HasWebScheme(const std::string& url) {
  // Control characters or spaces would let an address smuggle in headers or a second request.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.starts_with("http://") || head.starts_with("https://");
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns the worker thread and the callbacks of one engine. Callbacks stay on the main thread;
// the worker only sees jobs and hands back responses by id.
class WebRequestSystem final : public EngineSystem {
 public:
  WebRequestSystem() {
    GlobalInit();
    multi = curl_multi_init();
    if (multi) worker = std::thread([this] { Run(); });
  }

  ~WebRequestSystem() override {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    if (multi) curl_multi_wakeup(multi);
    if (worker.joinable()) worker.join();
    if (multi) curl_multi_cleanup(multi);
    // Callbacks of unanswered requests are dropped here: their engine is gone.
  }

  void Send(Job job, std::function<void(const WebResponse&)> done) {
    job.id = ++lastId;
    if (!multi) {
      Log::Warning(Str("[WebRequest] ", RedactedUrl(job.url), ": the web library could not start; no request is sent"));
      Publish(job.id, WebResponse{0, {}, "the web library could not start"});
      callbacks.emplace(job.id, std::move(done));
      return;
    }
    callbacks.emplace(job.id, std::move(done));
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(multi);
  }

  size_t Pending() const { return callbacks.size(); }

  void BeginFrame() override {
    std::vector<std::pair<uint64_t, WebResponse>> ready;
    {
      std::lock_guard lock(mutex);
      ready.swap(finished);
    }
    for (auto& [id, response] : ready) {
      auto it = callbacks.find(id);
      if (it == callbacks.end()) continue;
      auto done = std::move(it->second);
      callbacks.erase(it);
      if (done) done(response);
    }
  }

 private:
  void Run() {
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
      std::deque<Job> jobs;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        jobs.swap(incoming);
      }
      for (Job& job : jobs) {
        auto t = Start(job);
        if (!t) continue;
        CURL* easy = t->easy;
        active.emplace(easy, std::move(t));
      }

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        Finish(*it->second, msg->data.result);
        curl_multi_remove_handle(multi, msg->easy_handle);
        Cleanup(*it->second);
        active.erase(it);
      }
      // Sleeps until a socket is ready, a new job wakes it, or curl's own timers are due.
      if (curl_multi_poll(multi, nullptr, 0, 100, nullptr) != CURLM_OK)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (auto& [easy, t] : active) {
      curl_multi_remove_handle(multi, easy);
      Cleanup(*t);
    }
  }

  std::unique_ptr<Transfer> Start(Job& job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->easy = curl_easy_init();
    if (!t->easy) {
      Publish(job.id, WebResponse{0, {}, "could not create a transfer"});
      return nullptr;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, WebRequest::kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(WebRequest::kMaxResponseBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "bikeparkour");
    if (job.post) {
      t->postBody = std::move(job.body);
      std::string header = "Content-Type: " + job.contentType;
      t->headers = curl_slist_append(t->headers, header.c_str());
      // No "Expect: 100-continue" round trip for larger bodies.
      t->headers = curl_slist_append(t->headers, "Expect:");
      curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
    }
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      Publish(job.id, WebResponse{0, {}, "could not start the transfer"});
      Cleanup(*t);
      return nullptr;
    }
    return t;
  }

  void Finish(Transfer& t, CURLcode result) {
    WebResponse r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      r.error = Str("the answer is larger than ", WebRequest::kMaxResponseBytes, " bytes");
    } else if (result != CURLE_OK) {
      r.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(result));
    } else {
      r.body = std::move(t.received);
    }
    Publish(t.id, std::move(r));
  }

  void Publish(uint64_t id, WebResponse r) {
    std::lock_guard lock(mutex);
    finished.emplace_back(id, std::move(r));
  }

  static void Cleanup(Transfer& t) {
    if (t.easy) curl_easy_cleanup(t.easy);
    if (t.headers) curl_slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
  }

  CURLM* multi = nullptr;
  std::thread worker;
  std::mutex mutex;
  bool stopping = false;                                   // guarded by mutex
  std::deque<Job> incoming;                                // guarded by mutex
  std::vector<std::pair<uint64_t, WebResponse>> finished;  // guarded by mutex
  std::unordered_map<uint64_t, std::function<void(const WebResponse&)>> callbacks;  // main thread
  uint64_t lastId = 0;
};

void Send(Job job, std::function<void(const WebResponse&)>& done) {
  auto fail = [&](std::string error) {
    Log::Warning(Str("[WebRequest] ", RedactedUrl(job.url), ": ", error));
    if (done) done(WebResponse{0, {}, std::move(error)});
  };
  if (!HasWebScheme(job.url)) {
    fail("only http:// and https:// addresses (without spaces or control characters) can be requested");
    return;
  }
  Engine* engine = Engine::Current();
  if (!engine) {
    fail("no engine is running to deliver the answer");
    return;
  }
  auto* system = engine->GetSystem<WebRequestSystem>();
  // Early in the frame, next to the other loads: answers land before Update.
  if (!system) system = static_cast<WebRequestSystem*>(engine->AddSystem(std::make_unique<WebRequestSystem>(), 900));
  system->Send(std::move(job), std::move(done));
}

long TimeoutMs(float seconds) {
  if (!(seconds > 0)) return 10000;  // also NaN
  return std::clamp(static_cast<long>(seconds * 1000.0f), 1L, 600000L);
}

}  // namespace

void WebRequest::Get(const std::string& url, std::function<void(const WebResponse&)> done, float timeoutSeconds) {
  Job job;
  job.url = url;
  job.timeoutMs = TimeoutMs(timeoutSeconds);
  Send(std::move(job), done);
}

void WebRequest::Post(const std::string& url, const std::string& contentType, std::string body,
                      std::function<void(const WebResponse&)> done, float timeoutSeconds) {
  Job job;
  job.url = url;
  job.post = true;
  job.contentType = contentType.empty() ? "application/octet-stream" : contentType;
  // A line break in the type would start a header of its own.
  std::erase_if(job.contentType, [](char c) { return c == '\r' || c == '\n'; });
  job.body = std::move(body);
  job.timeoutMs = TimeoutMs(timeoutSeconds);
  Send(std::move(job), done);
}

size_t WebRequest::Pending() {
  Engine* engine = Engine::Current();
  if (!engine) return 0;
  auto* system = engine->GetSystem<WebRequestSystem>();
  return system ? system->Pending() : 0;
}

}  // namespace engine

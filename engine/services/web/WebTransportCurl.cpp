#include "engine/services/web/WebTransport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine::web_detail {
namespace {

// libcurl is opened on the transport's worker thread at its first use, not linked: it brings
// some thirty libraries (TLS, compression, name lookup) whose loading and symbol binding
// would otherwise come before the game's first frame, in every run, online or not.
#define BP_CURL_FUNCTIONS(X)                                                                        \
  X(global_init) X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(easy_cleanup)     \
  X(multi_init) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_info_read)     \
  X(multi_poll) X(multi_wakeup) X(multi_cleanup) X(slist_append) X(slist_free_all)

struct Curl {
#define BP_CURL_FIELD(name) decltype(&curl_##name) name = nullptr;
  BP_CURL_FUNCTIONS(BP_CURL_FIELD)
#undef BP_CURL_FIELD
};

// The library once per process; null (with the reason in `why`) when it is missing or lacks a
// function this transport calls.
const Curl* OpenCurl(std::string& why) {
  static std::once_flag once;
  static Curl curl;
  static const Curl* opened = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* error = dlerror();
      failure = Str("the web library could not be loaded (", error ? error : "libcurl.so.4", ")");
      return;
    }
#define BP_CURL_FIND(name)                                                                 \
  curl.name = reinterpret_cast<decltype(curl.name)>(dlsym(library, "curl_" #name));       \
  if (!curl.name) {                                                                        \
    failure = "the web library is too old (it has no curl_" #name ")";                     \
    return;                                                                                \
  }
    BP_CURL_FUNCTIONS(BP_CURL_FIND)
#undef BP_CURL_FIND
    if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "the web library could not start";
      return;
    }
    opened = &curl;
  });
  if (!opened) why = failure;
  return opened;
}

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

// Owns the worker thread; the worker only sees jobs and hands back responses by id.
class CurlTransport final : public WebTransport {
 public:
  explicit CurlTransport(Publish publish) : publish(std::move(publish)) {
    worker = std::thread([this] { Run(); });
  }

  ~CurlTransport() override {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      Wake();
    }
    if (worker.joinable()) worker.join();
  }

  void Start(Job job) override {
    std::lock_guard lock(mutex);
    incoming.push_back(std::move(job));
    Wake();
  }

 private:
  // Under `mutex`. Before the library is open the worker waits on `arrived`, after on curl.
  void Wake() {
    if (multi) curl->multi_wakeup(multi);
    arrived.notify_one();
  }

  void Run() {
    std::string why;
    curl = OpenCurl(why);
    CURLM* opened = curl ? curl->multi_init() : nullptr;
    if (!opened) {
      if (why.empty()) why = "the web library could not start";
      Refuse(why);
      return;
    }
    {
      std::lock_guard lock(mutex);
      multi = opened;
    }
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
      std::deque<Job> jobs;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        jobs.swap(incoming);
      }
      for (Job& job : jobs) {
        auto t = Begin(job);
        if (!t) continue;
        CURL* easy = t->easy;
        active.emplace(easy, std::move(t));
      }

      int running = 0;
      curl->multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        Finish(*it->second, msg->data.result);
        curl->multi_remove_handle(multi, msg->easy_handle);
        Cleanup(*it->second);
        active.erase(it);
      }
      // Sleeps until a socket is ready, a new job wakes it, or curl's own timers are due.
      if (curl->multi_poll(multi, nullptr, 0, 100, nullptr) != CURLM_OK)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (auto& [easy, t] : active) {
      curl->multi_remove_handle(multi, easy);
      Cleanup(*t);
    }
    std::lock_guard lock(mutex);
    curl->multi_cleanup(multi);
    multi = nullptr;
  }

  // Without the library every job is answered at once with the reason.
  void Refuse(const std::string& why) {
    std::unique_lock lock(mutex);
    for (;;) {
      arrived.wait(lock, [this] { return stopping || !incoming.empty(); });
      if (stopping) return;
      std::deque<Job> jobs;
      jobs.swap(incoming);
      lock.unlock();
      for (const Job& job : jobs) publish(job.id, WebResponse{0, {}, why});
      lock.lock();
    }
  }

  std::unique_ptr<Transfer> Begin(Job& job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->easy = curl->easy_init();
    if (!t->easy) {
      publish(job.id, WebResponse{0, {}, "could not create a transfer"});
      return nullptr;
    }
    CURL* e = t->easy;
    auto set = curl->easy_setopt;
    set(e, CURLOPT_URL, job.url.c_str());
    set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_FOLLOWLOCATION, 1L);
    set(e, CURLOPT_MAXREDIRS, WebRequest::kMaxRedirects);
    set(e, CURLOPT_SSL_VERIFYPEER, 1L);
    set(e, CURLOPT_SSL_VERIFYHOST, 2L);
    set(e, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    set(e, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMs);
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(WebRequest::kMaxResponseBytes));
    set(e, CURLOPT_WRITEFUNCTION, &OnBody);
    set(e, CURLOPT_WRITEDATA, t.get());
    set(e, CURLOPT_ERRORBUFFER, t->errorText);
    set(e, CURLOPT_USERAGENT, "bikeparkour");
    if (job.post) {
      t->postBody = std::move(job.body);
      std::string header = "Content-Type: " + job.contentType;
      t->headers = curl->slist_append(t->headers, header.c_str());
      // No "Expect: 100-continue" round trip for larger bodies.
      t->headers = curl->slist_append(t->headers, "Expect:");
      set(e, CURLOPT_HTTPHEADER, t->headers);
      set(e, CURLOPT_POST, 1L);
      set(e, CURLOPT_POSTFIELDS, t->postBody.data());
      set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
    }
    if (curl->multi_add_handle(multi, e) != CURLM_OK) {
      publish(job.id, WebResponse{0, {}, "could not start the transfer"});
      Cleanup(*t);
      return nullptr;
    }
    return t;
  }

  void Finish(Transfer& t, CURLcode result) {
    WebResponse r;
    long status = 0;
    curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      r.error = Str("the answer is larger than ", WebRequest::kMaxResponseBytes, " bytes");
    } else if (result != CURLE_OK) {
      r.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl->easy_strerror(result));
    } else {
      r.body = std::move(t.received);
    }
    publish(t.id, std::move(r));
  }

  void Cleanup(Transfer& t) const {
    if (t.easy) curl->easy_cleanup(t.easy);
    if (t.headers) curl->slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
  }

  const Curl* curl = nullptr;  // the worker's own
  const web_detail::Publish publish;
  std::thread worker;
  std::mutex mutex;
  std::condition_variable arrived;
  CURLM* multi = nullptr;    // guarded by mutex; the worker alone uses it besides Wake
  bool stopping = false;     // guarded by mutex
  std::deque<Job> incoming;  // guarded by mutex
};

}  // namespace

std::unique_ptr<WebTransport> MakeWebTransport(Publish publish, std::string&) {
  return std::make_unique<CurlTransport>(std::move(publish));
}

}  // namespace engine::web_detail

#include "engine/services/web/WebTransport.h"

#include <curl/curl.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine::web_detail {
namespace {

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

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owns the worker thread; the worker only sees jobs and hands back responses by id.
class CurlTransport final : public WebTransport {
 public:
  CurlTransport(CURLM* multi, Publish publish) : multi(multi), publish(std::move(publish)) {
    worker = std::thread([this] { Run(); });
  }

  ~CurlTransport() override {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    if (worker.joinable()) worker.join();
    curl_multi_cleanup(multi);
  }

  void Start(Job job) override {
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(multi);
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
        auto t = Begin(job);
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

  std::unique_ptr<Transfer> Begin(Job& job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->easy = curl_easy_init();
    if (!t->easy) {
      publish(job.id, WebResponse{0, {}, "could not create a transfer"});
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
      publish(job.id, WebResponse{0, {}, "could not start the transfer"});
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
    publish(t.id, std::move(r));
  }

  static void Cleanup(Transfer& t) {
    if (t.easy) curl_easy_cleanup(t.easy);
    if (t.headers) curl_slist_free_all(t.headers);
    t.easy = nullptr;
    t.headers = nullptr;
  }

  CURLM* multi = nullptr;
  const web_detail::Publish publish;
  std::thread worker;
  std::mutex mutex;
  bool stopping = false;     // guarded by mutex
  std::deque<Job> incoming;  // guarded by mutex
};

}  // namespace

std::unique_ptr<WebTransport> MakeWebTransport(Publish publish, std::string& why) {
  GlobalInit();
  CURLM* multi = curl_multi_init();
  if (!multi) {
    why = "the web library could not start";
    return nullptr;
  }
  return std::make_unique<CurlTransport>(multi, std::move(publish));
}

}  // namespace engine::web_detail

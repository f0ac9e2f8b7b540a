#include "engine/services/web/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/web/RedactedUrl.h"
#include "engine/services/web/WebTransport.h"

namespace engine {
namespace {

using web_detail::Job;

bool HasWebScheme(const std::string& url) {
  // Control characters or spaces would let an address smuggle in headers or a second request.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.starts_with("http://") || head.starts_with("https://");
}

// Keeps the callbacks of one engine on the main thread; the platform's transport hands back
// responses by id, from whichever thread it runs on.
class WebRequestSystem final : public EngineSystem {
 public:
  WebRequestSystem() {
    transport = web_detail::MakeWebTransport([this](uint64_t id, WebResponse r) { Publish(id, std::move(r)); },
                                             startError);
  }

  // The transport goes first, so no answer is published into a half-destroyed system;
  // callbacks of unanswered requests are dropped with it: their engine is gone.
  ~WebRequestSystem() override { transport.reset(); }

  void Send(Job job, std::function<void(const WebResponse&)> done) {
    job.id = ++lastId;
    callbacks.emplace(job.id, std::move(done));
    if (!transport) {
      Log::Warning(Str("[WebRequest] ", RedactedUrl(job.url), ": ", startError, "; no request is sent"));
      Publish(job.id, WebResponse{0, {}, startError});
      return;
    }
    transport->Start(std::move(job));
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
  void Publish(uint64_t id, WebResponse r) {
    std::lock_guard lock(mutex);
    finished.emplace_back(id, std::move(r));
  }

  std::unique_ptr<web_detail::WebTransport> transport;
  std::string startError;
  std::mutex mutex;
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
  if (!system)
    system = static_cast<WebRequestSystem*>(engine->AddSystem(std::make_unique<WebRequestSystem>(), SystemOrder::WebRequests));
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

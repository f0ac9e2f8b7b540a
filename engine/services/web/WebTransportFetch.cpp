#include "engine/services/web/WebTransport.h"

#include <emscripten/emscripten.h>

#include <string>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine::web_detail {
namespace {

class FetchTransport;

// Fetches under way, by the number the page knows them by; a transport that goes away takes
// its entries out, so late answers find nobody.
struct Pending {
  FetchTransport* transport;
  uint64_t job;
};
std::unordered_map<int, Pending>& Fetches() {
  static std::unordered_map<int, Pending> fetches;
  return fetches;
}
int gLastFetch = 0;

// The browser's fetch, with a timeout. A GET that the browser may not read (another site that
// allows no cross-site reads) is asked again without reading: when that answer comes, the site
// was reached and the exchange completed, with the status and body hidden from the page.
EM_JS(void, BeginFetch, (int id, const char* urlText, int post, const char* typeText, const char* body,
                         int bodyLength, int timeoutMs, int maxBytes), {
  var url = UTF8ToString(urlText);
  var init = {method : post ? "POST" : "GET", redirect : "follow", credentials : "omit", cache : "no-store"};
  if (post) {
    init.headers = {"Content-Type" : UTF8ToString(typeText)};
    init.body = HEAPU8.slice(body, body + bodyLength);
  }
  var answer = function(status, bytes, error) {
    var size = bytes ? bytes.length : 0;
    var data = _malloc(Math.max(1, size));
    if (size) HEAPU8.set(bytes, data);
    var errorText = allocateUTF8(error);
    _bp_web_fetch_done(id, status, data, size, errorText);
    _free(data);
    _free(errorText);
  };
  var attempt = function(mode) {
    var controller = new AbortController();
    var timer = setTimeout(function() { controller.abort(); }, timeoutMs);
    var options = Object.assign({mode : mode, signal : controller.signal}, init);
    return fetch(url, options)
        .then(function(response) {
          if (response.type == "opaque") return [ 0, null, "" ];
          return response.arrayBuffer().then(function(buffer) {
            if (buffer.byteLength > maxBytes) return [ response.status, null, "the answer is larger than " + maxBytes + " bytes" ];
            return [ response.status, new Uint8Array(buffer), "" ];
          });
        })
        .catch(function(e) { return [ 0, null, controller.signal.aborted ? "timed out after " + timeoutMs + " ms" : String(e) ]; })
        .finally(function() { clearTimeout(timer); });
  };
  attempt("cors").then(function(first) {
    if (first[0] != 0 || first[2] == "" || post) return first;
    return attempt("no-cors").then(function(second) { return second[2] == "" ? second : first; });
  }).then(function(result) { answer(result[0], result[1], result[2]); });
});

class FetchTransport final : public WebTransport {
 public:
  explicit FetchTransport(Publish publish) : publish(std::move(publish)) {}

  ~FetchTransport() override { std::erase_if(Fetches(), [this](const auto& entry) { return entry.second.transport == this; }); }

  void Start(Job job) override {
    const int id = ++gLastFetch;
    Fetches()[id] = {this, job.id};
    BeginFetch(id, job.url.c_str(), job.post ? 1 : 0, job.contentType.c_str(), job.body.data(),
               static_cast<int>(job.body.size()), static_cast<int>(job.timeoutMs),
               static_cast<int>(WebRequest::kMaxResponseBytes));
  }

  void Answer(uint64_t job, WebResponse response) { publish(job, std::move(response)); }

 private:
  const Publish publish;
};

}  // namespace

std::unique_ptr<WebTransport> MakeWebTransport(Publish publish, std::string&) {
  return std::make_unique<FetchTransport>(std::move(publish));
}

}  // namespace engine::web_detail

// Called by the page when a fetch ends.
extern "C" EMSCRIPTEN_KEEPALIVE void bp_web_fetch_done(int id, int status, const char* data, int size,
                                                      const char* error) {
  using namespace engine::web_detail;
  auto it = Fetches().find(id);
  if (it == Fetches().end()) return;
  Pending pending = it->second;
  Fetches().erase(it);
  engine::WebResponse response;
  response.status = status;
  response.error = error ? error : "";
  if (response.error.empty()) response.body.assign(data, static_cast<size_t>(size));
  pending.transport->Answer(pending.job, std::move(response));
}

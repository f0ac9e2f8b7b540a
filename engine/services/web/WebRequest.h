// WebRequest: asynchronous HTTP(S) GET and POST. The transfer runs on a worker thread (the
// browser's own fetch in the browser, detail in WebTransport.h); the
// answer is handed to `done` on the main thread during a later frame of the running engine,
// and never once that engine is gone (pending answers are dropped with it). Certificates are
// checked, redirects are limited, bodies are capped; a failure fills `error`.
// Only http:// and https:// addresses: anything else (or no running engine) answers at once
// with an error. `done` outlives the call: capture handles (Ref<T>), not raw pointers.
#pragma once

#include <functional>
#include <string>

namespace engine {

struct WebResponse {
  // The HTTP status, 0 when no answer came (no connection, timeout, refused address). In the
  // browser also 0, with no error, when another site answered but lets the page read neither
  // status nor body.
  int status = 0;
  std::string body;
  // Empty on a completed exchange, whatever its status.
  std::string error;
  // No error and a 2xx status.
  bool ok() const { return error.empty() && status >= 200 && status <= 299; }
};

class WebRequest {
 public:
  static void Get(const std::string& url, std::function<void(const WebResponse&)> done,
                  float timeoutSeconds = 10.0f);
  static void Post(const std::string& url, const std::string& contentType, std::string body,
                   std::function<void(const WebResponse&)> done, float timeoutSeconds = 10.0f);

  // Largest body kept; a longer answer fails with an error.
  static constexpr size_t kMaxResponseBytes = 4u << 20;
  static constexpr long kMaxRedirects = 5;
  // Requests still under way in the running engine (0 without one).
  static size_t Pending();
};

}  // namespace engine

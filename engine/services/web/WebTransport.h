// WebTransport: the platform's network stack under WebRequest. One back end per platform:
// curl's multi interface on a worker thread on the desktop (WebTransportCurl.cpp), the
// browser's fetch in the browser (WebTransportFetch.cpp). WebRequest checks addresses and
// keeps the callbacks; a transport only carries jobs out and publishes each answer once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/services/web/WebRequest.h"

namespace engine::web_detail {

struct Job {
  uint64_t id = 0;
  std::string url;  // http:// or https://, checked by WebRequest
  bool post = false;
  std::string contentType;
  std::string body;
  long timeoutMs = 10000;
};

// Hands the answer of job `id` back; callable from any thread.
using Publish = std::function<void(uint64_t id, WebResponse response)>;

class WebTransport {
 public:
  virtual ~WebTransport() = default;
  // Starts `job`; its answer reaches `publish` later, never from inside Start.
  virtual void Start(Job job) = 0;
};

// Null when the platform's web library cannot start (the reason is in `why`). Answers that
// arrive after the transport is destroyed are dropped.
std::unique_ptr<WebTransport> MakeWebTransport(Publish publish, std::string& why);

}  // namespace engine::web_detail

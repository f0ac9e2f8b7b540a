// A small HTTP/1.1 server on 127.0.0.1 for tests, over cpp-httplib: handlers run one at a
// time on the server's own thread, and every answer closes its connection. Handlers are
// installed by method and path (the whole request target, query included) before Start.
// Pump runs engine frames until a condition holds or time is up.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"

namespace bptest {

struct HttpRequest {
  std::string method, path, body;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  std::string location;  // set for a redirect
  void Redirect(const std::string& to) {
    status = 302;
    location = to;
  }
};

class LoopbackServer {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

  LoopbackServer() = default;
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void Handle(const std::string& method, const std::string& path, Handler h) { handlers[method + " " + path] = std::move(h); }
  void Get(const std::string& path, Handler h) { Handle("GET", path, std::move(h)); }
  void Post(const std::string& path, Handler h) { Handle("POST", path, std::move(h)); }
  // Requests served so far.
  int Served() const { return served.load(); }

  // Binds a free port on loopback and starts serving. Call after installing handlers.
  void Start() {
    server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(1); };
    server->set_keep_alive_max_count(1);
    // Short, so that a TLS hello (no request line ever comes) is dropped quickly.
    server->set_read_timeout(1, 0);
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); };
    server->Get(".*", dispatch);
    server->Post(".*", dispatch);
    server->Put(".*", dispatch);
    server->Delete(".*", dispatch);
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
      port = 0;
      return;  // requests to port 0 then fail, and the test says so
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    // A stop that came before the loop runs would be missed, and Stop would wait forever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server->is_running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    if (server) server->stop();
    if (thread.joinable()) thread.join();
    server.reset();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  int Port() const { return port; }

 private:
  void Answer(const httplib::Request& in, httplib::Response& out) {
    HttpRequest req;
    req.method = in.method;
    req.path = in.target;
    req.body = in.body;
    for (const auto& [name, value] : in.headers) {
      std::string lower = name;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      req.headers[lower] = value;
    }
    HttpResponse res;
    auto it = handlers.find(req.method + " " + req.path);
    if (it == handlers.end()) {
      res.status = 404;
      res.body = "no handler";
    } else {
      it->second(req, res);
    }
    ++served;
    out.status = res.status;
    if (!res.location.empty()) out.set_header("Location", res.location);
    out.set_content(res.body, res.contentType.c_str());
  }

  std::map<std::string, Handler> handlers;
  std::unique_ptr<httplib::Server> server;
  int port = 0;
  std::thread thread;
  std::atomic<int> served{0};
};

// An address on this machine where nothing listens (a server started and stopped again):
// requests to it fail without an answer, as on a device without a connection.
inline std::string RefusedAddress() {
  LoopbackServer closed;
  closed.Start();
  std::string url = closed.Url("/");
  closed.Stop();
  return url;
}

// Runs frames (with a short real sleep, since answers come from other threads) until `done`.
inline bool Pump(engine::Engine& e, const std::function<bool()>& done, double seconds = 5.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    e.Frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace bptest

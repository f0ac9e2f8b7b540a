// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread, one connection at a time, each
// answered and closed. Handlers are installed by method and path before Start. Pump runs
// engine frames until a condition holds or time is up.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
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
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 32) != 0) {
      ::close(listener);
      listener = -1;
      return;  // requests to port 0 then fail, and the test says so
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    thread = std::thread([this] { Serve(); });
  }
  void Stop() {
    stopping = true;
    if (thread.joinable()) thread.join();
    if (listener >= 0) ::close(listener);
    listener = -1;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  int Port() const { return port; }

 private:
  void Serve() {
    while (!stopping) {
      pollfd p{listener, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(listener, nullptr, nullptr);
      if (c < 0) continue;
      Answer(c);
      ::close(c);
    }
  }

  // Reads until `pred` holds on the buffer, the peer closes, or the server stops.
  bool ReadUntil(int c, std::string& buf, const std::function<bool()>& pred) {
    char chunk[4096];
    while (!pred()) {
      pollfd p{c, POLLIN, 0};
      if (stopping) return false;
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buf.append(chunk, static_cast<size_t>(n));
    }
    return true;
  }

  void Answer(int c) {
    std::string buf;
    auto notHttp = [&] { return !buf.empty() && !std::isupper(static_cast<unsigned char>(buf[0])); };
    if (!ReadUntil(c, buf, [&] { return notHttp() || buf.find("\r\n\r\n") != std::string::npos; })) return;
    if (notHttp()) {  // a TLS hello, say: answer in plain text, as a plain server would
      const std::string bad = "HTTP/1.1 400 X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      ::send(c, bad.data(), bad.size(), MSG_NOSIGNAL);
      return;
    }
    const size_t headEnd = buf.find("\r\n\r\n");
    HttpRequest req;
    size_t lineEnd = buf.find("\r\n");
    const std::string first = buf.substr(0, lineEnd);
    const size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    req.method = first.substr(0, sp1);
    req.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = lineEnd + 2;
    while (pos < headEnd) {
      size_t e = buf.find("\r\n", pos);
      std::string line = buf.substr(pos, e - pos);
      size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        size_t v = line.find_first_not_of(' ', colon + 1);
        req.headers[name] = v == std::string::npos ? "" : line.substr(v);
      }
      pos = e + 2;
    }
    const size_t length = std::strtoul(req.Header("content-length").c_str(), nullptr, 10);
    if (!ReadUntil(c, buf, [&] { return buf.size() >= headEnd + 4 + length; })) return;
    req.body = buf.substr(headEnd + 4, length);

    HttpResponse res;
    auto it = handlers.find(req.method + " " + req.path);
    if (it == handlers.end()) {
      res.status = 404;
      res.body = "no handler";
    } else {
      it->second(req, res);
    }
    ++served;
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " X\r\nContent-Type: " + res.contentType +
                      "\r\nContent-Length: " + std::to_string(res.body.size()) + "\r\nConnection: close\r\n";
    if (!res.location.empty()) out += "Location: " + res.location + "\r\n";
    out += "\r\n" + res.body;
    size_t sent = 0;
    while (sent < out.size()) {
      ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  std::map<std::string, Handler> handlers;
  int listener = -1;
  int port = 0;
  std::thread thread;
  std::atomic<bool> stopping{false};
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

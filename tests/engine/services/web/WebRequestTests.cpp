/*
 * Checks WebRequest against a real loopback HTTP server, and once against a real TLS server. A
 * request is started with Get or Post, runs while the engine's frames go on, and is answered by a
 * callback that a later Frame makes on the main thread, so tests pump frames until the answer is
 * in. Requests that cannot start, through a bad address or the lack of an engine, are answered
 * inside the call instead. A status of 0 with an error text means that no HTTP answer was
 * obtained.
 */
#include "engine/services/web/WebRequest.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/services/web/LoopbackServer.h"

namespace {

using engine::WebRequest;
using engine::WebResponse;

// Keeps an engine alive for the whole test, since a request without one is refused at once.
// Members are destroyed in reverse order, so the server stops and joins its thread before the
// engine goes.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    using bptest::HttpRequest;
    using bptest::HttpResponse;
    server.Get("/hello", [](const HttpRequest&, HttpResponse& res) { res.body = "hi there"; });
    server.Get("/missing", [](const HttpRequest&, HttpResponse& res) {
      res.status = 404;
      res.body = "nope";
    });
    // Sends back what arrived as "type|body", so one comparison covers both. The server stores
    // header names in lower case, so the lookup has to use lower case too.
    server.Post("/echo", [](const HttpRequest& req, HttpResponse& res) {
      res.status = 201;
      res.body = req.Header("content-type") + "|" + req.body;
    });
    // 800 ms is well past the 0.2 s timeout used on it and well within the default of 5 s.
    server.Get("/slow", [](const HttpRequest&, HttpResponse& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      res.body = "late";
    });
    // One byte over the limit here and exactly at the limit below, to pin down which side of the
    // boundary is refused.
    server.Get("/big", [](const HttpRequest&, HttpResponse& res) { res.body.assign(WebRequest::kMaxResponseBytes + 1, 'x'); });
    server.Get("/exact", [](const HttpRequest&, HttpResponse& res) { res.body.assign(WebRequest::kMaxResponseBytes, 'y'); });
    server.Get("/to-hello", [](const HttpRequest&, HttpResponse& res) { res.Redirect("/hello"); });
    // Redirects to itself without end, so only a bound in the client can finish the request.
    server.Get("/loop", [](const HttpRequest&, HttpResponse& res) { res.Redirect("/loop"); });
    server.Get("/to-file", [](const HttpRequest&, HttpResponse& res) { res.Redirect("file:///etc/hostname"); });
    // Last, because the handler map is read on the server's thread from here on.
    server.Start();
  }

  // Sends a GET and runs frames until it is answered.
  std::optional<WebResponse> Fetch(const std::string& url, float timeout = 5.0f) {
    // Stays empty if no answer came within Pump's five seconds, which callers check before they
    // look inside.
    std::optional<WebResponse> got;
    WebRequest::Get(url, [&](const WebResponse& r) { got = r; }, timeout);
    bptest::Pump(e, [&] { return got.has_value(); });
    return got;
  }

  engine::Engine e;
  bptest::LoopbackServer server;
};

TEST_F(WebRequestTest, GetAnswersOnALaterFrameOnTheMainThread) {
  std::optional<WebResponse> got;
  const auto mainThread = std::this_thread::get_id();
  std::thread::id answeredOn;
  WebRequest::Get(server.Url("/hello"), [&](const WebResponse& r) {
    got = r;
    answeredOn = std::this_thread::get_id();
  });
  // However fast the server is, the answer has to wait for a Frame, so a caller can finish its own
  // setup after Get. The request counts as pending until it has been answered.
  EXPECT_FALSE(got.has_value()) << "answered inside Get";
  EXPECT_EQ(WebRequest::Pending(), 1u);
  ASSERT_TRUE(bptest::Pump(e, [&] { return got.has_value(); }));
  EXPECT_EQ(answeredOn, mainThread);
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "hi there");
  EXPECT_EQ(got->error, "");
  EXPECT_EQ(WebRequest::Pending(), 0u);
}

// RTLD_NOLOAD only asks whether the library is already in the process and does not load it. A
// handle that is found still adds a reference, which dlclose gives back.
bool WebLibraryOpened() {
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);
  return library != nullptr;
}
// Before any test has run: only a library linked into the process is open by then.
const bool webLibraryAtLaunch = WebLibraryOpened();

// The web library is opened by the first request: a run that never goes online never loads it
// (nor the thirty libraries it brings) before its first frame.
TEST_F(WebRequestTest, TheWebLibraryIsOpenedByTheFirstRequest) {
  ASSERT_FALSE(webLibraryAtLaunch) << "linked into the process instead of opened on first use";
  // Tests share one process, so this can only be observed when no earlier test has made a request.
  if (WebLibraryOpened()) GTEST_SKIP() << "an earlier test in this process has opened it";
  // Frames alone must not load the library either; only the request that follows may.
  for (int i = 0; i < 3; ++i) e.Frame();
  EXPECT_FALSE(WebLibraryOpened()) << "opened before any request";
  std::optional<WebResponse> got = Fetch(server.Url("/hello"));
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->ok()) << got->error;
  EXPECT_TRUE(WebLibraryOpened());
}

TEST_F(WebRequestTest, PostSendsTypeAndBody) {
  std::optional<WebResponse> got;
  WebRequest::Post(server.Url("/echo"), "application/json", R"({"a":1})", [&](const WebResponse& r) { got = r; });
  ASSERT_TRUE(bptest::Pump(e, [&] { return got.has_value(); }));
  // 201 counts as ok as well, not just 200.
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(got->status, 201);
  EXPECT_EQ(got->body, R"(application/json|{"a":1})");
}

TEST_F(WebRequestTest, ManyRequestsEachGetTheirOwnAnswer) {
  // Sized up front so that each callback writes to its own slot, whatever order the answers come
  // in.
  std::vector<std::string> bodies(6);
  int answered = 0;
  for (int i = 0; i < 6; ++i) {
    const std::string path = i % 2 ? "/hello" : "/missing";
    // The index is captured by value, since each callback runs after its turn of the loop is over.
    // Odd numbers ask for /hello and even ones for /missing, so a mixed-up answer shows in both
    // status and text.
    WebRequest::Get(server.Url(path), [&, i](const WebResponse& r) {
      bodies[i] = std::to_string(r.status) + r.body;
      ++answered;
    });
  }
  ASSERT_TRUE(bptest::Pump(e, [&] { return answered == 6; }));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bodies[i], i % 2 ? "200hi there" : "404nope") << i;
}

// A 404 means the server did answer: status and body are kept and the error stays empty. Only ok()
// tells it apart from success, so callers cannot rely on the error text alone.
TEST_F(WebRequestTest, ErrorStatusIsAnAnswerNotAnError) {
  auto got = Fetch(server.Url("/missing"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 404);
  EXPECT_EQ(got->error, "");
  EXPECT_EQ(got->body, "nope");
  EXPECT_FALSE(got->ok());
}

TEST_F(WebRequestTest, RedirectsAreFollowedButBounded) {
  auto one = Fetch(server.Url("/to-hello"));
  ASSERT_TRUE(one);
  EXPECT_TRUE(one->ok());
  EXPECT_EQ(one->body, "hi there");

  auto loop = Fetch(server.Url("/loop"));
  ASSERT_TRUE(loop);
  // The request must end with an error instead of following the loop until Pump gives up.
  EXPECT_FALSE(loop->ok());
  EXPECT_NE(loop->error, "");

  // A redirect may not leave the web for the local disk.
  auto file = Fetch(server.Url("/to-file"));
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->ok());
  EXPECT_NE(file->error, "");
  // An empty body shows that nothing from the local file reached the caller.
  EXPECT_EQ(file->body, "");
}

TEST_F(WebRequestTest, BodyLimitKeepsTheLimitAndRefusesMore) {
  auto exact = Fetch(server.Url("/exact"));
  ASSERT_TRUE(exact);
  EXPECT_TRUE(exact->ok()) << exact->error;
  EXPECT_EQ(exact->body.size(), WebRequest::kMaxResponseBytes);

  auto big = Fetch(server.Url("/big"));
  ASSERT_TRUE(big);
  EXPECT_FALSE(big->ok());
  EXPECT_NE(big->error.find("larger than"), std::string::npos) << big->error;
  // An answer over the limit is dropped whole; the caller does not get the part that would have
  // fitted.
  EXPECT_EQ(big->body, "");
}

TEST_F(WebRequestTest, TimeoutAndRefusedConnectionFailWithoutStatus) {
  const auto start = std::chrono::steady_clock::now();
  auto slow = Fetch(server.Url("/slow"), 0.2f);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->status, 0);
  EXPECT_NE(slow->error, "");
  // The server would answer after 0.8 s, so returning before 0.7 s shows that the 0.2 s timeout
  // ended the request.
  EXPECT_LT(waited, 0.7);

  // Started and stopped to get a port on which nothing listens any more, so the connection is
  // refused rather than left to time out.
  bptest::LoopbackServer closed;
  closed.Start();
  const std::string url = closed.Url("/hello");
  closed.Stop();
  auto refused = Fetch(url);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 0);
  EXPECT_NE(refused->error, "");
}

TEST_F(WebRequestTest, HttpsToAPlainServerFailsTheHandshake) {
  // The server waits for an HTTP request line that a TLS hello does not contain, and drops the
  // connection after its one second read timeout. That is well inside the five seconds allowed
  // here.
  auto got = Fetch("https://127.0.0.1:" + std::to_string(server.Port()) + "/hello");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error, "");
  EXPECT_EQ(got->body, "");
}

TEST_F(WebRequestTest, NonWebAddressesAnswerAtOnceWithAnError) {
  const std::string port = std::to_string(server.Port());
  // An empty address, other schemes, a missing scheme, and two http addresses with characters that
  // do not belong in one. A line break would end the request line, so the text after it could pass
  // as a header of its own.
  for (const std::string& url : std::vector<std::string>{std::string(""), std::string("ftp://127.0.0.1/x"), std::string("file:///etc/hostname"),
                                std::string("127.0.0.1:") + port + "/hello", std::string("gopher://h"),
                                "http://127.0.0.1:" + port + "/hello\r\nX-Evil: 1", "http://127.0.0.1:" + port + "/a b"}) {
    // A new capture for each address, so a warning from an earlier one cannot satisfy the check.
    engine::LogCapture log;
    std::optional<WebResponse> got;
    WebRequest::Get(url, [&](const WebResponse& r) { got = r; });
    // No frame has run, so the callback must have been called inside Get.
    ASSERT_TRUE(got.has_value()) << url;
    EXPECT_FALSE(got->ok()) << url;
    EXPECT_EQ(got->status, 0) << url;
    EXPECT_NE(got->error, "") << url;
    EXPECT_TRUE(log.Contains("[WebRequest]", engine::LogLevel::Warning)) << url;
  }
  // Scheme case does not matter.
  auto upper = Fetch("HTTP://127.0.0.1:" + port + "/hello");
  ASSERT_TRUE(upper);
  EXPECT_TRUE(upper->ok());
}

// A plain TEST, because the fixture would bring an engine with it. With no frames to deliver an
// answer later, the callback has to run inside Get, and nothing may stay pending.
TEST(WebRequestLifetime, NoEngineAnswersAtOnce) {
  engine::Log::SetConsoleEnabled(false);
  std::optional<WebResponse> got;
  WebRequest::Get("http://127.0.0.1:1/", [&](const WebResponse& r) { got = r; });
  ASSERT_TRUE(got.has_value());
  EXPECT_NE(got->error, "");
  EXPECT_EQ(WebRequest::Pending(), 0u);
}

TEST(WebRequestLifetime, AnswersAreDroppedWithTheirEngine) {
  engine::Log::SetConsoleEnabled(false);
  bptest::LoopbackServer server;
  // Atomic because the handler sets it on the server's thread while the test reads it on its own.
  std::atomic<bool> reached{false};
  server.Get("/slow", [&](const bptest::HttpRequest&, bptest::HttpResponse& res) {
    reached = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.body = "late";
  });
  server.Get("/hello", [](const bptest::HttpRequest&, bptest::HttpResponse& res) { res.body = "hi"; });
  server.Start();

  bool called = false;
  {
    engine::Engine e;
    WebRequest::Get(server.Url("/slow"), [&](const WebResponse&) { called = true; });
    // Waits until the handler is running, so the engine is destroyed while the request is really
    // in progress and not merely queued.
    bptest::Pump(e, [&] { return reached.load(); });
    EXPECT_TRUE(reached);
  }  // engine gone with the request under way
  EXPECT_FALSE(called);

  // A new engine starts clean and works.
  engine::Engine e2;
  // The dropped request must not count against the new engine.
  EXPECT_EQ(WebRequest::Pending(), 0u);
  std::optional<WebResponse> got;
  WebRequest::Get(server.Url("/hello"), [&](const WebResponse& r) { got = r; });
  // The server handles one request at a time, so this one may first have to wait for the rest of
  // the 300 ms handler.
  ASSERT_TRUE(bptest::Pump(e2, [&] { return got.has_value(); }));
  EXPECT_EQ(got->body, "hi");
  // Checked again after the new engine's frames, which must not deliver the old engine's answer.
  EXPECT_FALSE(called);
}

// A real TLS server on loopback (the openssl tool) with a self-signed certificate: the
// request must fail on the certificate, which shows that checking is on.
TEST(WebRequestTls, SelfSignedCertificateIsRefused) {
  engine::Log::SetConsoleEnabled(false);
  if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "the openssl tool is not installed";
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("webtls-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  // -nodes leaves the key without a passphrase and -subj answers the questions openssl would
  // otherwise ask, so the command runs without input.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert +
                           "' -subj /CN=127.0.0.1 -days 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);

  bptest::LoopbackServer probe;  // borrows a free port, then frees it for the TLS server
  probe.Start();
  const std::string port = std::to_string(probe.Port());
  probe.Stop();
  const std::string accept = "127.0.0.1:" + port;
  std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-www", "-accept", accept, "-cert", cert, "-key", key};
  std::vector<char*> argv;
  // These pointers lead into the strings in args, which must stay unchanged until the process is
  // spawned. The list has to end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Looks openssl up on the PATH and returns the error number directly; pid is meaningful only
  // when that is 0.
  const int spawned = posix_spawnp(&pid, "openssl", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  ASSERT_EQ(spawned, 0);

  // Wait for it to listen.
  bool listening = false;
  // Tries for about three seconds: 300 attempts with 10 ms between them. Each uses a new socket,
  // since one whose connect failed cannot be relied on for another try.
  for (int i = 0; i < 300 && !listening; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    listening = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Declared outside the block so that the result can be checked after the server has been stopped
  // and the folder removed.
  std::optional<WebResponse> got;
  if (listening) {
    engine::Engine e;
    WebRequest::Get("https://127.0.0.1:" + port + "/", [&](const WebResponse& r) { got = r; }, 5.0f);
    bptest::Pump(e, [&] { return got.has_value(); });
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(dir);

  // The assertions wait until the cleanup is done, because a failed ASSERT returns at once and
  // would leave the server process and the key files behind.
  ASSERT_TRUE(listening) << "the TLS server did not start";
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->status, 0);
  EXPECT_FALSE(got->ok());
  // A refused connection would also give status 0, so the text must name the certificate to show
  // that this was the reason.
  EXPECT_NE(got->error.find("certificate"), std::string::npos) << got->error;
}

}  // namespace

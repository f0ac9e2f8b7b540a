#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/services/analytics/Analytics.h"
#include "engine/services/analytics/Attribution.h"
#include "engine/services/analytics/JsonLinesSink.h"
#include "engine/services/web/RedactedUrl.h"
#include "engine/storage/DataFolder.h"
#include "tests/engine/services/web/LoopbackServer.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace {

using engine::Str;

struct Post {
  std::string url, contentType, body;
};

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    folder = engine::test::FreshTestPath("analytics");
    engine::DataFolder::Set(folder);
    engine::Analytics::Reset();
    engine::Attribution::Reset();
    engine::Analytics::SetClock([this] { return now; });
  }
  void TearDown() override {
    engine::Analytics::Reset();
    engine::Attribution::Reset();
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
  }

  // A poster for a sink whose posts are answered later by calling answer[i](ok, error).
  engine::HttpPoster FakePoster() {
    return [this](const std::string& url, const std::string& type, std::string body,
                  std::function<void(bool, const std::string&)> done, float) {
      posts.push_back({url, type, std::move(body)});
      answers.push_back(std::move(done));
    };
  }

  // A collector on loopback that keeps the bodies posted to /in, for the services' own sinks,
  // which post through the engine's web requests.
  struct Collector {
    bptest::LoopbackServer server;
    std::mutex lock;
    std::vector<std::string> bodies;
    Collector() {
      server.Post("/in", [this](const bptest::HttpRequest& req, bptest::HttpResponse&) {
        std::lock_guard<std::mutex> hold(lock);
        bodies.push_back(req.body);
      });
      server.Start();
    }
    std::vector<std::string> Bodies() {
      std::lock_guard<std::mutex> hold(lock);
      return bodies;
    }
  };

  static std::vector<engine::Json> Lines(const std::filesystem::path& file) {
    std::vector<engine::Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(engine::Json::parse(line));
    return out;
  }
  static std::string Text(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path folder;
  double now = 1000;
  std::vector<Post> posts;
  std::vector<std::function<void(bool, const std::string&)>> answers;
};

TEST_F(AnalyticsSinkTest, EventsAreJsonLinesWithSessionsThatRestartAfterTheIdleTimeout) {
  engine::Analytics::SetSessionTimeoutDuration(60);
  engine::Analytics::LogEvent("reach_stage", {{"stage_id", std::string("meadow_2")}, {"value", 1.5}});
  now += 59;
  engine::Analytics::LogEvent("fall_into_hole");
  now += 61;
  engine::Analytics::LogLogin();
  engine::Analytics::SetUserProperty("sign_up_method", "Google");
  engine::Analytics::LogEvent("");  // refused

  engine::Analytics::SetAnalyticsCollectionEnabled(false);
  engine::Analytics::LogEvent("dropped");
  engine::Analytics::SetUserProperty("dropped", "x");

  const auto lines = Lines(engine::Analytics::File());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["event"], "reach_stage");
  EXPECT_EQ(lines[0]["params"][0]["name"], "stage_id");
  EXPECT_EQ(lines[0]["params"][0]["value"], "meadow_2");
  EXPECT_DOUBLE_EQ(lines[0]["params"][1]["value"].get<double>(), 1.5);
  EXPECT_GT(lines[0]["time"].get<double>(), 1.6e9);
  EXPECT_EQ(lines[0]["session"], 1);
  EXPECT_EQ(lines[1]["session"], 1);  // 59 s idle: same visit
  EXPECT_EQ(lines[2]["event"], engine::Analytics::kEventLogin);
  EXPECT_EQ(lines[2]["session"], 2);  // 61 s idle: a new one
  EXPECT_EQ(lines[3]["user_property"], "sign_up_method");
  EXPECT_EQ(lines[3]["value"], "Google");
}

TEST_F(AnalyticsSinkTest, BadUtf8InATextIsReplacedNotThrown) {
  engine::Analytics::LogEvent("own", {{"id", std::string("skin\xff")}});
  const auto lines = Lines(engine::Analytics::File());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "own");
}

TEST_F(AnalyticsSinkTest, CollectorGetsEachLineInOrderAndFailuresAreLoggedOnceWithoutCredentials) {
  engine::LogCapture log;
  engine::JsonLinesSink sink("events.jsonl", "[Test] ", {}, FakePoster());
  sink.SetCollectorUrl("https://user:hunter2@collect.example.org/v1/events?key=abc");
  sink.Write(R"({"event":"a"})");
  sink.Write(R"({"event":"b"})");
  sink.Write(R"({"event":"c"})");
  // One post at a time, so that they arrive in order.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].url, "https://user:hunter2@collect.example.org/v1/events?key=abc");
  EXPECT_EQ(posts[0].contentType, "application/json");
  EXPECT_EQ(engine::Json::parse(posts[0].body)["event"], "a");
  // The file keeps every record whatever the collector does.
  EXPECT_EQ(Lines(sink.File()).size(), 3u);

  answers[0](true, "");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(engine::Json::parse(posts[1].body)["event"], "b");
  answers[1](false, "connection refused");
  EXPECT_EQ(log.Count("did not take a record"), 1u);
  EXPECT_TRUE(log.Contains("https://collect.example.org/v1/events"));
  for (const engine::LogLine& line : log.Lines()) {
    EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("key=abc"), std::string::npos) << line.text;
  }
}

// A collector that is down: records wait on disk, bounded, and go in order when it is back,
// also from an earlier run.
TEST_F(AnalyticsSinkTest, RecordsWaitForACollectorThatIsDownAndGoInOrderWhenItIsBack) {
  engine::Engine e;  // retries run on the frame loop
  engine::JsonLinesLimits limits;
  limits.maxQueued = 5;
  limits.firstRetrySeconds = 60;
  engine::LogCapture log;
  {
    engine::JsonLinesSink sink("events.jsonl", "[Test] ", limits, FakePoster());
    sink.SetCollectorUrl("http://collect.example.org/in");
    sink.Write(R"({"n":0})");
    answers[0](false, "connection refused");
    for (int n = 1; n < 8; ++n) sink.Write(Str(R"({"n":)", n, "}"));
    EXPECT_EQ(posts.size(), 1u);  // nothing else until the retry
    EXPECT_EQ(sink.Queued(), 5u);
    EXPECT_EQ(log.Count("only the 5 newest wait"), 1u);
    EXPECT_EQ(Lines(sink.File()).size(), 8u);
    EXPECT_EQ(Lines(sink.QueueFile()).size(), 5u);
  }
  // The next run finds them on disk and sends them, oldest first, once the collector answers.
  posts.clear();
  answers.clear();
  limits.firstRetrySeconds = 0.001;
  limits.maxRetrySeconds = 0.002;
  engine::JsonLinesSink sink("events.jsonl", "[Test] ", limits, FakePoster());
  sink.SetCollectorUrl("http://collect.example.org/in");
  ASSERT_EQ(posts.size(), 1u);
  answers[0](false, "timeout");
  // The retry is due a millisecond of real time later; frames alone take none.
  for (int i = 0; i < 1000 && posts.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    e.RunFrames(1);
  }
  ASSERT_EQ(posts.size(), 2u);
  for (size_t i = 1; i < 6; ++i) {
    ASSERT_EQ(posts.size(), i + 1);
    answers[i](true, "");
  }
  std::vector<int> sent;
  for (const Post& p : posts) sent.push_back(engine::Json::parse(p.body)["n"].get<int>());
  EXPECT_EQ(sent, (std::vector<int>{3, 3, 4, 5, 6, 7}));
  EXPECT_EQ(sink.Queued(), 0u);
  EXPECT_FALSE(std::filesystem::exists(sink.QueueFile()));
}

TEST_F(AnalyticsSinkTest, TheFileIsRotatedAtItsCapWithABoundedNumberOfOldFiles) {
  engine::JsonLinesLimits limits;
  limits.maxFileBytes = 200;
  limits.oldFiles = 2;
  engine::JsonLinesSink sink("events.jsonl", "[Test] ", limits);
  for (int n = 0; n < 100; ++n) sink.Write(Str(R"({"n":)", 1000 + n, "}"));  // 11 bytes a line
  auto size = [](const std::filesystem::path& f) { return std::filesystem::file_size(f); };
  EXPECT_LE(size(sink.File()), 200u);
  EXPECT_LE(size(folder / "events.jsonl.1"), 200u);
  EXPECT_LE(size(folder / "events.jsonl.2"), 200u);
  EXPECT_FALSE(std::filesystem::exists(folder / "events.jsonl.3"));
  // The newest records are in the file, the ones before them in .1.
  auto lines = Lines(sink.File());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["n"], 1099);
  auto older = Lines(folder / "events.jsonl.1");
  EXPECT_EQ(older.back()["n"].get<int>() + 1, lines.front()["n"].get<int>());
}

// Through the engine's web requests, as the game posts.
TEST_F(AnalyticsSinkTest, OnlyHttpCollectorsAreTakenAndEventsReachOneOverHttp) {
  engine::Engine e;
  Collector collector;
  engine::LogCapture log;
  for (const char* url : {"file:///etc/passwd", "ftp://x.org/", "collect.example.org"}) {
    engine::Analytics::SetCollectorUrl(url);
    EXPECT_EQ(engine::Analytics::File(), folder / "analytics.jsonl");
    engine::Analytics::LogEvent("e");
  }
  EXPECT_EQ(log.Count("is not http:// or https://"), 3u);
  engine::Analytics::SetCollectorUrl(collector.server.Url("/in"));
  engine::Analytics::LogEvent("taken");
  ASSERT_TRUE(bptest::Pump(e, [&] { return !collector.Bodies().empty(); }));
  e.RunFrames(5);
  const auto bodies = collector.Bodies();
  ASSERT_EQ(bodies.size(), 1u) << "only the event logged with an http collector";
  EXPECT_EQ(engine::Json::parse(bodies[0])["event"], "taken");
}

TEST_F(AnalyticsSinkTest, RedactedUrlKeepsOnlySchemeHostAndPath) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"https://a:b@h.org:8080/p/q?x=1#f", "https://h.org:8080/p/q"},
                        Case{"http://h.org", "http://h.org"}, Case{"http://h.org/p@x", "http://h.org/p@x"},
                        Case{"nonsense", "<not an address>"}})
    EXPECT_EQ(engine::RedactedUrl(c.in), c.out) << c.in;
}

TEST_F(AnalyticsSinkTest, AttributionPostsTheTokenButNeverWritesOrLogsIt) {
  engine::Engine e;
  Collector collector;
  engine::LogCapture log;
  engine::Attribution::SetCollectorUrl(collector.server.Url("/in"));
  engine::Attribution::TrackAdRevenue({"applovin_max_sdk", 0.02, "USD", "House", "unit-r", "revive_s1"});
  EXPECT_FALSE(std::filesystem::exists(engine::Attribution::File()));  // held until started

  engine::Attribution::Start("", engine::AttributionEnvironment::Production);
  EXPECT_FALSE(engine::Attribution::IsStarted());
  EXPECT_TRUE(log.Contains("no app token"));

  engine::Attribution::Start("tok3n5ecret", engine::AttributionEnvironment::Production);
  engine::Attribution::Start("other", engine::AttributionEnvironment::Sandbox);  // ignored
  EXPECT_TRUE(engine::Attribution::IsStarted());

  const auto lines = Lines(engine::Attribution::File());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "start");
  EXPECT_EQ(lines[0]["environment"], "production");
  EXPECT_EQ(lines[1]["event"], "ad_revenue");
  EXPECT_EQ(lines[1]["source"], "applovin_max_sdk");
  EXPECT_DOUBLE_EQ(lines[1]["revenue"].get<double>(), 0.02);
  EXPECT_EQ(lines[1]["network"], "House");
  EXPECT_EQ(lines[1]["ad_unit"], "unit-r");
  EXPECT_EQ(lines[1]["placement"], "revive_s1");
  // Waiting for the collector, on disk without the token.
  EXPECT_NE(Text(engine::Attribution::QueueFile()).find("\"start\""), std::string::npos);

  // In order: the revenue record once the start record has been taken.
  ASSERT_TRUE(bptest::Pump(e, [&] { return collector.Bodies().size() >= 2; }));
  const auto bodies = collector.Bodies();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(engine::Json::parse(bodies[0])["event"], "start");
  EXPECT_EQ(engine::Json::parse(bodies[0])["app_token"], "tok3n5ecret");
  EXPECT_EQ(engine::Json::parse(bodies[1])["event"], "ad_revenue");
  EXPECT_FALSE(engine::Json::parse(bodies[1]).contains("app_token"));
  EXPECT_EQ(Text(engine::Attribution::File()).find("tok3n5ecret"), std::string::npos);
  EXPECT_EQ(Text(engine::Attribution::QueueFile()).find("tok3n5ecret"), std::string::npos);
  for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find("tok3n5ecret"), std::string::npos);
}

TEST_F(AnalyticsSinkTest, AttributionHoldsABoundedBacklogBeforeItStarts) {
  for (size_t i = 0; i < engine::Attribution::kMaxHeld + 5; ++i)
    engine::Attribution::TrackAdRevenue({"s", static_cast<double>(i), "USD", "n", "u", "p"});
  engine::Attribution::Start("t", engine::AttributionEnvironment::Sandbox);
  const auto lines = Lines(engine::Attribution::File());
  ASSERT_EQ(lines.size(), engine::Attribution::kMaxHeld + 1);
  EXPECT_DOUBLE_EQ(lines[1]["revenue"].get<double>(), 5.0);  // the oldest five gave way
}

TEST_F(AnalyticsSinkTest, AnUnwritableFileIsLoggedOnceAndNeverStopsTheGame) {
  engine::LogCapture log;
  std::filesystem::create_directories(engine::Analytics::File());  // a folder where the file should be
  engine::Analytics::LogEvent("a");
  engine::Analytics::LogEvent("b");
  EXPECT_EQ(log.Count("cannot append to"), 1u);
}

}  // namespace

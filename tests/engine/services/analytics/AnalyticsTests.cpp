#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/services/analytics/Analytics.h"
#include "engine/services/analytics/Attribution.h"
#include "engine/services/analytics/JsonLinesSink.h"
#include "engine/services/web/RedactedUrl.h"
#include "engine/storage/DataFolder.h"

namespace {

struct Post {
  std::string url, contentType, body;
};

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    folder = std::filesystem::path(::testing::TempDir()) /
             ("analytics-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    engine::DataFolder::Set(folder);
    engine::Analytics::Reset();
    engine::Attribution::Reset();
    engine::Analytics::SetClock([this] { return now; });
  }
  void TearDown() override {
    engine::JsonLinesSink::SetPoster(nullptr);
    engine::Analytics::Reset();
    engine::Attribution::Reset();
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
  }

  // Posts are answered later by calling answer[i](ok, error).
  void UseFakePoster() {
    engine::JsonLinesSink::SetPoster([this](const std::string& url, const std::string& type, std::string body,
                                            std::function<void(bool, const std::string&)> done, float) {
      posts.push_back({url, type, std::move(body)});
      answers.push_back(std::move(done));
    });
  }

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

TEST_F(AnalyticsSinkTest, CollectorGetsEachLineAndFailuresAreLoggedOnceWithoutCredentials) {
  UseFakePoster();
  engine::LogCapture log;
  engine::Analytics::SetCollectorUrl("https://user:hunter2@collect.example.org/v1/events?key=abc");
  engine::Analytics::LogEvent("a");
  engine::Analytics::LogEvent("b");
  engine::Analytics::LogEvent("c");
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[0].url, "https://user:hunter2@collect.example.org/v1/events?key=abc");
  EXPECT_EQ(posts[0].contentType, "application/json");
  EXPECT_EQ(engine::Json::parse(posts[1].body)["event"], "b");
  // The file keeps every record whatever the collector does.
  EXPECT_EQ(Lines(engine::Analytics::File()).size(), 3u);

  answers[0](false, "connection refused");
  answers[1](false, "connection refused");
  EXPECT_EQ(log.Count("did not take a record"), 1u);
  EXPECT_TRUE(log.Contains("https://collect.example.org/v1/events"));
  answers[2](true, "");
  engine::Analytics::LogEvent("d");
  answers[3](false, "timeout");
  EXPECT_EQ(log.Count("did not take a record"), 2u);  // logged again after a success
  for (const engine::LogLine& line : log.Lines()) {
    EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("key=abc"), std::string::npos) << line.text;
  }
}

TEST_F(AnalyticsSinkTest, OnlyHttpCollectorsAreTaken) {
  UseFakePoster();
  engine::LogCapture log;
  for (const char* url : {"file:///etc/passwd", "ftp://x.org/", "collect.example.org"}) {
    engine::Analytics::SetCollectorUrl(url);
    EXPECT_EQ(engine::Analytics::File(), folder / "analytics.jsonl");
    engine::Analytics::LogEvent("e");
  }
  EXPECT_TRUE(posts.empty());
  EXPECT_EQ(log.Count("is not http:// or https://"), 3u);
  engine::Analytics::SetCollectorUrl("http://127.0.0.1:9/x");
  engine::Analytics::LogEvent("e");
  EXPECT_EQ(posts.size(), 1u);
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
  UseFakePoster();
  engine::LogCapture log;
  engine::Attribution::SetCollectorUrl("https://attr.example.org/in");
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

  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(engine::Json::parse(posts[0].body)["app_token"], "tok3n5ecret");
  EXPECT_FALSE(engine::Json::parse(posts[1].body).contains("app_token"));
  EXPECT_EQ(Text(engine::Attribution::File()).find("tok3n5ecret"), std::string::npos);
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

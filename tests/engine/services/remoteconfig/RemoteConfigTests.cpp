#include "engine/services/remoteconfig/RemoteConfig.h"
#include "engine/services/web/WebRequest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "tests/engine/services/web/LoopbackServer.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace {

using engine::RemoteConfig;
using engine::RemoteConfigFetchStatus;
using engine::RemoteConfigValue;

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    folder = engine::test::FreshTestPath("remoteconfig");
    engine::DataFolder::Set(folder);
    RemoteConfig::Reset();
    server.Get("/config", [this](const bptest::HttpRequest&, bptest::HttpResponse& res) {
      res.status = status;
      res.body = document;
    });
    server.Start();
  }
  void TearDown() override {
    RemoteConfig::Reset();
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
  }

  // Fetches and, on success, activates; answers the fetch result.
  bool FetchAndActivate() {
    std::optional<bool> fetched;
    RemoteConfig::Fetch([&](bool ok) { fetched = ok; });
    EXPECT_TRUE(bptest::Pump(e, [&] { return fetched.has_value(); }));
    if (fetched.value_or(false)) {
      bool activated = false;
      RemoteConfig::Activate([&](bool) { activated = true; });
      EXPECT_TRUE(bptest::Pump(e, [&] { return activated; }));
    }
    return fetched.value_or(false);
  }
  // A new run of the game: the service forgets everything but the cache file.
  void Restart() { RemoteConfig::Reset(); }

  std::filesystem::path folder;
  engine::Engine e;
  bptest::LoopbackServer server;
  int status = 200;
  std::string document = R"({"level_to_rate": 5, "use_rate": false, "name": "x", "ads": {"a": 1}})";
};

TEST(RemoteConfigValueTest, ReadingsOfText) {
  struct Case {
    const char* text;
    std::optional<int64_t> asLong;
    std::optional<double> asDouble;
    std::optional<bool> asBool;
  };
  const Case cases[] = {
      {"5", 5, 5.0, std::nullopt},
      {" -12 ", -12, -12.0, std::nullopt},
      {"5.7", 5, 5.7, std::nullopt},
      {"1", 1, 1.0, true},
      {"0", 0, 0.0, false},
      {"TRUE", std::nullopt, std::nullopt, true},
      {"off", std::nullopt, std::nullopt, false},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt, std::nullopt},
      {"1e400", std::nullopt, std::nullopt, std::nullopt},
      {"9223372036854775807", INT64_MAX, 9223372036854775807.0, std::nullopt},
  };
  for (const Case& c : cases) {
    RemoteConfigValue v{c.text};
    int64_t l = -99;
    double d = -99;
    bool b = false;
    EXPECT_EQ(v.TryLong(l), c.asLong.has_value()) << c.text;
    if (c.asLong) {
      EXPECT_EQ(l, *c.asLong) << c.text;
    }
    EXPECT_EQ(v.TryDouble(d), c.asDouble.has_value()) << c.text;
    if (c.asDouble) {
      EXPECT_DOUBLE_EQ(d, *c.asDouble) << c.text;
    }
    EXPECT_EQ(v.TryBool(b), c.asBool.has_value()) << c.text;
    if (c.asBool) {
      EXPECT_EQ(b, *c.asBool) << c.text;
    }
    EXPECT_EQ(v.LongValue(), c.asLong.value_or(0)) << c.text;
  }
}

TEST_F(RemoteConfigTest, NoAddressFailsAtOnceAndDefaultsServe) {
  bool defaultsSet = false;
  RemoteConfig::SetDefaults({{"level_to_rate", "2"}, {"use_rate", "true"}}, [&] { defaultsSet = true; });
  EXPECT_FALSE(defaultsSet) << "answered inside the call";
  e.RunFrames(2);
  EXPECT_TRUE(defaultsSet);

  std::optional<bool> fetched;
  RemoteConfig::Fetch([&](bool ok) { fetched = ok; });
  ASSERT_TRUE(fetched.has_value());
  EXPECT_FALSE(*fetched);
  EXPECT_EQ(RemoteConfig::LastFetchStatus(), RemoteConfigFetchStatus::Failure);
  EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").LongValue(), 2);
  EXPECT_TRUE(RemoteConfig::GetValue("use_rate").BoolValue());
  EXPECT_EQ(RemoteConfig::GetValue("unknown").text, "");
  EXPECT_FALSE(RemoteConfig::HasKey("unknown"));
}

TEST_F(RemoteConfigTest, FetchedValuesServeOnlyOnceActivated) {
  RemoteConfig::SetDefaults({{"level_to_rate", "2"}, {"only_default", "d"}}, nullptr);
  RemoteConfig::SetAddress(server.Url("/config"));
  std::optional<bool> fetched;
  RemoteConfig::Fetch([&](bool ok) { fetched = ok; });
  EXPECT_EQ(RemoteConfig::LastFetchStatus(), RemoteConfigFetchStatus::Pending);
  ASSERT_TRUE(bptest::Pump(e, [&] { return fetched.has_value(); }));
  EXPECT_TRUE(*fetched);
  EXPECT_EQ(RemoteConfig::LastFetchStatus(), RemoteConfigFetchStatus::Success);
  EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").text, "2");

  std::optional<bool> changed;
  RemoteConfig::Activate([&](bool c) { changed = c; });
  ASSERT_TRUE(bptest::Pump(e, [&] { return changed.has_value(); }));
  EXPECT_TRUE(*changed);
  EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").LongValue(), 5);
  EXPECT_FALSE(RemoteConfig::GetValue("use_rate").BoolValue());
  EXPECT_EQ(RemoteConfig::GetValue("ads").text, R"({"a":1})");
  EXPECT_EQ(RemoteConfig::GetValue("only_default").text, "d");

  std::vector<std::string> keys;
  for (const auto& [k, v] : RemoteConfig::AllValues()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"ads", "level_to_rate", "name", "only_default", "use_rate"}));

  // Activating again with nothing new changes nothing.
  changed.reset();
  RemoteConfig::Activate([&](bool c) { changed = c; });
  ASSERT_TRUE(bptest::Pump(e, [&] { return changed.has_value(); }));
  EXPECT_FALSE(*changed);
}

TEST_F(RemoteConfigTest, CachedDocumentServesTheNextRunOffline) {
  RemoteConfig::SetAddress(server.Url("/config"));
  ASSERT_TRUE(FetchAndActivate());
  EXPECT_TRUE(std::filesystem::exists(RemoteConfig::CacheFile()));

  Restart();
  // Before any fetch, the last published values are in force.
  EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").LongValue(), 5);
  server.Stop();  // offline
  RemoteConfig::SetAddress(server.Url("/config"));
  engine::LogCapture log;
  EXPECT_FALSE(FetchAndActivate());
  EXPECT_EQ(RemoteConfig::LastFetchStatus(), RemoteConfigFetchStatus::Failure);
  EXPECT_TRUE(log.Contains("[RemoteConfig] fetch from", engine::LogLevel::Warning));
  EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").LongValue(), 5);
  EXPECT_EQ(RemoteConfig::GetValue("name").text, "x");
}

TEST_F(RemoteConfigTest, BrokenOrRefusedDocumentKeepsTheOldValues) {
  RemoteConfig::SetAddress(server.Url("/config"));
  ASSERT_TRUE(FetchAndActivate());
  const std::string cached = *engine::ReadTextFile(RemoteConfig::CacheFile().string());

  struct Case {
    int status;
    std::string body;
  };
  std::string manyKeys = "{";
  for (int i = 0; i < 100000; ++i) manyKeys += engine::Str(i ? "," : "", "\"key", i, "\":", i);
  manyKeys += "}";
  std::string overCount = "{";
  for (size_t i = 0; i <= RemoteConfig::kMaxValues; ++i) overCount += engine::Str(i ? "," : "", "\"k", i, "\":1");
  overCount += "}";
  const std::string deep = "{\"k\": " + std::string(47600, '[') + std::string(47600, ']') + "}";
  const std::string longValue = "{\"k\": \"" + std::string(RemoteConfig::kMaxValueBytes + 1, 'x') + "\"}";
  for (const Case& c : {Case{200, R"({"level_to_rate": 9)"}, Case{200, "[1, 2]"}, Case{200, "\"text\""},
                        Case{500, R"({"level_to_rate": 9})"}, Case{404, ""}, Case{200, deep}, Case{200, manyKeys},
                        Case{200, overCount}, Case{200, longValue}}) {
    SCOPED_TRACE(c.body.substr(0, 40));
    status = c.status;
    document = c.body;
    engine::LogCapture log;
    EXPECT_FALSE(FetchAndActivate());
    EXPECT_TRUE(log.Contains("the values in force stay", engine::LogLevel::Warning));
    EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").LongValue(), 5);
    EXPECT_EQ(*engine::ReadTextFile(RemoteConfig::CacheFile().string()), cached);
  }
}

// A cache that cannot be read (once, a deeply nested one crashed every start, offline too) is
// kept aside and the defaults serve.
TEST_F(RemoteConfigTest, ARefusedCacheIsKeptAsideAndTheDefaultsServe) {
  const std::string deep = "{\"k\": " + std::string(47600, '[') + std::string(47600, ']') + "}";
  for (const std::string& text : {deep, std::string(RemoteConfig::kMaxDocumentBytes + 1, ' ')}) {
    Restart();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(RemoteConfig::CacheFile()) << text;
    engine::LogCapture log;
    RemoteConfig::SetDefaults({{"level_to_rate", "2"}}, nullptr);
    EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").LongValue(), 2);
    EXPECT_TRUE(log.Contains("refused", engine::LogLevel::Warning));
    EXPECT_FALSE(std::filesystem::exists(RemoteConfig::CacheFile()));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().starts_with("remote_config.json.corrupt-")) {
        ++aside;
        EXPECT_EQ(*engine::ReadTextFile(entry.path().string()), text);
      }
    EXPECT_EQ(aside, 1);
  }
}

TEST_F(RemoteConfigTest, AFailedFetchLogsTheAddressWithoutItsSecrets) {
  std::string url = server.Url("/config");
  ASSERT_EQ(url.rfind("http://", 0), 0u);
  url = "http://player:s3cret@" + url.substr(7) + "?key=t0ken#part";
  RemoteConfig::SetAddress(url);
  struct Case {
    int status;
    const char* body;
  };
  for (const Case c : {Case{500, "{}"}, Case{200, "[broken"}}) {
    status = c.status;
    document = c.body;
    engine::LogCapture log;
    EXPECT_FALSE(FetchAndActivate());
    ASSERT_TRUE(log.Contains(server.Url("/config"), engine::LogLevel::Warning)) << "the host and path are named";
    for (const char* secret : {"player", "s3cret", "t0ken", "key=", "part"})
      EXPECT_FALSE(log.Contains(secret)) << secret << " reached the log";
  }
}

TEST_F(RemoteConfigTest, UnreadableCacheFallsBackToDefaults) {
  std::filesystem::create_directories(folder);
  std::ofstream(RemoteConfig::CacheFile()) << "{broken";
  engine::LogCapture log;
  RemoteConfig::SetDefaults({{"level_to_rate", "2"}}, nullptr);
  EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").LongValue(), 2);
  EXPECT_TRUE(log.Contains("cannot be read", engine::LogLevel::Warning));

  // The next good fetch replaces it.
  RemoteConfig::SetAddress(server.Url("/config"));
  ASSERT_TRUE(FetchAndActivate());
  Restart();
  EXPECT_EQ(RemoteConfig::GetValue("level_to_rate").LongValue(), 5);
}

TEST_F(RemoteConfigTest, AnswerOfAnEarlierRunIsIgnored) {
  RemoteConfig::SetAddress(server.Url("/config"));
  bool called = false;
  RemoteConfig::Fetch([&](bool) { called = true; });
  Restart();
  ASSERT_TRUE(bptest::Pump(e, [] { return engine::WebRequest::Pending() == 0; }));
  EXPECT_EQ(server.Served(), 1);
  EXPECT_FALSE(called);
  EXPECT_EQ(RemoteConfig::LastFetchStatus(), RemoteConfigFetchStatus::NoFetchYet);
}

TEST_F(RemoteConfigTest, DependenciesCheckAnswersOnALaterFrame) {
  for (bool available : {true, false}) {
    RemoteConfig::SetDependenciesAvailable(available);
    std::optional<bool> got;
    RemoteConfig::CheckDependencies([&](bool a) { got = a; });
    EXPECT_FALSE(got.has_value());
    e.RunFrames(1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, available);
  }
}

}  // namespace

/*
 * Follows events from logging calls and ad callbacks through the loggers to what is sent and
 * written. The fixture records each sent event with its parameters and unscaled time, and tests
 * also read back the JSON lines that the analytics and attribution services write. Much of the
 * state involved is static and outlives an engine: the services, the saved preferences and the
 * first-session flag. It is therefore reset before a logger is made, and the tests choose whether
 * a remote-settings service is present.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/ads/AdManager.h"
#include "api/logevent/AdjustLogger.h"
#include "api/logevent/FirebaseLogger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/analytics/Analytics.h"
#include "engine/services/analytics/Attribution.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "orvextension/GameExtensions.h"
#include "tests/api/FakeServices.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace {

using API::LogEvent::FirebaseLogger;
using API::LogEvent::Parameter;

struct Sent {
  std::string name;
  std::vector<Parameter> params;
  float at;
};

// Numbers get a "#" in front, so a parameter sent as the text "3" cannot pass for the number 3.
// std::to_string prints six decimals, which turns 0.0125 into "#0.012500".
std::string Text(const Parameter& p) {
  if (const auto* s = std::get_if<std::string>(&p.value)) return *s;
  return "#" + std::to_string(std::get<double>(p.value));
}

class LoggersTest : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  // Kept apart from SetUp so that a test can call TearDown and start again with another engine
  // configuration.
  void Start(engine::EngineConfig config) {
    engine::Log::SetConsoleEnabled(false);
    folder = engine::test::FreshTestPath("loggers");
    engine::DataFolder::Set(folder);
    // The store has to be open before PlayerPrefs is pointed at it on the next line.
    ASSERT_TRUE(store.Open(folder / "settings.db"));
    engine::PlayerPrefs::Use(&store);
    engine::Analytics::Reset();
    engine::Attribution::Reset();
    // With no remote-values service registered, the loggers have nothing to wait for. A test that
    // wants events held provides one before making its logger.
    OrvExtension::Services<API::RemoteConfig::IRemoteValues>::Reset();
    OrvExtension::GameExtensions::IsFirstSessionInDay = false;
    eng = std::make_unique<engine::Engine>(config);
    sub = FirebaseLogger::OnEventSent.Add([this](const std::string& name, const std::vector<Parameter>& params) {
      // The unscaled clock is recorded because engagement events are timed by it even while the
      // game is paused.
      sent.push_back({name, params, engine::Time::unscaledTime()});
    });
  }
  void TearDown() override {
    // The handler writes into this fixture and the event is static, so it is removed before the
    // fixture goes away.
    FirebaseLogger::OnEventSent.Remove(sub);
    OrvExtension::Services<API::RemoteConfig::IRemoteValues>::Reset();
    OrvExtension::GameExtensions::IsFirstSessionInDay = false;
    eng.reset();
    // PlayerPrefs lets go of the store before it is closed, and the folder is deleted last, once
    // nothing has a file open in it.
    engine::PlayerPrefs::Use(nullptr);
    store.Close();
    engine::DataFolder::Set({});
    std::filesystem::remove_all(folder);
  }

  template <class T>
  T* Make() {
    // No creation batch is used, and the tests rely on the logger being subscribed as soon as this
    // returns, without a frame. The template keyword is there because the call depends on T.
    return engine::GameObject::Create(engine::TypeName<T>())->template AddComponent<T>();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Sent& s : sent) out.push_back(s.name);
    return out;
  }
  static std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    // The files hold one JSON document per line. A malformed line makes parse throw, which fails
    // the test.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  std::filesystem::path folder;
  engine::SettingsStore store;
  std::unique_ptr<engine::Engine> eng;
  engine::SubscriptionId sub = 0;
  std::vector<Sent> sent;
};

TEST_F(LoggersTest, EventsWaitForTheRemoteSettingsThenGoOutInOrderAfterTheSetUp) {
  bool fetched = false;
  // The service is registered before the logger is made, so the logger finds it and waits. The
  // lambda reads the local flag by reference, and flipping the flag later is what releases the
  // events.
  fake_services::Provide<API::RemoteConfig::IRemoteValues, fake_services::RemoteValues>()->fetched = [&] { return fetched; };
  FirebaseLogger* logger = Make<FirebaseLogger>();
  FirebaseLogger::LogEvent("Reach Stage", Parameter("stage_id", "meadow_2"));
  FirebaseLogger::LogEvent("fall_into_hole");
  eng->RunFrames(5);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(logger->HeldEventCount(), 2u);
  EXPECT_FALSE(logger->IsFirebaseInitialized());
  EXPECT_FALSE(std::filesystem::exists(engine::Analytics::File()));

  engine::LogCapture log;
  fetched = true;
  // One frame is enough to notice the fetched settings, finish the set-up and send what was held.
  eng->RunFrames(1);
  // The set-up's login overtakes the two events logged earlier, which keep their own order. "Reach
  // Stage" is sent as reach_stage, while the log line keeps the caller's spelling.
  EXPECT_EQ(Names(), (std::vector<std::string>{"login", "reach_stage", "fall_into_hole"}));
  EXPECT_TRUE(logger->IsFirebaseInitialized());
  EXPECT_DOUBLE_EQ(engine::Analytics::SessionTimeoutDuration(), 1800.0);
  EXPECT_TRUE(log.Contains("<color=#00FF00>[FirebaseLogger] Log firebase event with param: Reach Stage</color>"));
  EXPECT_TRUE(log.Contains("<color=#00FF00>[FirebaseLogger] Log firebase event: fall_into_hole</color>"));

  const auto lines = Lines(engine::Analytics::File());
  // The file has one line more than sent has events, because the user property is written there
  // too without being an event.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["user_property"], "sign_up_method");
  EXPECT_EQ(lines[0]["value"], "Google");
  EXPECT_EQ(lines[1]["event"], "login");
  EXPECT_EQ(lines[2]["event"], "reach_stage");
  EXPECT_EQ(lines[2]["params"][0]["value"], "meadow_2");

  // Once the settings are in, events go at once; showLog off keeps the log quiet.
  logger->showLog = false;
  log.Clear();
  FirebaseLogger::LogEvent("click_shop");
  EXPECT_EQ(sent.back().name, "click_shop");
  EXPECT_FALSE(log.Contains("click_shop"));
}

TEST_F(LoggersTest, EngagementMilestonesFollowTheUnscaledClock) {
  // SetUp has already started an engine with the default configuration, so it is taken down and
  // replaced. TearDown leaves sent alone, hence the clear; the framework's own TearDown later ends
  // the second start.
  TearDown();
  sent.clear();
  engine::EngineConfig config;
  // A quarter of a second is exact in binary, so 600 s is reached without rounding drift, as 2400
  // such steps.
  config.fixedFrameTime = 0.25;
  Start(config);
  Make<FirebaseLogger>();
  engine::Time::SetTimeScale(0);  // paused play still counts
  ASSERT_TRUE(eng->RunUntil([] { return engine::Time::unscaledTime() >= 600.0f; }, 10000));
  // With no remote settings to wait for, the set-up's login event goes first.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].name, "login");
  sent.erase(sent.begin());
  std::vector<std::string> minutes;
  for (const Sent& s : sent) {
    // With login removed, whatever else was sent has to be an engagement milestone.
    ASSERT_EQ(s.name, "engagement_each_session");
    ASSERT_EQ(s.params.size(), 1u);
    EXPECT_EQ(s.params[0].name, "minute");
    minutes.push_back(Text(s.params[0]));
  }
  // The clock stands at 600 s, yet 10 is missing: a milestone needs more than its full minutes.
  // The next frame, at 600.25 s, sends it.
  EXPECT_EQ(minutes, (std::vector<std::string>{"3", "5", "8"}));
  ASSERT_FALSE(sent.empty());
  // The same rule for the first milestone: strictly after 180 s, and within a second of it.
  EXPECT_GT(sent[0].at, 180.0f);
  EXPECT_LE(sent[0].at, 181.0f);
  eng->RunFrames(1);  // ten full minutes have passed only now
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(Text(sent[3].params[0]), "10");
  // The time scale is static, so it is put back for the tests that follow.
  engine::Time::SetTimeScale(1);
}

TEST_F(LoggersTest, AdEventsBecomeTheirAnalyticsEvents) {
  // The logger subscribes itself to the ad manager's events at set-up.
  FirebaseLogger* logger = Make<FirebaseLogger>();
  // Going through the manager's static event, not the logger's method, shows that the logger is
  // subscribed. No frame has run, so the set-up's login is not among the sent events.
  API::Ads::AdManager::OnClickAds.Invoke("rewarded", "get_skin_red");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "click_rewarded_ads");
  sent.clear();

  engine::LogCapture log;
  logger->OnCallShowRewardedVideoAds("rewarded", "revive_stage_1", false);
  logger->OnCallShowRewardedVideoAds("interstitial", "replay_stage", true);
  logger->OnShowAdsSucess("interstitial", "replay_stage");
  logger->OnClickAds("aoa", "first_open");
  // Between them these two calls must send one event: the list below holds "tried" once.
  FirebaseLogger::TryLog("tried", 2, 3);
  FirebaseLogger::TryLog("tried", 3, 3);

  struct Expect {
    const char* name;
    std::vector<std::string> params;  // name=value
  };
  // The order of parameters counts, since whole vectors are compared. The flags go out as the
  // texts "True" and "False", which is why they carry no "#".
  const std::vector<Expect> expected{
      {"show_rewarded_ads", {"has_ads=False", "placement=revive_stage_1"}},
      {"show_interstitial_ads", {"has_ads=True", "placement=replay_stage"}},
      {"show_interstitial_ads_success", {"placement=replay_stage"}},
      {"click_aoa_ads", {"placement=first_open"}},
      {"tried", {}},
  };
  // The sizes must match before the loop, which indexes both lists with the same i.
  ASSERT_EQ(sent.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sent[i].name, expected[i].name);
    std::vector<std::string> params;
    for (const Parameter& p : sent[i].params) params.push_back(p.name + "=" + Text(p));
    EXPECT_EQ(params, expected[i].params) << expected[i].name;
  }
  for (const char* line : {"Call show rewarded_ads at: revive_stage_1 (Has ads: False)",
                           "Show interstitial_ads sucess at: replay_stage", "Click aoa_ads at: first_open"})
    EXPECT_TRUE(log.Contains(line)) << line;

  sent.clear();
  // Five shows produce a single event, so passing the threshold is reported once and not again for
  // later shows.
  for (int i = 0; i < 5; ++i) logger->OnInterShow();
  EXPECT_EQ(Names(), std::vector<std::string>{"impdau_inter_passed"});
  logger->OnRewardShow();
  logger->OnRewardShow();
  // The one event is still the interstitial's: two rewarded shows send nothing, and the third
  // sends theirs.
  EXPECT_EQ(sent.size(), 1u);
  logger->OnRewardShow();
  EXPECT_EQ(sent.back().name, "impdau_reward_passed");

  sent.clear();
  logger->OnApplovinAdsRevenuePaid({"HouseNet", "unit-inter", 0.0125, "replay_stage", "INTER", "VN"});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "ad_impression");
  std::vector<std::string> params;
  for (const Parameter& p : sent[0].params) params.push_back(p.name + "=" + Text(p));
  // The value is the one parameter sent as a number, as its "#" shows; the others are texts. The
  // platform and currency are added by the logger, as they are not in the input.
  EXPECT_EQ(params, (std::vector<std::string>{"ad_platform=Applovin", "ad_source=HouseNet", "ad_unit_name=unit-inter",
                                              "currency=USD", "value=#0.012500", "placement=replay_stage",
                                              "country_code=VN", "ad_format=INTER"}));
}

TEST_F(LoggersTest, TheDailyLoginIsSentOnTheFirstEnableOfTheDayOnly) {
  engine::PlayerPrefs::SetInt("day_login", 4);
  // Each pass enables a logger twice, at creation and again by the toggle. One event in the second
  // pass therefore shows that the repeated enable sends nothing more.
  for (bool firstOfDay : {false, true}) {
    sent.clear();
    OrvExtension::GameExtensions::IsFirstSessionInDay = firstOfDay;
    FirebaseLogger* logger = Make<FirebaseLogger>();
    logger->gameObject()->SetActive(false);
    logger->gameObject()->SetActive(true);
    if (!firstOfDay) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "player_login");
    ASSERT_EQ(sent[0].params.size(), 1u);
    EXPECT_EQ(sent[0].params[0].name, "day_login");
    // The day number comes from the saved preference and is sent as text, so there is no "#".
    EXPECT_EQ(Text(sent[0].params[0]), "4");
  }
}

TEST_F(LoggersTest, AdjustStartsAttributionWhenAdsAreReadyAndForwardsRevenue) {
  auto* adjust = Make<API::LogEvent::AdjustLogger>();
  adjust->gameObject()->SetActive(false);
  adjust->gameObject()->SetActive(true);  // enabled again: still subscribed once
  // The token is set after the logger was enabled but before the ads are announced ready, which is
  // when attribution starts. The log is searched for it below, since it must not be printed.
  adjust->AdjustAppToken = "tok3n5ecret";
  engine::LogCapture log;
  // This revenue arrives before attribution has started, yet the file below has "start" first and
  // the revenue second, so it is held back until then.
  adjust->OnApplovinAdsRevenuePaid({"HouseNet", "unit-rv", 0.02, "revive_s1", "REWARDED", "VN"});
  API::Ads::AdManager::OnInitilized.Invoke();
  API::Ads::AdManager::OnInitilized.Invoke();  // announced again: still one start
  EXPECT_TRUE(engine::Attribution::IsStarted());
  int tries = 0;
  // Two announcements with one handler give 2 matching lines. A handler added again at the second
  // enable would give 4.
  for (const engine::LogLine& line : log.Lines()) tries += line.text.find("starting attribution") != std::string::npos;
  EXPECT_EQ(tries, 2) << "one handler per announcement, however often the logger was enabled";
  for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find("tok3n5ecret"), std::string::npos);

  const auto lines = Lines(engine::Attribution::File());
  // One start and one revenue record: the second announcement reached the handler but wrote no
  // second start.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "start");
  EXPECT_EQ(lines[0]["environment"], "production");
  EXPECT_EQ(lines[1]["source"], "applovin_max_sdk");
  EXPECT_EQ(lines[1]["currency"], "USD");
  EXPECT_DOUBLE_EQ(lines[1]["revenue"].get<double>(), 0.02);
  EXPECT_EQ(lines[1]["network"], "HouseNet");
  EXPECT_EQ(lines[1]["ad_unit"], "unit-rv");
  EXPECT_EQ(lines[1]["placement"], "revive_s1");
}

}  // namespace

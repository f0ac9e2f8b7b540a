// The ad manager's rules over the local ad network: the interval between full-screen ads,
// click caps, remove-ads, the start-up app-open wait, app-open on return to the app,
// rewarded answers, remote settings and the stored keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ads/AdManager.h"
#include "api/ads/AdSavedSettings.h"
#include "engine/core/Core.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "tests/api/FakeServices.h"
#include "tests/engine/services/ads/QuickAdSettings.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace API::Ads {
namespace {

using engine::AdFormat;
using engine::DateTime;
using engine::LocalAdNetwork;

// Every static event of the manager, as "Event:args" lines.
struct EventLog {
  std::vector<std::string> lines;
  // One slot per event, in the constructor's order. The destructor must pair each slot with the
  // same event, because an id is handed back to the event that issued it.
  std::vector<engine::SubscriptionId> ids[7];
  EventLog() {
    // The handlers hold this, and the events are static and outlive any one engine. The log must
    // therefore stay at one address and unsubscribe when it ends. It can also be built before
    // Start() to hear the start-up events.
    ids[0].push_back(AdManager::OnInterShowed.Add([this] { lines.push_back("InterShowed"); }));
    ids[1].push_back(AdManager::OnVideoShowed.Add([this] { lines.push_back("VideoShowed"); }));
    ids[2].push_back(AdManager::OnInitilized.Add([this] { lines.push_back("Initilized"); }));
    ids[3].push_back(AdManager::OnCallShowAds.Add([this](const std::string& type, const std::string& where, bool ready) {
      // The flag is written as 1 or 0, so a call with a loaded ad ends in ":1".
      lines.push_back(engine::Str("CallShowAds:", type, ":", where, ":", ready));
    }));
    ids[4].push_back(AdManager::OnShowAdsSucess.Add([this](const std::string& type, const std::string& where) {
      lines.push_back("ShowAdsSucess:" + type + ":" + where);
    }));
    ids[5].push_back(AdManager::OnClickAds.Add([this](const std::string& type, const std::string& where) {
      lines.push_back("ClickAds:" + type + ":" + where);
    }));
    ids[6].push_back(AdManager::OnApplovinAdsRevenuePaid.Add([this](const engine::AdInfo& info) {
      lines.push_back("Revenue:" + info.AdFormat + ":" + info.Placement);
    }));
  }
  ~EventLog() {
    for (auto id : ids[0]) AdManager::OnInterShowed.Remove(id);
    for (auto id : ids[1]) AdManager::OnVideoShowed.Remove(id);
    for (auto id : ids[2]) AdManager::OnInitilized.Remove(id);
    for (auto id : ids[3]) AdManager::OnCallShowAds.Remove(id);
    for (auto id : ids[4]) AdManager::OnShowAdsSucess.Remove(id);
    for (auto id : ids[5]) AdManager::OnClickAds.Remove(id);
    for (auto id : ids[6]) AdManager::OnApplovinAdsRevenuePaid.Remove(id);
  }
  // Matches by prefix, so a shorter prefix counts more: "CallShowAds:aoa" takes in any placement
  // and readiness, "CallShowAds:aoa:app_unpause:1" just one combination.
  size_t Count(std::string_view prefix) const {
    size_t n = 0;
    for (const std::string& l : lines)
      if (l.starts_with(prefix)) ++n;
    return n;
  }
};

struct AdManagerTest : ::testing::Test {
  std::filesystem::path file;
  engine::SettingsStore store;
  std::unique_ptr<engine::Engine> eng;
  // Both raw pointers belong to the current engine's world. Start() replaces them, so a copy taken
  // before a restart must not be used after it.
  LocalAdNetwork* net = nullptr;
  AdManager* ads = nullptr;
  // The wall clock stands still until a test moves it; running frames does not change it.
  DateTime wall = DateTime(2026, 5, 1, 12, 0, 0);
  std::shared_ptr<fake_services::RemoteValues> remote;

  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    file = engine::test::FreshTestPath("ads", ".db");
    ASSERT_TRUE(store.Open(file));
    engine::PlayerPrefs::Use(&store);
    // The lambda reads the member on each call, so assigning to wall is enough to move the
    // manager's clock.
    fake_services::Provide<OrvExtension::IWallClock, fake_services::WallClock>()->now = [this] { return wall; };
    remote = fake_services::Provide<API::RemoteConfig::IRemoteValues, fake_services::RemoteValues>();
  }
  void TearDown() override {
    // The engine goes first, while the services, the preferences and the open store that its
    // components use are still there.
    eng.reset();
    OrvExtension::Services<OrvExtension::IWallClock>::Reset();
    OrvExtension::Services<API::RemoteConfig::IRemoteValues>::Reset();
    engine::PlayerPrefs::Use(nullptr);
    store.Close();
    // The database may leave side files with these suffixes. Removing one that doesn't exist is no
    // error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  }

  // A fresh app start over the same stored settings. The start-up app-open ad, when one
  // shows, is closed so that each test begins in play.
  void Start(const std::function<void(AdManager&)>& configure = {},
             const std::function<void(LocalAdNetwork&)>& network = {}) {
    // Ends the previous run before the new engine is built. The store stays open, which is what
    // lets a second Start() act as a relaunch with saved data.
    eng.reset();
    engine::EngineConfig cfg;
    // Each frame lasts 0.1 s, so frame counts in the tests turn into time: RunFrames(12) is 1.2 s.
    cfg.fixedFrameTime = 0.1;
    eng = std::make_unique<engine::Engine>(cfg);
    net = static_cast<LocalAdNetwork*>(eng->AddSystem(std::make_unique<LocalAdNetwork>(bptest::QuickAdSettings()), engine::SystemOrder::Ads));
    // Runs before the manager exists, so a forced load outcome already applies to its very first
    // requests.
    if (network) network(*net);
    {
      engine::Engine::CreationBatch batch;
      ads = engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
      ads->AndroidConfigs.Applovin.SdkKey = "app-key";
      // Comes after the key is set, so a test can clear the key again, and before any frame has
      // run.
      if (configure) configure(*ads);
    }
    eng->RunFrames(2);
    if (net->Showing() && net->Showing()->format == AdFormat::AppOpen) {
      net->Skip();
      eng->RunFrames(1);
    }
  }
  // Runs until real time reaches `seconds` since start.
  void RunUntilTime(float seconds) {
    while (engine::Time::realtimeSinceStartup() < seconds - 0.001f) eng->Frame();
  }
  // False as well when nothing is showing.
  bool ShowingFormat(AdFormat f) const { return net->Showing() && net->Showing()->format == f; }
};

// Shows both starting points of the interval. At 10 s the call is refused and at 20 s it is
// allowed. The ad then stays up for 30 frames, to about 23 s, so at 35 s only some 12 s have
// passed since the close and the call is refused again.
TEST_F(AdManagerTest, InterstitialWaitsForTheIntervalFromStartAndFromTheLastFullAd) {
  Start();
  ASSERT_TRUE(ads->IsAdsInited());
  // Checked up front so that the refusal at 10 s can only come from the interval, not from a
  // missing ad.
  ASSERT_TRUE(ads->IsInterReady());
  EventLog events;
  int answered = 0;
  auto ask = [&](const char* where) { ads->ShowFull(where, [&] { ++answered; }); };

  RunUntilTime(10);
  ask("replay_stage");
  EXPECT_FALSE(ShowingFormat(AdFormat::Interstitial));
  EXPECT_EQ(answered, 0) << "answered one frame later, not from inside the call";
  eng->RunFrames(1);
  EXPECT_EQ(answered, 1);

  RunUntilTime(20);
  ask("replay_stage");
  ASSERT_TRUE(ShowingFormat(AdFormat::Interstitial));
  eng->RunFrames(30);
  EXPECT_EQ(answered, 1) << "the caller waits for the close";
  ASSERT_TRUE(net->Close());
  eng->RunFrames(2);
  EXPECT_EQ(answered, 2);
  // Further frames would expose a second answer for the same close.
  eng->RunFrames(3);
  EXPECT_EQ(answered, 2);

  // The interval counts from the close, and the closed ad's replacement is loaded.
  RunUntilTime(35);
  ASSERT_TRUE(ads->IsInterReady());
  ask("close_clear_stage_gui");
  EXPECT_FALSE(ShowingFormat(AdFormat::Interstitial));
  EXPECT_EQ(events.lines.front(), "CallShowAds:interstitial:replay_stage:1");
  EXPECT_EQ(events.Count("InterShowed"), 1u);
  // A call refused by the interval still raises CallShowAds, with 1 because an ad is loaded.
  // InterShowed is what tells that an ad really appeared, hence one of those against several
  // calls.
  EXPECT_EQ(events.Count("CallShowAds:interstitial:close_clear_stage_gui:1"), 1u);
}

// Rewarded and interstitial ads share one interval. The rewarded ad ends at about 30 s; 5 s later
// an interstitial is refused, and 21 s later it is allowed.
TEST_F(AdManagerTest, RewardedAdClosedRecentlyBlocksAnInterstitial) {
  Start();
  RunUntilTime(30);
  ads->ShowRewardedVideo("revive_1", [](bool) {});
  ASSERT_TRUE(ShowingFormat(AdFormat::Rewarded));
  ASSERT_TRUE(net->Watch());
  eng->RunFrames(2);
  RunUntilTime(30 + 5);
  ads->ShowFull("replay_stage", [] {});
  EXPECT_FALSE(ShowingFormat(AdFormat::Interstitial));
  EXPECT_FALSE(ads->CanShowFull());
  RunUntilTime(30 + 21);
  EXPECT_TRUE(ads->CanShowFull());
}

TEST_F(AdManagerTest, RemoteSettingsReplaceTheRulesAreStoredAndRestartTheInterval) {
  Start([](AdManager& m) { m.RemoteSettings.TimeBetweenShowFull = 99; });
  EXPECT_EQ(ads->RemoteSettings.TimeBetweenShowFull, 99) << "nothing stored: the scene's values";
  // 120 s is past the scene's 99 s interval, so a full ad is allowed before the remote values
  // arrive.
  RunUntilTime(120);
  ASSERT_TRUE(ads->CanShowFull());

  std::string asked;
  remote->text = [&](std::string_view key) {
    asked = std::string(key);
    // The text holds two members and Windows line ends, so it checks both the filling in of the
    // rest and the parsing of such breaks.
    return std::string("{\"TimeBetweenShowFull\": 30,\r\n \"MaxClickBanner\": 1}\r\n");
  };
  ads->OnFirebaseInitComplete();
  EXPECT_EQ(asked, "test_android");
  EXPECT_TRUE(ads->SettingComplete());
  EXPECT_EQ(ads->RemoteSettings.TimeBetweenShowFull, 30);
  EXPECT_EQ(ads->RemoteSettings.MaxClickBanner, 1);
  EXPECT_EQ(ads->RemoteSettings.MaxClickFull, 3) << "a member the text lacks takes its construction value";
  // Without the restart this would be true, since 120 s have passed and the new interval is just
  // 30 s.
  EXPECT_FALSE(ads->CanShowFull()) << "the arrival restarts the interval";
  // The stored record is the complete one, with all eleven members, although the text that arrived
  // named two.
  const std::string stored = engine::PlayerPrefs::GetString("Settings");
  for (const char* member : {"IsShowBanner", "IsBannerInStart", "MaxClickBanner", "TimeBetweenShowFull", "MaxClickFull",
                             "MaxClickVideo", "IsShowAOA", "MaxTimeLoadAOAInStart", "TimeBetweenRefocusShow",
                             "IsRefocusShowAds", "SkipAOAInFirstTimeLogin"})
    EXPECT_NE(stored.find(member), std::string::npos) << member;

  // Broken text changes nothing; empty text goes back to the stored record.
  engine::LogCapture log;
  // 7 differs from both the text and the stored record, so it shows which source won: it survives
  // broken text, and gives way to the stored 3 when the text is empty.
  ads->RemoteSettings.MaxClickVideo = 7;
  ads->OnFirebaseInitComplete("{\"TimeBetweenShowFull\": ");
  EXPECT_EQ(ads->RemoteSettings.MaxClickVideo, 7);
  EXPECT_TRUE(log.Contains("settings in force stay", engine::LogLevel::Warning));
  ads->OnFirebaseInitComplete("");
  EXPECT_EQ(ads->RemoteSettings.MaxClickVideo, 3);
  EXPECT_EQ(ads->RemoteSettings.TimeBetweenShowFull, 30);

  // The next start begins with the stored record, not the scene's.
  Start([](AdManager& m) { m.RemoteSettings.TimeBetweenShowFull = 99; });
  // The scene asks for 99 again, but this run shares the store with the first one, and the stored
  // 30 takes precedence.
  EXPECT_EQ(ads->RemoteSettings.TimeBetweenShowFull, 30);
}

// The banner is still there before the third click and gone one frame after it. A later
// ShowBanner() in the same run is refused with a log line instead of bringing it back.
TEST_F(AdManagerTest, ThirdBannerClickHidesTheBannerForTheRun) {
  Start();
  ads->ShowBanner();
  eng->RunFrames(1);
  ASSERT_TRUE(net->VisibleBanner());
  const std::string unit = ads->Configs().Applovin.BannerID;
  EXPECT_FLOAT_EQ(net->VisibleBanner()->background.a, 0) << "NoColor: transparent";
  for (int click = 1; click <= 3; ++click) {
    EXPECT_TRUE(net->VisibleBanner()) << "before click " << click;
    ASSERT_TRUE(net->ClickBanner(unit));
    eng->RunFrames(1);
  }
  EXPECT_FALSE(net->VisibleBanner());
  // A banner click counts as leaving the app through an ad, the same flag that a full-screen ad
  // sets.
  EXPECT_TRUE(ads->IsAdsLeaveApp());
  // Captured from here on, so the message can only come from the request below.
  engine::LogCapture log;
  ads->ShowBanner();
  eng->RunFrames(1);
  EXPECT_FALSE(net->VisibleBanner());
  EXPECT_TRUE(log.Contains("[Ad Manager] Can't Request Banner"));
}

// Runs each way a rewarded request can end through the same steps. The answer list must hold
// exactly one value at the end, which catches both a lost and a repeated callback.
TEST_F(AdManagerTest, RewardedCallerIsAnsweredOnceAndTrueOnlyWhenWatched) {
  struct Case {
    const char* name;
    bool cheating;
    bool ready;
    // How the ad is brought to its end; None is for the cases in which no ad opens.
    enum { Watch, Skip, CloseAfterReward, DisplayFails, None } end;
    bool expected;
    // True when the answer must come from inside the ShowRewardedVideo call, false when it must
    // wait for the ad to end.
    bool atOnce;
  };
  const Case cases[] = {
      {"watched to the end, then closed", false, true, Case::CloseAfterReward, true, false},
      {"watch hook", false, true, Case::Watch, true, false},
      {"closed early", false, true, Case::Skip, false, false},
      {"no ad ready", false, false, Case::None, false, true},
      {"developer mode", true, true, Case::None, true, true},
      {"display fails", false, true, Case::DisplayFails, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start([&](AdManager& m) { m.IsCheating = c.cheating; });
    // Forced after Start(), so the ad loaded at start is still there. The warm-up call below uses
    // it up, and its replacement then finds no fill.
    if (!c.ready) net->ForceLoadOutcome(LocalAdNetwork::LoadOutcome::NoFill);
    if (!c.ready) {
      ads->ShowRewardedVideo("warm", [](bool) {});  // uses up the ad loaded at start
      net->Skip();
      eng->RunFrames(2);
    }
    ASSERT_EQ(ads->IsRewardedReady(), c.ready);
    if (c.end == Case::DisplayFails) net->ForceDisplayFailure(true);
    std::vector<bool> answers;
    ads->ShowRewardedVideo("revive_3", [&](bool ok) { answers.push_back(ok); });
    if (c.atOnce) {
      EXPECT_EQ(answers, std::vector<bool>{c.expected});
      EXPECT_FALSE(net->Showing()) << "no ad is shown";
    } else {
      // Holds for the display failure as well: that is reported after the call has returned, not
      // from inside it.
      EXPECT_TRUE(answers.empty());
      if (c.end == Case::Watch) net->Watch();
      if (c.end == Case::Skip) {
        // 1.2 s in, the ad may be closed but has not paid, so the answer is false. The 25 frames
        // of the case below, 2.5 s, reach the reward, and the same Close() then gives true.
        eng->RunFrames(12);  // past the close countdown, short of the reward
        EXPECT_TRUE(net->Close());
      }
      if (c.end == Case::CloseAfterReward) {
        eng->RunFrames(25);
        EXPECT_TRUE(net->Close());
      }
    }
    // Gives a late or second answer time to show up before the list is compared.
    eng->RunFrames(5);
    EXPECT_EQ(answers, std::vector<bool>{c.expected});
  }
}

// Closing an ad resumes the app just as a real return does. The leave-app flag is what tells the
// two apart: the first return uses it up, so the next one may show an app-open ad.
TEST_F(AdManagerTest, ReturnFromAnAdShowsNoAppOpenButALaterReturnDoes) {
  Start();
  EventLog events;
  RunUntilTime(25);
  ads->ShowFull("replay_stage", [] {});
  ASSERT_TRUE(ShowingFormat(AdFormat::Interstitial));
  eng->RunFrames(12);  // past the close countdown
  EXPECT_TRUE(ads->IsAdsLeaveApp());
  // Moves the clock well past the 5 s refocus interval, so that interval cannot be the reason why
  // no app-open ad is tried on this return.
  wall = wall.AddSeconds(30);
  // Closing it brings the app back (the network tells the app it resumes).
  ASSERT_TRUE(net->Close());
  eng->RunFrames(2);
  EXPECT_FALSE(ads->IsAdsLeaveApp()) << "the return from the ad cleared the flag";
  EXPECT_EQ(events.Count("CallShowAds:aoa"), 0u);

  wall = wall.AddSeconds(30);
  eng->SendApplicationPause(true);
  EXPECT_EQ(events.Count("CallShowAds:aoa"), 0u) << "going to the background shows nothing";
  eng->SendApplicationPause(false);
  EXPECT_EQ(events.Count("CallShowAds:aoa:app_unpause:1"), 1u);
  EXPECT_TRUE(ShowingFormat(AdFormat::AppOpen));
  // The time of the attempt is saved, and the next return is measured from it.
  EXPECT_EQ(AdSavedSettings::LastTimeRefocusShow(wall), wall);
  net->Skip();
  eng->RunFrames(2);

  // Within TimeBetweenRefocusShow (5 s) of that attempt, a return tries nothing.
  wall = wall.AddSeconds(4);
  // The wall clock has moved just 4 s since the attempt, however many frames have run, so the
  // count stays at 1.
  ads->OnApplicationPause(false);
  EXPECT_EQ(events.Count("CallShowAds:aoa"), 1u);
}

TEST_F(AdManagerTest, FirstLoginSkipsTheAppOpenAdOnceOnly) {
  auto skipFirst = [](AdManager& m) { m.RemoteSettings.SkipAOAInFirstTimeLogin = true; };
  // Built before Start(), because the app-open events of the launch are raised inside it.
  EventLog events;
  Start(skipFirst);
  EXPECT_EQ(events.Count("ShowAdsSucess:aoa"), 0u);
  // The skip is stored, which is why the second Start() with the same setting shows the ad.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsSkippedAOA", -1), 1);
  // A skipped ad leaves the start-up phase unfinished; it does not count as shown.
  EXPECT_FALSE(ads->IsAOAShowed());
  Start(skipFirst);
  EXPECT_EQ(events.Count("ShowAdsSucess:aoa:first_open"), 1u);
  EXPECT_TRUE(ads->IsAOAShowed()) << "shown and closed";
}

// Two clocks are at work: the wait runs out on real time, while an ad that does load is judged by
// game time. Each half of the test changes the time scale to pull the two apart.
TEST_F(AdManagerTest, StartupAppOpenWaitIsBoundedByTheLimit) {
  engine::LogCapture log;
  // No app-open ad comes: the wait ends on real time, even with the game slowed.
  Start({}, [](LocalAdNetwork& n) { n.ForceLoadOutcome(LocalAdNetwork::LoadOutcome::NoFill); });
  // At half speed, 10 real seconds are about 5 s of game time, so a wait counted in game time
  // would still be open at 10.2 s.
  engine::Time::SetTimeScale(0.5f);
  RunUntilTime(9.8f);
  EXPECT_FALSE(ads->IsAOAShowed());
  RunUntilTime(10.2f);
  // True here means that the start-up phase is over, not that an ad appeared.
  EXPECT_TRUE(ads->IsAOAShowed());
  EXPECT_TRUE(log.Contains("Cant show AOA. Time Over!"));
  net->ForceLoadOutcome(LocalAdNetwork::LoadOutcome::Fill);
  eng->RunFrames(3);
  EXPECT_FALSE(net->Showing()) << "the decision was taken";

  // An ad that loads after the limit in game time is skipped; the phase then stays open.
  log.Clear();
  Start({}, [](LocalAdNetwork& n) { n.ForceLoadOutcome(LocalAdNetwork::LoadOutcome::NoFill); });
  // At four times the speed, 3 real seconds are about 12 s of game time. That is past the 10 s
  // limit, while the real-time wait is still running.
  engine::Time::SetTimeScale(4);
  RunUntilTime(3);
  net->ForceLoadOutcome(LocalAdNetwork::LoadOutcome::Fill);
  eng->RunFrames(2);
  EXPECT_TRUE(log.Contains("Skip AOA"));
  EXPECT_FALSE(net->Showing());
  RunUntilTime(12);
  EXPECT_FALSE(ads->IsAOAShowed());
}

// Each format has its own retry rule. Interstitials wait 2, 4, 8, 16, 32 and 64 s and stay at 64,
// rewarded ads retry three times at once, and app-open ads retry without end.
TEST_F(AdManagerTest, LoadFailuresRetryOnTheirOwnSchedules) {
  std::vector<float> interFailures;
  int rewardedFailures = 0, appOpenFailures = 0;
  Start({}, [&](LocalAdNetwork& n) {
    n.ForceLoadOutcome(LocalAdNetwork::LoadOutcome::NetworkError);
    n.Callbacks(AdFormat::Interstitial).OnAdLoadFailed.Add([&](const std::string&, const engine::AdErrorInfo&) {
      interFailures.push_back(engine::Time::time());
    });
    n.Callbacks(AdFormat::Rewarded).OnAdLoadFailed.Add([&](const std::string&, const engine::AdErrorInfo&) { ++rewardedFailures; });
    n.Callbacks(AdFormat::AppOpen).OnAdLoadFailed.Add([&](const std::string&, const engine::AdErrorInfo&) { ++appOpenFailures; });
  });
  // The seven waits add up to 190 s. One more second takes in the last retry, and the next is not
  // due until about 254 s.
  RunUntilTime(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
  const float expected[] = {2, 4, 8, 16, 32, 64, 64};
  // One more than the waits, because the first failure comes before any of them.
  ASSERT_EQ(interFailures.size(), std::size(expected) + 1);
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_NEAR(interFailures[i + 1] - interFailures[i], expected[i], 0.15f) << "retry " << i + 1;
  EXPECT_EQ(rewardedFailures, 4) << "three immediate retries, then none";
  EXPECT_GT(appOpenFailures, 100) << "app-open retries at once without limit";

  // A success resets the sequence: the next failure waits 2 s again.
  net->ForceLoadOutcome(LocalAdNetwork::LoadOutcome::Fill);
  // 256 s, just past the retry due at about 254 s, which now finds an ad.
  RunUntilTime(2 + 4 + 8 + 16 + 32 + 64 + 64 + 66);
  ASSERT_TRUE(ads->IsInterReady());
  net->ForceLoadOutcome(LocalAdNetwork::LoadOutcome::NetworkError);
  interFailures.clear();
  ads->ShowFull("x", [] {});
  net->Skip();  // the close loads the next one, which fails
  RunUntilTime(engine::Time::realtimeSinceStartup() + 5);
  // The close brings one failure and the 2 s retry another. The following wait is 4 s, so a third
  // would come at 6 s, outside the 5 s window.
  ASSERT_EQ(interFailures.size(), 2u);
  EXPECT_NEAR(interFailures[1] - interFailures[0], 2, 0.15f);
}

TEST_F(AdManagerTest, RemoveAdsHidesTheBannerAndEndsForcedAdsButNotRewarded) {
  EventLog events;
  Start();
  ads->ShowBanner();
  eng->RunFrames(1);
  ASSERT_TRUE(net->VisibleBanner());
  ads->RemoveAds();
  // No frame has run since RemoveAds(), so the banner must go inside that call.
  EXPECT_FALSE(net->VisibleBanner()) << "gone at once";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsRemovedAds", 0), 1);
  RunUntilTime(30);
  int answered = 0;
  ads->ShowFull("replay_stage", [&] { ++answered; });
  EXPECT_FALSE(net->Showing());
  eng->RunFrames(1);
  EXPECT_EQ(answered, 1);
  // Here even the call event is missing, unlike a refusal by the interval: the request ends
  // earlier, yet the caller is still answered a frame later.
  EXPECT_EQ(events.Count("CallShowAds:interstitial"), 0u);

  // Next start: no banner, no interstitial request, no app-open; rewarded still works.
  events.lines.clear();
  Start();
  // With ads removed the start-up phase counts as done at once, with no ad shown and no wait.
  EXPECT_TRUE(ads->IsAOAShowed());
  EXPECT_FALSE(ads->IsInterReady());
  ads->ShowBanner();
  eng->RunFrames(3);
  EXPECT_FALSE(net->VisibleBanner());
  EXPECT_EQ(events.Count("ShowAdsSucess:aoa"), 0u);
  ads->ShowRewardedVideo("skip_stage_2", [](bool) {});
  EXPECT_TRUE(ShowingFormat(AdFormat::Rewarded));
}

// Each of the four rounds shows one interstitial and one rewarded ad watched to its reward, so
// counters without a limit would read 4. An interstitial counts even when it is skipped.
TEST_F(AdManagerTest, StoredCountersStopAtThree) {
  // No interval, so the interstitials can follow each other directly.
  Start([](AdManager& m) { m.RemoteSettings.TimeBetweenShowFull = 0; });
  for (int i = 0; i < 4; ++i) {
    ads->ShowFull("x", [] {});
    ASSERT_TRUE(net->Skip()) << i;
    eng->RunFrames(2);
    ads->ShowRewardedVideo("y", [](bool) {});
    ASSERT_TRUE(net->Watch()) << i;
    eng->RunFrames(2);
    ads->ShowRewardedVideo("y", [](bool) {});
    ASSERT_TRUE(net->Skip()) << "unpaid: not counted";
    eng->RunFrames(2);
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NumInterShowed", -1), 3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NumRewardShowed", -1), 3);
}

// Without a key the network is never initialised, but game code waiting on a callback must not
// hang. The rewarded caller gets false inside the call, the full-screen caller its answer one
// frame later.
TEST_F(AdManagerTest, WithoutAKeyNoAdShowsAndCallersStillHearBack) {
  Start([](AdManager& m) { m.AndroidConfigs.Applovin.SdkKey.clear(); });
  eng->RunFrames(5);
  EXPECT_FALSE(ads->IsAdsInited());
  EXPECT_FALSE(net->IsInitialized());
  // Also takes the run past the 10 s start-up wait, which the last check relies on.
  RunUntilTime(30);
  int full = 0;
  ads->ShowFull("replay_stage", [&] { ++full; });
  std::vector<bool> rewarded;
  ads->ShowRewardedVideo("revive_1", [&](bool ok) { rewarded.push_back(ok); });
  EXPECT_EQ(rewarded, std::vector<bool>{false});
  EXPECT_EQ(full, 0);
  eng->RunFrames(1);
  EXPECT_EQ(full, 1);
  EXPECT_TRUE(ads->IsAOAShowed()) << "the start-up wait timed out";
}

TEST_F(AdManagerTest, EventsCarryTypeAndPlacement) {
  EventLog events;
  Start();
  EXPECT_EQ(events.Count("Initilized"), 1u);
  EXPECT_EQ(events.Count("CallShowAds:aoa:first_open:1"), 1u);
  EXPECT_EQ(events.Count("ShowAdsSucess:aoa:first_open"), 1u);
  EXPECT_EQ(events.Count("Revenue:APPOPEN:first_open"), 1u);
  // Drops the start-up lines so that the list below can be compared as a whole.
  events.lines.clear();

  RunUntilTime(25);
  ads->ShowFull("replay_stage", [] {});
  // Lets the display events arrive before the click; the comparison below depends on their order.
  eng->RunFrames(1);
  net->Click();
  net->Skip();
  eng->RunFrames(2);
  ads->ShowRewardedVideo("get_skin_3", [](bool) {});
  eng->RunFrames(1);
  net->Click();
  net->Watch();
  eng->RunFrames(2);
  ads->ShowBanner();
  eng->RunFrames(1);
  // Compares the full list, so a missing, extra or reordered event fails. The banner's revenue
  // line ends in a bare colon because a banner carries no placement.
  EXPECT_EQ(events.lines, (std::vector<std::string>{
                              "CallShowAds:interstitial:replay_stage:1", "InterShowed",
                              "ShowAdsSucess:interstitial:replay_stage", "Revenue:INTER:replay_stage",
                              "ClickAds:interstitial:replay_stage", "CallShowAds:rewarded:get_skin_3:1", "VideoShowed",
                              "ShowAdsSucess:rewarded:get_skin_3", "Revenue:REWARDED:get_skin_3",
                              "ClickAds:rewarded:get_skin_3", "Revenue:BANNER:"}));
}

// A display failure has no close event to wait for, so the answer must come from the failure
// itself, and just once.
TEST_F(AdManagerTest, InterstitialThatFailsToDisplayStillAnswers) {
  Start();
  RunUntilTime(25);
  net->ForceDisplayFailure(true);
  engine::LogCapture log;
  int answered = 0;
  ads->ShowFull("ad_break", [&] { ++answered; });
  eng->RunFrames(3);
  EXPECT_EQ(answered, 1);
  EXPECT_TRUE(log.Contains("could not be displayed", engine::LogLevel::Error));
}

// The click cap is checked when a format is first requested, not when a closed ad is replaced.
// After three clicks CanRequestFull() is false, and yet a new interstitial is ready.
TEST_F(AdManagerTest, InterstitialClickCapOnlyGatesTheFirstRequest) {
  Start([](AdManager& m) { m.RemoteSettings.TimeBetweenShowFull = 0; });
  for (int i = 0; i < 3; ++i) {
    ads->ShowFull("x", [] {});
    ASSERT_TRUE(net->Click());
    net->Skip();
    eng->RunFrames(2);
  }
  EXPECT_FALSE(ads->CanRequestFull());
  EXPECT_TRUE(ads->IsInterReady()) << "reloads after a close ignore the cap";
  // With caps of 0 even the first requests are held back, so neither format has an ad after the
  // start.
  Start([](AdManager& m) { m.RemoteSettings.MaxClickFull = 0; m.RemoteSettings.MaxClickVideo = 0; });
  eng->RunFrames(3);
  EXPECT_FALSE(ads->IsInterReady());
  EXPECT_FALSE(ads->IsRewardedReady());
  // A rewarded request loads one anyway; the next request shows it and is answered.
  std::vector<bool> answers;
  // Nothing is loaded, so this caller gets false, but the call sets off a load that ignores the
  // cap.
  ads->ShowRewardedVideo("a", [&](bool ok) { answers.push_back(ok); });
  // Gives that load time to finish, so that the second call finds an ad to show.
  eng->RunFrames(2);
  ads->ShowRewardedVideo("b", [&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(net->Watch());
  eng->RunFrames(3);
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace API::Ads

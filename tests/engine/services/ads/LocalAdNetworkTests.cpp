// The local ad network: initialisation, seeded load outcomes, full-screen ads with their
// countdown and reward, banners, and the shipped settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "tests/engine/services/ads/QuickAdSettings.h"

namespace engine {
namespace {

struct PauseProbe : Component {
  std::vector<bool> pauses;
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// Records every callback of one format as "Event:unit[:detail]".
struct Recorder {
  std::vector<std::string> seen;
  Object owner;
  explicit Recorder(AdService& service, AdFormat format) {
    AdCallbacks& c = service.Callbacks(format);
    c.OnAdLoaded.Add(&owner, [this](const std::string& u, const AdInfo&) { seen.push_back("Loaded:" + u); });
    c.OnAdLoadFailed.Add(&owner, [this](const std::string& u, const AdErrorInfo& e) {
      seen.push_back(Str("LoadFailed:", u, ":", AdErrorCodeName(e.Code)));
    });
    c.OnAdDisplayed.Add(&owner, [this](const std::string& u, const AdInfo& i) { seen.push_back("Displayed:" + u + ":" + i.Placement); });
    c.OnAdDisplayFailed.Add(&owner, [this](const std::string& u, const AdErrorInfo& e, const AdInfo&) {
      seen.push_back(Str("DisplayFailed:", u, ":", AdErrorCodeName(e.Code)));
    });
    c.OnAdClicked.Add(&owner, [this](const std::string& u, const AdInfo&) { seen.push_back("Clicked:" + u); });
    c.OnAdHidden.Add(&owner, [this](const std::string& u, const AdInfo&) { seen.push_back("Hidden:" + u); });
    c.OnAdReceivedReward.Add(&owner, [this](const std::string& u, const AdReward&, const AdInfo&) { seen.push_back("Reward:" + u); });
    c.OnAdRevenuePaid.Add(&owner, [this](const std::string& u, const AdInfo& i) {
      seen.push_back(Str("Revenue:", u, ":", i.AdFormat));
    });
  }
};

struct LocalAdNetworkTest : ::testing::Test {
  std::unique_ptr<Engine> eng;
  LocalAdNetwork* net = nullptr;
  void Start(const LocalAdNetworkSettings& settings = bptest::QuickAdSettings(), bool init = true) {
    Log::SetConsoleEnabled(false);
    eng.reset();  // one engine at a time
    EngineConfig cfg;
    cfg.fixedFrameTime = 0.1;
    eng = std::make_unique<Engine>(cfg);
    net = static_cast<LocalAdNetwork*>(eng->AddSystem(std::make_unique<LocalAdNetwork>(settings), engine::SystemOrder::Ads));
    if (init) {
      net->SetSdkKey("key");
      net->Initialize();
      eng->RunFrames(1);
      ASSERT_TRUE(net->IsInitialized());
    }
  }
};

TEST_F(LocalAdNetworkTest, InitialisesOnceAfterItsDelayAndNeedsAKey) {
  LocalAdNetworkSettings s = bptest::QuickAdSettings();
  s.initDelay = 0.5f;
  Start(s, false);
  EXPECT_EQ(AdService::Get(), net);  // the installed network is the service
  int raised = 0;
  net->OnSdkInitialized.Add([&] { ++raised; });

  LogCapture log;
  net->Initialize();  // no key yet
  eng->RunFrames(10);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(log.Contains("SetSdkKey", LogLevel::Error));

  net->SetSdkKey("key");
  net->Initialize();
  net->Initialize();
  EXPECT_EQ(raised, 0) << "never from inside the call";
  eng->RunFrames(3);
  EXPECT_FALSE(net->IsInitialized());
  eng->RunFrames(5);
  EXPECT_TRUE(net->IsInitialized());
  EXPECT_EQ(raised, 1);
}

TEST_F(LocalAdNetworkTest, LoadOutcomes) {
  struct Case {
    LocalAdNetwork::LoadOutcome forced;
    bool initialised;
    std::string unit;
    std::string expected;
    bool ready;
  };
  using O = LocalAdNetwork::LoadOutcome;
  const Case cases[] = {
      {O::Fill, true, "inter", "Loaded:inter", true},
      {O::NoFill, true, "inter", "LoadFailed:inter:NoFill", false},
      {O::NetworkError, true, "inter", "LoadFailed:inter:NetworkError", false},
      {O::Fill, false, "inter", "LoadFailed:inter:NotInitialized", false},
      {O::Fill, true, "", "LoadFailed::InvalidAdUnit", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Start(bptest::QuickAdSettings(), c.initialised);
    Recorder rec(*net, AdFormat::Interstitial);
    net->ForceLoadOutcome(c.forced);
    net->LoadAd(AdFormat::Interstitial, c.unit);
    net->LoadAd(AdFormat::Interstitial, c.unit);  // a second request while loading adds nothing
    eng->RunFrames(3);
    EXPECT_EQ(rec.seen, std::vector<std::string>(c.unit.empty() || !c.initialised ? 2 : 1, c.expected));
    EXPECT_EQ(net->IsAdReady(AdFormat::Interstitial, c.unit), c.ready);
    // Another format's unit of the same name is not loaded by it.
    EXPECT_FALSE(net->IsAdReady(AdFormat::Rewarded, c.unit));
  }
}

TEST_F(LocalAdNetworkTest, RatesAreSeededSoRunsRepeat) {
  auto run = [&](int seed) {
    LocalAdNetworkSettings s = bptest::QuickAdSettings();
    s.seed = seed;
    s.failureRate = 0.2f;
    s.fillRate = 0.5f;
    Start(s);
    Recorder rec(*net, AdFormat::Rewarded);
    for (int i = 0; i < 40; ++i) {
      // Used up by a show (immediately skipped) so that the next load draws again.
      if (net->IsAdReady(AdFormat::Rewarded, "rv")) {
        net->ShowAd(AdFormat::Rewarded, "rv", "p");
        net->Skip();
      }
      net->LoadAd(AdFormat::Rewarded, "rv");
      eng->RunFrames(1);
    }
    std::string outcomes;
    for (const std::string& s2 : rec.seen) {
      if (s2.starts_with("Loaded")) outcomes += 'F';
      if (s2.ends_with("NoFill")) outcomes += 'n';
      if (s2.ends_with("NetworkError")) outcomes += 'e';
    }
    return outcomes;
  };
  const std::string first = run(11);
  EXPECT_EQ(first, run(11));
  EXPECT_NE(first, run(12));
  ASSERT_GE(first.size(), 30u);
  // Every kind shows up at these rates.
  for (char kind : {'F', 'n', 'e'}) EXPECT_NE(first.find(kind), std::string::npos) << first;
}

TEST_F(LocalAdNetworkTest, InterstitialShowsClosesAfterCountdownAndPausesTheApp) {
  Start();
  auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
  Recorder rec(*net, AdFormat::Interstitial);
  net->LoadAd(AdFormat::Interstitial, "inter");
  eng->RunFrames(1);
  rec.seen.clear();

  net->ShowAd(AdFormat::Interstitial, "inter", "replay_stage");
  EXPECT_TRUE(rec.seen.empty()) << "callbacks come in the next frame";
  EXPECT_FALSE(net->IsAdReady(AdFormat::Interstitial, "inter")) << "a shown ad is used up";
  ASSERT_NE(net->Showing(), nullptr);
  EXPECT_EQ(net->Showing()->info.Placement, "replay_stage");
  eng->RunFrames(1);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"Displayed:inter:replay_stage", "Revenue:inter:INTER"}));
  EXPECT_EQ(probe->pauses, std::vector<bool>{true});

  EXPECT_FALSE(net->Close()) << "closeDelay 1 s not over";
  EXPECT_GT(net->CloseCountdown(), 0.5f);
  EXPECT_TRUE(net->Click());
  eng->RunFrames(10);
  EXPECT_FLOAT_EQ(net->CloseCountdown(), 0);
  EXPECT_TRUE(net->Close());
  EXPECT_EQ(net->Showing(), nullptr);
  EXPECT_FALSE(net->Close());
  eng->RunFrames(1);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"Displayed:inter:replay_stage", "Revenue:inter:INTER", "Clicked:inter",
                                                "Hidden:inter"}));
  EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
}

TEST_F(LocalAdNetworkTest, RewardedPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* name;
    int framesOnScreen;
    enum { Close, Skip, Watch } end;
    bool paid;
  };
  const Case cases[] = {
      {"closed after watching 2 s", 25, Case::Close, true},
      {"closed as soon as the button shows", 11, Case::Close, false},
      {"skipped at once", 0, Case::Skip, false},
      {"watch hook", 0, Case::Watch, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Recorder rec(*net, AdFormat::Rewarded);
    net->LoadAd(AdFormat::Rewarded, "rv");
    eng->RunFrames(1);
    net->ShowAd(AdFormat::Rewarded, "rv", "revive");
    eng->RunFrames(1 + c.framesOnScreen);
    bool ended = c.end == Case::Close ? net->Close() : c.end == Case::Skip ? net->Skip() : net->Watch();
    ASSERT_TRUE(ended);
    eng->RunFrames(1);
    std::vector<std::string> expected = {"Loaded:rv", "Displayed:rv:revive", "Revenue:rv:REWARDED"};
    if (c.paid) expected.push_back("Reward:rv");
    expected.push_back("Hidden:rv");
    EXPECT_EQ(rec.seen, expected);
  }
}

TEST_F(LocalAdNetworkTest, ShowsThatCannotDisplay) {
  Start();
  Recorder rec(*net, AdFormat::AppOpen);
  net->ShowAd(AdFormat::AppOpen, "aoa", "first_open");  // nothing loaded
  net->LoadAd(AdFormat::AppOpen, "aoa");
  net->LoadAd(AdFormat::Interstitial, "inter");
  eng->RunFrames(1);
  net->ShowAd(AdFormat::Interstitial, "inter", "x");
  net->ShowAd(AdFormat::AppOpen, "aoa", "app_unpause");  // another ad is on screen
  EXPECT_TRUE(net->IsAdReady(AdFormat::AppOpen, "aoa")) << "a refused show keeps the ad";
  net->Skip();
  net->ForceDisplayFailure(true);
  net->ShowAd(AdFormat::AppOpen, "aoa", "app_unpause");
  EXPECT_EQ(net->Showing(), nullptr);
  eng->RunFrames(1);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"DisplayFailed:aoa:FullscreenAdNotReady", "Loaded:aoa",
                                                "DisplayFailed:aoa:FullscreenAdAlreadyShowing",
                                                "DisplayFailed:aoa:Unspecified"}));
}

TEST_F(LocalAdNetworkTest, BannerStripShowsHidesPaysAndClicks) {
  Start();
  Recorder rec(*net, AdFormat::Banner);
  net->CreateBanner("banner", BannerPosition::BottomCenter);
  net->SetBannerBackgroundColor("banner", Color(1, 1, 1, 0));
  eng->RunFrames(2);
  EXPECT_EQ(rec.seen, std::vector<std::string>{"Loaded:banner"});
  EXPECT_FALSE(net->VisibleBanner()) << "created banners stay hidden until shown";
  EXPECT_FALSE(net->ClickBanner("banner"));

  net->ShowBanner("banner");
  eng->RunFrames(3);
  auto view = net->VisibleBanner();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->position, BannerPosition::BottomCenter);
  EXPECT_FLOAT_EQ(view->background.a, 0);
  EXPECT_TRUE(net->ClickBanner("banner"));
  net->HideBanner("banner");
  net->ShowBanner("banner");  // the same impression: no second revenue
  eng->RunFrames(2);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"Loaded:banner", "Revenue:banner:BANNER", "Clicked:banner"}));
  net->HideBanner("banner");
  EXPECT_FALSE(net->VisibleBanner());
}

TEST_F(LocalAdNetworkTest, BannerRefreshesWhileShown) {
  LocalAdNetworkSettings s = bptest::QuickAdSettings();
  s.bannerRefresh = 1;
  Start(s);
  Recorder rec(*net, AdFormat::Banner);
  net->CreateBanner("banner", BannerPosition::TopCenter);
  net->ShowBanner("banner");
  eng->RunFrames(25);
  EXPECT_EQ(std::count(rec.seen.begin(), rec.seen.end(), "Revenue:banner:BANNER"), 3);
}

TEST_F(LocalAdNetworkTest, AnotherAppsKeyFailsEveryLoad) {
  LocalAdNetworkSettings s = bptest::QuickAdSettings();
  s.sdkKey = "right";
  Start(s, false);
  LogCapture log;
  net->SetSdkKey("wrong");
  net->Initialize();
  eng->RunFrames(1);
  EXPECT_TRUE(net->IsInitialized());
  EXPECT_TRUE(log.Contains("not this app's key", LogLevel::Error));
  Recorder rec(*net, AdFormat::Interstitial);
  net->LoadAd(AdFormat::Interstitial, "inter");
  eng->RunFrames(1);
  EXPECT_EQ(rec.seen, std::vector<std::string>{"LoadFailed:inter:InvalidConfiguration"});
}

TEST(LocalAdNetworkSettingsFile, ShippedSettingsLoad) {
  Log::SetConsoleEnabled(false);
  Engine eng;
  LogCapture log;
  // Added on first use, with the settings of Ads/LocalAdNetwork.
  AdService* service = AdService::Get();
  ASSERT_NE(service, nullptr);
  auto* net = eng.GetSystem<LocalAdNetwork>();
  ASSERT_EQ(service, net);
  EXPECT_FALSE(log.Contains("LocalAdNetwork", LogLevel::Warning));
  const LocalAdNetworkSettings& s = net->Settings();
  EXPECT_EQ(s.sdkKey.size(), 86u);
  EXPECT_FALSE(s.creatives.empty());
  EXPECT_GT(s.fillRate, 0.5f);
  EXPECT_GT(s.closeDelay, 0);
  EXPECT_GT(s.rewardedDuration, s.closeDelay);
  EXPECT_EQ(service->CountryCode(), "US");
}

}  // namespace
}  // namespace engine

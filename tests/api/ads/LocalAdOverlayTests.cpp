// The house-ad overlay follows the local network and its buttons act on it.
#include <gtest/gtest.h>

#include <memory>

#include "api/ads/LocalAdOverlay.h"
#include "engine/core/Core.h"
#include "engine/services/ads/LocalAdNetwork.h"
#include "engine/ui/Button.h"

namespace API::Ads {
namespace {

using engine::AdFormat;

// The fixture runs an engine with a local ad network whose timings are fixed, so the tests can
// count frames instead of waiting. The overlay and the network are borrowed pointers into that
// engine, usable while eng lives.
struct LocalAdOverlayTest : ::testing::Test {
  std::unique_ptr<engine::Engine> eng;
  engine::LocalAdNetwork* net = nullptr;
  LocalAdOverlay* overlay = nullptr;
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    engine::EngineConfig cfg;
    // Each frame moves the clock by 0.1 s, so the 1 s closeDelay takes about ten frames and the 2
    // s rewardedDuration about twenty.
    cfg.fixedFrameTime = 0.1;
    eng = std::make_unique<engine::Engine>(cfg);
    engine::LocalAdNetworkSettings s;
    // With no delays, no failures and a full fill rate, one frame after LoadAd is enough for the
    // ad to be ready to show.
    s.initDelay = s.loadDelay = 0;
    s.failureRate = 0;
    s.fillRate = 1;
    s.closeDelay = 1;
    s.rewardedDuration = 2;
    s.creatives.push_back({"Canyon Run", "Ride the red rocks", engine::Color(0.8f, 0.3f, 0.2f, 1)});
    net = static_cast<engine::LocalAdNetwork*>(eng->AddSystem(std::make_unique<engine::LocalAdNetwork>(s), engine::SystemOrder::Ads));
    net->SetSdkKey("k");
    net->Initialize();
    overlay = LocalAdOverlay::Ensure();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(LocalAdOverlay::Ensure(), overlay) << "one overlay";
    eng->RunFrames(1);
  }
  void Press(const char* path) {
    // The path is looked up from the overlay's own transform. A failed ASSERT here leaves Press
    // but not the calling test, which then carries on to its own checks.
    engine::Transform* t = overlay->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    t->gameObject()->GetComponent<engine::Button>()->Press();
  }
};

TEST_F(LocalAdOverlayTest, FullscreenAdShowsItsCountdownThenACloseButton) {
  EXPECT_FALSE(overlay->FullscreenShown());
  net->LoadAd(AdFormat::Interstitial, "inter");
  eng->RunFrames(1);
  net->ShowAd(AdFormat::Interstitial, "inter", "replay_stage");
  eng->RunFrames(1);
  EXPECT_TRUE(overlay->FullscreenShown());
  EXPECT_FALSE(overlay->CloseButtonShown());
  EXPECT_EQ(overlay->CountdownText(), "Close in 1 s");
  bool clicked = false;
  net->Callbacks(AdFormat::Interstitial).OnAdClicked.Add([&](const std::string&, const engine::AdInfo&) { clicked = true; });
  Press("Fullscreen/Offer");
  // Eleven frames make 1.1 s, just past the 1 s closeDelay, so the countdown has given way to the
  // close button.
  eng->RunFrames(11);
  EXPECT_TRUE(clicked);
  ASSERT_TRUE(overlay->CloseButtonShown());
  Press("Fullscreen/Close");
  eng->RunFrames(1);
  EXPECT_EQ(net->Showing(), nullptr);
  EXPECT_FALSE(overlay->FullscreenShown());
}

TEST_F(LocalAdOverlayTest, RewardedAdSaysWhenTheRewardIsEarned) {
  net->LoadAd(AdFormat::Rewarded, "rv");
  eng->RunFrames(1);
  net->ShowAd(AdFormat::Rewarded, "rv", "revive");
  // At most 0.2 s of the 2 s has passed and the text still reads 2, so a started second counts as
  // a whole one.
  eng->RunFrames(2);
  EXPECT_EQ(overlay->CountdownText(), "Reward in 2 s");
  // With the two frames before, 22 frames make 2.2 s, which is past the 2 s duration.
  eng->RunFrames(20);
  EXPECT_EQ(overlay->CountdownText(), "Reward earned");
}

TEST_F(LocalAdOverlayTest, BannerStripFollowsTheBanner) {
  net->CreateBanner("banner", engine::BannerPosition::BottomCenter);
  eng->RunFrames(1);
  // Creating a banner does not show it; the strip waits for ShowBanner.
  EXPECT_FALSE(overlay->BannerShown());
  net->ShowBanner("banner");
  eng->RunFrames(1);
  EXPECT_TRUE(overlay->BannerShown());
  bool clicked = false;
  net->Callbacks(AdFormat::Banner).OnAdClicked.Add([&](const std::string&, const engine::AdInfo&) { clicked = true; });
  Press("Banner");
  eng->RunFrames(1);
  EXPECT_TRUE(clicked);
  net->HideBanner("banner");
  eng->RunFrames(1);
  EXPECT_FALSE(overlay->BannerShown());
}

TEST_F(LocalAdOverlayTest, AFullscreenAdCoversTheBannerWhichNeitherShowsNorClicks) {
  net->CreateBanner("banner", engine::BannerPosition::BottomCenter);
  net->ShowBanner("banner");
  net->LoadAd(AdFormat::Interstitial, "inter");
  eng->RunFrames(1);
  ASSERT_TRUE(overlay->BannerShown());
  int clicks = 0;
  net->Callbacks(AdFormat::Banner).OnAdClicked.Add([&](const std::string&, const engine::AdInfo&) { ++clicks; });
  net->ShowAd(AdFormat::Interstitial, "inter", "replay_stage");
  eng->RunFrames(1);
  ASSERT_TRUE(overlay->FullscreenShown());
  EXPECT_FALSE(overlay->BannerShown());
  EXPECT_FALSE(net->VisibleBanner().has_value());
  EXPECT_FALSE(net->ClickBanner("banner"));
  // The extra frame gives a wrongly accepted click time to reach its callback before the count is
  // read.
  eng->RunFrames(1);
  EXPECT_EQ(clicks, 0);
  // Closed, the banner is back and clicks again.
  eng->RunFrames(11);
  // The 13 frames since ShowAd make 1.3 s, so closeDelay has run out and Close is accepted.
  ASSERT_TRUE(net->Close());
  eng->RunFrames(1);
  EXPECT_TRUE(overlay->BannerShown());
  EXPECT_TRUE(net->ClickBanner("banner"));
  eng->RunFrames(1);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace API::Ads

// Coins flying into the coin bar, on real time: one icon per coin, each landing after its
// own flight time, a bounce of the bar's icon per landing, and the icons back in the pool.
// The icon template lives beside the real resources in a folder of this test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/screens/CurrencyGUIB.h"
#include "game/screens/HudReadouts.h"
#include "orvextension/PoolObjects.h"
#include "orvextension/gui/GetPointBar.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace game::screens_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJumpIcon = R"({
  "root": {"name": "JumpIcon", "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [48, 48]}},
    {"type": "Image", "fields": {"color": "#F5C242", "raycastTarget": false}},
    {"type": "JumpIcon", "fields": {"iconImage": {"path": "", "type": "Image"}}}]}
})";

class CoinFlight : public PlayScreens {
 protected:
  void SetUp() override {
    original = engine::Resources::Root();
    root = fs::path(::testing::TempDir()) / ("coin_flight-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Prefabs");
    for (const auto& entry : fs::directory_iterator(original))
      if (entry.path().filename() != "Prefabs") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    // Not the icon's own file: written through a link, the test's icon would replace the shipped one.
    for (const auto& entry : fs::directory_iterator(fs::path(original) / "Prefabs"))
      if (entry.path().filename() != "JumpIcon.json")
        fs::create_symlink(entry.path(), root / "Prefabs" / entry.path().filename());
    std::ofstream(root / "Prefabs" / "JumpIcon.json") << kJumpIcon;
    engine::Resources::SetRoot(root.string());
    PlayScreens::SetUp();
  }
  void TearDown() override {
    PlayScreens::TearDown();
    engine::Resources::SetRoot(original);
    fs::remove_all(root);
  }

  std::string original;
  fs::path root;
};

TEST_F(CoinFlight, ThreeCoinsLandOneByOneAndBounceTheBarIcon) {
  auto* currency = Open<CurrencyGUIB>();
  ASSERT_NE(currency, nullptr) << Problems();
  auto* bar = currency->transform()->Find("CoinBar")->gameObject()->GetComponent<OrvExtension::UI::GetPointBar>();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->IconTemplate(), nullptr) << Problems();
  engine::Transform* icon = bar->destination->transform();

  std::vector<float> landed;
  int finished = 0;
  const float start = engine::Time::unscaledTime();
  engine::Time::SetTimeScale(0);  // the flight runs on real time
  bar->Get(3, currency->transform()->Find("CoinStart")->position(),
           [&] { landed.push_back(engine::Time::unscaledTime() - start); },
           [&] {
             ++finished;
             EXPECT_EQ(landed.size(), 3u) << "finish before every coin landed";
           });
  int bounces = 0;
  bool up = false;
  for (int i = 0; i < 120; ++i) {  // 2 s
    eng->RunFrames(1);
    const bool nowUp = icon->localScale().x > 1.2f;
    if (nowUp && !up) ++bounces;
    up = nowUp;
  }
  ASSERT_EQ(landed.size(), 3u);
  EXPECT_NEAR(landed[0], 1.0f, 0.05f);
  EXPECT_NEAR(landed[1], 1.15f, 0.05f);
  EXPECT_NEAR(landed[2], 1.3f, 0.05f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(bounces, 3);
  EXPECT_FLOAT_EQ(icon->localScale().x, 1.0f);
  EXPECT_EQ(OrvExtension::PoolObjects::Ins()->WaitingCount("JumpIcon"), 3u);

  // None to fly: the finish still comes, on the next frame.
  bar->Get(0, icon->position(), nullptr, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  eng->RunFrames(1);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(OrvExtension::PoolObjects::Ins()->WaitingCount("JumpIcon"), 3u);
}

TEST_F(CoinFlight, GettingCoinsAddsThemAtOnceAndFliesTheIcons) {
  DataManagerB::SetCoin(10);
  auto* currency = Open<CurrencyGUIB>();
  ASSERT_NE(currency, nullptr);
  DataManagerB::GetCoin(100, 4);
  EXPECT_EQ(currency->transform()->Find("CoinBar/Value")->gameObject()->GetComponent<engine::Text>()->text(), "110");
  eng->RunFrames(2);
  engine::Transform* bar = currency->transform()->Find("CoinBar");
  int flying = 0;
  for (int i = 0; i < bar->childCount(); ++i)
    if (bar->GetChild(i)->gameObject()->GetComponent<OrvExtension::UI::JumpIcon>()) ++flying;
  EXPECT_EQ(flying, 4);
  eng->RunFrames(120);
  EXPECT_EQ(OrvExtension::PoolObjects::Ins()->WaitingCount("JumpIcon"), 4u);
}

}  // namespace
}  // namespace game::screens_test

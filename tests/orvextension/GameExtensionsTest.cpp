// Start-up routine, first session of the day, the rating prompt and the store page.
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Core.h"
#include "engine/render/Screen.h"
#include "engine/services/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "orvextension/GameExtensions.h"
#include "orvextension/PlayerDatas.h"
#include "orvextension/UiService.h"
#include "tests/engine/storage/StorageTestSupport.h"

using namespace OrvExtension;
using engine::DateTime;

namespace {
struct CountingRateScreens : IUiService::Null {
  explicit CountingRateScreens(int& count) : count(count) {}
  void OpenRateScreen() override { ++count; }
  int& count;
};

struct GameExtensionsTest : ::testing::Test {
  std::filesystem::path file;
  engine::SettingsStore store;
  int opened = 0;
  void SetUp() override {
    file = engine::test::FreshTestPath("orv-gameext", ".db");
    ASSERT_TRUE(store.Open(file));
    engine::PlayerPrefs::Use(&store);
    Services<IUiService>::Provide(std::make_shared<CountingRateScreens>(opened));
  }
  void TearDown() override {
    Services<IUiService>::Reset();
    engine::PlayerPrefs::Use(nullptr);
    store.Close();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  }
};

// Records what the start-up routine had done by the time of its own Awake and OnEnable.
struct FirstSceneProbe : engine::Component {
  int dayLoginAtAwake = -1, dayLoginAtEnable = -1;
  void Awake() override { dayLoginAtAwake = PlayerDatas::DayLogin(); }
  void OnEnable() override { dayLoginAtEnable = PlayerDatas::DayLogin(); }
};
}  // namespace

TEST_F(GameExtensionsTest, DayLoginCountsCalendarDaysNotStarts) {
  struct Start {
    DateTime now;
    bool first;
    int days;
  };
  const Start starts[] = {
      {DateTime(2026, 3, 1, 10, 0, 0), true, 1},   // the first start ever is day 1
      {DateTime(2026, 3, 1, 23, 59, 0), false, 1},  // same day
      {DateTime(2026, 3, 2, 0, 1, 0), true, 2},     // just past midnight
      {DateTime(2026, 3, 1, 12, 0, 0), false, 2},   // clock set back: no new day, no error
      {DateTime(2026, 3, 1, 13, 0, 0), false, 2},   // later on that set-back day
      {DateTime(2026, 3, 5, 8, 0, 0), true, 3},
      {DateTime(2027, 1, 1, 8, 0, 0), true, 4},     // month and year roll over
  };
  for (const Start& s : starts) {
    GameExtensions::CheckFirstSession(s.now);
    EXPECT_EQ(GameExtensions::IsFirstSessionInDay, s.first) << s.now.ToString();
    EXPECT_EQ(PlayerDatas::DayLogin(), s.days) << s.now.ToString();
    EXPECT_EQ(PlayerDatas::LastTimeLogin(), s.now);  // written on every start
  }
}

// A damaged stored stamp (here one past year 9999, which would hold every later day back)
// reads as never: the start counts a new day and stores its own time in its place.
TEST_F(GameExtensionsTest, ADamagedLastLoginCountsANewDayAndIsReplaced) {
  PlayerDatas::SetDayLogin(4);
  store.SetString("last_time_login", "{\"value\":4611686018427387903}");
  const DateTime now(2026, 12, 26, 18, 0, 0, engine::DateTimeKind::Local);
  GameExtensions::CheckFirstSession(now);
  EXPECT_TRUE(GameExtensions::IsFirstSessionInDay);
  EXPECT_EQ(PlayerDatas::DayLogin(), 5);
  EXPECT_EQ(PlayerDatas::LastTimeLogin(), now);
  GameExtensions::CheckFirstSession(now.AddSeconds(60));
  EXPECT_FALSE(GameExtensions::IsFirstSessionInDay) << "the stamp stored in its place holds";
}

// Counters stored at the largest int stay there instead of wrapping to a negative count.
TEST_F(GameExtensionsTest, CountersAtTheLargestValueSaturate) {
  const int max = std::numeric_limits<int>::max();
  PlayerDatas::SetDayLogin(max);
  PlayerDatas::SetRateCount(max);
  GameExtensions::CheckFirstSession(DateTime(2026, 3, 1, 10, 0, 0));
  EXPECT_TRUE(GameExtensions::IsFirstSessionInDay);
  EXPECT_EQ(PlayerDatas::DayLogin(), max);
  GameExtensions::RateApp();
  EXPECT_EQ(PlayerDatas::RateCount(), max);
}

TEST_F(GameExtensionsTest, RateScreenOpensAtTheFirstAndFifthCallOnly) {
  std::vector<int> openedAt;
  for (int call = 1; call <= 7; ++call) {
    int before = opened;
    GameExtensions::RateApp();
    if (opened != before) openedAt.push_back(call);
  }
  EXPECT_EQ(openedAt, (std::vector<int>{1, 5}));
  EXPECT_EQ(PlayerDatas::RateCount(), 7);
}

TEST_F(GameExtensionsTest, RateScreenNeverOpensOnceTheStorePageWasOpened) {
  GameExtensions::OpenGoogleStore();
  EXPECT_TRUE(PlayerDatas::IsRatedApp());
  GameExtensions::RateApp();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(PlayerDatas::RateCount(), 1);  // still counted
}

TEST_F(GameExtensionsTest, RateAppWithoutAnOpenerLogsAndCounts) {
  Services<IUiService>::Reset();
  engine::LogCapture capture;
  GameExtensions::RateApp();
  EXPECT_TRUE(capture.Contains("provide an IUiService", engine::LogLevel::Warning));
  EXPECT_EQ(PlayerDatas::RateCount(), 1);
}

TEST_F(GameExtensionsTest, StorePageIsAddressedByThePackageIdentifier) {
  std::string saved = engine::Application::identifier();
  engine::Application::SetIdentifier("org.example.ride");
  EXPECT_EQ(GameExtensions::StorePageURL(), "https://play.google.com/store/apps/details?id=org.example.ride");
  EXPECT_FALSE(engine::Application::OpenURLCommand(GameExtensions::StorePageURL()).empty());
  engine::Application::SetIdentifier("");
  engine::LogCapture capture;
  GameExtensions::OpenGoogleStore();
  EXPECT_TRUE(PlayerDatas::IsRatedApp());  // marked before opening, even when nothing opens
  EXPECT_TRUE(capture.Contains("no package identifier", engine::LogLevel::Error));
  engine::Application::SetIdentifier(saved);
}

TEST_F(GameExtensionsTest, InstalledStartRunsOnceBetweenAwakeAndOnEnableOfTheFirstScene) {
  engine::Screen::SetDisplayInfo(720, 1280, 160, 90);
  engine::Application::SetTargetFrameRate(-1);
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
  {
    engine::Engine engine;
    GameExtensions::Install(engine);
    engine::LogCapture capture;
    FirstSceneProbe* probe = nullptr;
    {
      engine::Engine::CreationBatch batch(true);
      probe = engine::GameObject::Create("Probe")->AddComponent<FirstSceneProbe>();
    }
    {
      engine::Engine::CreationBatch batch(true);  // a later scene: no second run
      engine::GameObject::Create("Later");
    }
    EXPECT_EQ(probe->dayLoginAtAwake, 0);
    EXPECT_EQ(probe->dayLoginAtEnable, 1);
    EXPECT_EQ(PlayerDatas::DayLogin(), 1);
    EXPECT_EQ(capture.Count("OrvExtension init game"), 1u);
    EXPECT_TRUE(capture.Contains("<color=#00FF00>OrvExtension init game</color>"));
    EXPECT_EQ(engine::Application::targetFrameRate(), 90);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_TRUE(engine::Application::keepScreenAwake());

    capture.Clear();
    GameExtensions::Install(engine);  // too late: refused
    EXPECT_TRUE(capture.Contains("Install came after", engine::LogLevel::Error));
  }
  engine::Screen::Reset();
  engine::Application::SetTargetFrameRate(-1);
}

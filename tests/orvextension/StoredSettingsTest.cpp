// Typed stored settings, player records and the time read-outs.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Core.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "orvextension/PlayerDatas.h"
#include "orvextension/StoredSettingsExtension.h"
#include "orvextension/TimeFormat.h"

using namespace OrvExtension;
using engine::DateTime;

namespace {
struct StoreFixture : ::testing::Test {
  std::filesystem::path file;
  engine::SettingsStore store;
  void SetUp() override {
    file = std::filesystem::temp_directory_path() /
           ("orv-settings-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::filesystem::remove(file);
    ASSERT_TRUE(store.Open(file));
    engine::PlayerPrefs::Use(&store);
  }
  void TearDown() override {
    engine::PlayerPrefs::Use(nullptr);
    store.Close();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  }
};
}  // namespace

TEST_F(StoreFixture, BoolsReadTrueOnlyForOne) {
  EXPECT_TRUE(StoredSettingsExtension::GetBool("k", true));
  EXPECT_FALSE(StoredSettingsExtension::GetBool("k", false));
  StoredSettingsExtension::SetBool("k", true);
  EXPECT_EQ(store.GetInt("k"), 1);
  store.SetInt("k", 2);
  EXPECT_FALSE(StoredSettingsExtension::GetBool("k", true));
}

TEST_F(StoreFixture, DateTimesRoundTripAndBadTextFallsBack) {
  DateTime fallback(2001, 2, 3);
  EXPECT_EQ(StoredSettingsExtension::GetDateTime("d", fallback), fallback);
  DateTime when(2026, 12, 23, 10, 30, 0);
  StoredSettingsExtension::SetDateTime("d", when);
  EXPECT_EQ(store.GetString("d"), "{\"value\":" + std::to_string(when.Ticks()) + "}");
  EXPECT_EQ(StoredSettingsExtension::GetDateTime("d", fallback), when);
  store.SetString("d", "not json");
  engine::LogCapture capture;
  EXPECT_EQ(StoredSettingsExtension::GetDateTime("d", fallback), fallback);
  EXPECT_TRUE(capture.Contains("'d'"));
}

TEST_F(StoreFixture, PlayerDatasDefaultsAndVibrateCallback) {
  EXPECT_TRUE(PlayerDatas::CanVibrate());
  EXPECT_FALSE(PlayerDatas::IsRatedApp());
  EXPECT_EQ(PlayerDatas::RateCount(), 0);
  EXPECT_EQ(PlayerDatas::DayLogin(), 0);
  EXPECT_EQ(PlayerDatas::LastTimeLogin(), DateTime());
  std::vector<bool> seen;
  auto id = PlayerDatas::OnChangeVibrateSettingCallback.Add([&](bool v) { seen.push_back(v); });
  PlayerDatas::SetCanVibrate(false);
  PlayerDatas::SetCanVibrate(true);
  PlayerDatas::OnChangeVibrateSettingCallback.Remove(id);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(store.GetInt("can_vibrate"), 1);
}

TEST(TimeFormatTest, ReadOutsAndDayComparison) {
  struct Case {
    std::string got, want;
  };
  for (const Case& c : {Case{DateTimeExtension::GetMinuteFormat(75), "01:15"},
                        Case{DateTimeExtension::GetMinuteFormat(5), "00:05"},
                        Case{DateTimeExtension::GetMinuteFormat(6000), "100:00"},
                        Case{DateTimeExtension::ToMinuteFormat(75.9f), "01:15"},
                        Case{DateTimeExtension::GetHourFormat(3725), "01:02:05"},
                        Case{DateTimeExtension::GetHourFormat(59), "00:00:59"},
                        Case{StringExtension::FillBefore("7", "ab", 3), "abab7"},
                        Case{StringExtension::FillBefore("long", "0", 2), "long"}})
    EXPECT_EQ(c.got, c.want);
  EXPECT_TRUE(DateTimeExtension::IsDayAfter(DateTime(2026, 1, 2, 0, 0, 1), DateTime(2026, 1, 1, 23, 59, 59)));
  EXPECT_FALSE(DateTimeExtension::IsDayAfter(DateTime(2026, 1, 1, 23, 0, 0), DateTime(2026, 1, 1, 1, 0, 0)));
  EXPECT_FALSE(DateTimeExtension::IsDayAfter(DateTime(2025, 12, 31), DateTime(2026, 1, 1)));
  EXPECT_TRUE(DateTimeExtension::IsDayAfter(DateTime(2026, 1, 1), DateTime()));
}

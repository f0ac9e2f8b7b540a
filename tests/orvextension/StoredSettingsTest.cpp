// Typed stored settings, player records and the time read-outs.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Core.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SettingsStore.h"
#include "orvextension/PlayerDatas.h"
#include "orvextension/StoredSettingsExtension.h"
#include "orvextension/TimeFormat.h"
#include "tests/engine/storage/StorageTestSupport.h"

using namespace OrvExtension;
using engine::DateTime;

namespace {
// Covers typed values kept as numbers or JSON text in a settings store, the player records built
// on them, and the helpers that format times and compare days. Most tests write through the typed
// interface and look at the raw store, or put raw text in the store and read it back typed, so the
// stored format is pinned down as well as the round trip. The fixture gives each test a fresh file
// and routes PlayerPrefs to it.
struct StoreFixture : ::testing::Test {
  std::filesystem::path file;
  engine::SettingsStore store;
  void SetUp() override {
    file = engine::test::FreshTestPath("orv-settings", ".db");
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
  // Any stored number other than 1 reads as false, even with a default of true: the default stands
  // in for a missing key, not for an odd value.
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
  // A local time as the game stores it at start-up (bit 63 set, so the number is negative):
  // 2026-12-26 17:35:07 UTC, read back in the zone of the moment.
  store.SetString("d", "{\"value\":-8584033003776807893}");
  EXPECT_EQ(StoredSettingsExtension::GetDateTime("d", fallback).ToUniversalTime().ToString(), "2026-12-26 17:35:07");
  // The first five have the wrong form: no JSON, text for the number, a fraction, no value field,
  // an array. The last three are whole numbers out of range. Each must give the fallback and a log
  // line naming the key.
  for (const char* bad : {"not json", "{\"value\":\"2026\"}", "{\"value\":1.5}", "{}", "[5]",
                          "{\"value\":4611686018427387903}",    // ticks past year 9999
                          "{\"value\":-1}",                     // a local time past year 9999
                          "{\"value\":18446744073709551615}"}) {  // past the 64-bit range
    SCOPED_TRACE(bad);
    store.SetString("d", bad);
    // A new capture for each text, so a message logged for an earlier one cannot satisfy this
    // check.
    engine::LogCapture capture;
    EXPECT_EQ(StoredSettingsExtension::GetDateTime("d", fallback), fallback);
    EXPECT_TRUE(capture.Contains("'d'"));
  }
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
  // The event is static and the handler writes to the local vector, so it is removed before the
  // test ends.
  PlayerDatas::OnChangeVibrateSettingCallback.Remove(id);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(store.GetInt("can_vibrate"), 1);
}

TEST(TimeFormatTest, ReadOutsAndDayComparison) {
  struct Case {
    std::string got, want;
  };
  // Minutes do not carry into hours, so 6000 s reads 100:00, and fractions are cut, so 75.9 reads
  // as 75. FillBefore adds one whole filler for each missing character: "7" is two short of 3, so
  // "ab" goes in twice and the result is longer than 3.
  for (const Case& c : {Case{DateTimeExtension::GetMinuteFormat(75), "01:15"},
                        Case{DateTimeExtension::GetMinuteFormat(5), "00:05"},
                        Case{DateTimeExtension::GetMinuteFormat(6000), "100:00"},
                        Case{DateTimeExtension::ToMinuteFormat(75.9f), "01:15"},
                        Case{DateTimeExtension::GetHourFormat(3725), "01:02:05"},
                        Case{DateTimeExtension::GetHourFormat(59), "00:00:59"},
                        Case{StringExtension::FillBefore("7", "ab", 3), "abab7"},
                        Case{StringExtension::FillBefore("long", "0", 2), "long"}})
    EXPECT_EQ(c.got, c.want);
  // Calendar dates are compared, not elapsed time. Two seconds across midnight count as a new day;
  // the next line's 22 hours within one date do not.
  EXPECT_TRUE(DateTimeExtension::IsDayAfter(DateTime(2026, 1, 2, 0, 0, 1), DateTime(2026, 1, 1, 23, 59, 59)));
  EXPECT_FALSE(DateTimeExtension::IsDayAfter(DateTime(2026, 1, 1, 23, 0, 0), DateTime(2026, 1, 1, 1, 0, 0)));
  EXPECT_FALSE(DateTimeExtension::IsDayAfter(DateTime(2025, 12, 31), DateTime(2026, 1, 1)));
  EXPECT_TRUE(DateTimeExtension::IsDayAfter(DateTime(2026, 1, 1), DateTime()));
}

namespace {
struct AdRules {
  int interval = 30;
  std::string placement = "default";
  std::vector<int> levels;
  // The keys given here are the ones in the stored JSON. A field left out would not survive a
  // round trip.
  void Reflect(engine::FieldVisitor& v) {
    v("interval", interval);
    v("placement", placement);
    v("levels", levels);
  }
  bool operator==(const AdRules&) const = default;
};

// Switches the process's time zone for one test and puts the old one back.
struct ScopedTimeZone {
  std::string saved;
  bool had;
  explicit ScopedTimeZone(const char* zone) : had(getenv("TZ") != nullptr) {
    // Copied into a string because a later setenv may invalidate the pointer getenv returned.
    if (had) saved = getenv("TZ");
    Set(zone);
  }
  static void Set(const char* zone) {
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again; without it the old zone could stay in use.
    tzset();
  }
  ~ScopedTimeZone() {
    // A zone that was not set before is removed again, since setting it to an empty text is not
    // the same as leaving it unset.
    if (had)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
};
}  // namespace

TEST_F(StoreFixture, RecordsRoundTripAndBadTextReadsTheWholeDefault) {
  AdRules fallback;
  // 45 differs from the type's own 30, so the checks can tell the caller's fallback from a freshly
  // built record.
  fallback.interval = 45;
  EXPECT_EQ(StoredSettingsExtension::GetValue("ads", fallback), fallback);
  AdRules rules{10, "stage_end", {2, 5}};
  StoredSettingsExtension::SetValue("ads", rules);
  EXPECT_EQ(StoredSettingsExtension::GetValue("ads", fallback), rules);
  // A record stored before a field existed keeps the default of that field.
  store.SetString("ads", R"({"interval": 12})");
  AdRules partial = StoredSettingsExtension::GetValue("ads", fallback);
  EXPECT_EQ(partial.interval, 12);
  EXPECT_EQ(partial.placement, "default");
  engine::LogCapture capture;
  // The second text has a usable placement beside a bad interval. The caller's whole fallback must
  // come back, not a mix of both.
  for (const char* bad : {"{not json", R"({"interval": "often", "placement": "x"})"}) {
    store.SetString("ads", bad);
    EXPECT_EQ(StoredSettingsExtension::GetValue("ads", fallback), fallback) << bad;
  }
  EXPECT_TRUE(capture.Contains("'ads'", engine::LogLevel::Warning));
  EXPECT_EQ(store.GetString("ads"), R"({"interval": "often", "placement": "x"})");  // reading never rewrites
}

TEST_F(StoreFixture, StoredLocalTimeReadsBackInTheNewTimeZone) {
  ScopedTimeZone zone("UTC0");
  DateTime local = DateTime(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc).ToLocalTime();
  ASSERT_EQ(local.Kind(), engine::DateTimeKind::Local);
  ASSERT_EQ(local.Hour(), 12);
  StoredSettingsExtension::SetDateTime("login", local);
  int64_t stored = 0;
  {
    // Reads the stored number itself, because the typed getter would already have turned it into a
    // time of the current zone.
    JsonDateTime raw;
    ASSERT_TRUE(JsonDateTime::FromJson(store.GetString("login"), raw));
    stored = raw.value;
  }
  EXPECT_NE(stored & (int64_t(1) << 63), 0);  // local times carry bit 63

  // In POSIX zone strings the number is what is added to local time to reach UTC, so JST-9 is nine
  // hours ahead: 12:00 UTC reads 21:00, and under EST5 it reads 07:00. Set saves nothing; the
  // scope object still restores the zone it found at first.
  ScopedTimeZone::Set("JST-9");
  DateTime back = StoredSettingsExtension::GetDateTime("login", DateTime());
  EXPECT_EQ(back.Kind(), engine::DateTimeKind::Local);
  EXPECT_EQ(back.Hour(), 21);
  EXPECT_EQ(back.Day(), 1);
  EXPECT_EQ(back.ToUniversalTime().Ticks(), DateTime(2026, 6, 1, 12, 0, 0).Ticks());
  ScopedTimeZone::Set("EST5");
  EXPECT_EQ(StoredSettingsExtension::GetDateTime("login", DateTime()).Hour(), 7);
  // The default (unspecified kind, year 1) is stored as plain ticks and comes back unchanged.
  StoredSettingsExtension::SetDateTime("never", DateTime());
  EXPECT_EQ(store.GetString("never"), "{\"value\":0}");
  // The fallback is the year 2000 on purpose: a stored 0 must come back as year 1 and not be taken
  // for a missing value.
  EXPECT_EQ(StoredSettingsExtension::GetDateTime("never", DateTime(2000, 1, 1)), DateTime());
}

// Calendar dates, ticks and the stored 64-bit form across time zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/DateTime.h"

using engine::DateTime;
using engine::DateTimeKind;

namespace {
// Sets the process time zone for one test and restores it after.
struct ZoneScope {
  std::string previous;
  // Tells an unset TZ apart from an empty one; the destructor must unset it in the first case and
  // write the value back in the second.
  bool had;
  explicit ZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    had = old != nullptr;
    // Copied before Set runs, because setenv may invalidate the pointer that getenv returned.
    if (had) previous = old;
    Set(zone);
  }
  // Static so that a test can change zone midway while the destructor still restores the original.
  // The tzset call makes the C library reread TZ.
  static void Set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had)
      setenv("TZ", previous.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
};
}  // namespace

TEST(DateTimeTest, CalendarPartsAndTicks) {
  EXPECT_EQ(DateTime().Ticks(), 0);
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  // 719,162 days after 0001-01-01, at 864,000,000,000 ticks a day, so a tick is 100 ns.
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621'355'968'000'000'000LL);
  DateTime d(2024, 2, 29, 13, 45, 7);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 13);
  EXPECT_EQ(d.Minute(), 45);
  EXPECT_EQ(d.Second(), 7);
  // A day after 29 February in a leap year is 1 March.
  EXPECT_EQ(d.AddDays(1).Day(), 1);
  EXPECT_EQ(d.AddDays(1).Month(), 3);
  EXPECT_EQ(d.ToString(), "2024-02-29 13:45:07");
}

TEST(DateTimeTest, BinaryFormKeepsKindAndShiftsLocalTimeIntoTheReadersZone) {
  ZoneScope zone("UTC-2");  // POSIX sign: two hours east of UTC
  DateTime unspecified(2020, 5, 1, 8, 0, 0);
  EXPECT_EQ(DateTime::FromBinary(unspecified.ToBinary()), unspecified);
  EXPECT_EQ(DateTime::FromBinary(unspecified.ToBinary()).Kind(), DateTimeKind::Unspecified);

  DateTime utc(2020, 5, 1, 8, 0, 0, DateTimeKind::Utc);
  // The top two bits carry the kind: 1 for UTC, and 2 for local time below.
  EXPECT_EQ(static_cast<uint64_t>(utc.ToBinary()) >> 62, 1u);
  EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()), utc);

  DateTime local(2020, 5, 1, 8, 0, 0, DateTimeKind::Local);
  // 08:00 two hours east of UTC is stored as 06:00 UTC.
  int64_t stored = local.ToBinary();
  EXPECT_EQ(static_cast<uint64_t>(stored) >> 62, 2u);
  EXPECT_EQ(static_cast<uint64_t>(stored) & 0x3FFF'FFFF'FFFF'FFFFULL,
            static_cast<uint64_t>(DateTime(2020, 5, 1, 6, 0, 0).Ticks()))
      << "local times are stored as UTC ticks";
  EXPECT_EQ(DateTime::FromBinary(stored).Hour(), 8);

  ZoneScope::Set("UTC+3");  // the device moved three hours west of UTC
  DateTime readBack = DateTime::FromBinary(stored);
  EXPECT_EQ(readBack.Kind(), DateTimeKind::Local);
  // The stored 06:00 UTC, read three hours west, is 03:00.
  EXPECT_EQ(readBack.Hour(), 3);
}

/*
 * Keeps a moment as 100 ns ticks since 0001-01-01 plus a kind, and converts it to calendar fields,
 * between local time and UTC, and to a 64-bit binary form. Calendar conversions go through day
 * numbers counted from 1970-01-01, with kUnixEpochTicks bridging the two origins. Time zone
 * offsets come from the platform, and computed ticks are clamped to the range from 0 to MaxTicks.
 */
#include "engine/core/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;
// The low 62 bits hold the ticks, which leaves the top two for the kind.
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps the year within the era in 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 gives the days before it: April is month 1, 155 /
  // 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
  // so the result is 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives 145999 /
  // 365 = 399 and so stays in the era's last year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// Offset of local time from UTC at the UTC instant `unixSeconds`, from the time zone in force now.
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
  // localtime_r need not reread the time zone setting, so it is refreshed here.
  tzset();
  time_t t = static_cast<time_t>(unixSeconds);
  std::tm local{};
  // An instant the platform cannot convert is treated as having no offset from UTC.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

int64_t ClampTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks); }

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : dateKind(kind) {
  year = std::clamp(year, 1, 9999);
  month = std::clamp(month, 1, 12);
  // The limit is 31 whatever the month, so 30 February of a common year counts on to 2 March.
  day = std::clamp(day, 1, 31);
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  int64_t seconds = days * 86400 + std::clamp(hour, 0, 23) * 3600 + std::clamp(minute, 0, 59) * 60 +
                    std::clamp(second, 0, 59);
  tickCount = ClampTicks(seconds * TicksPerSecond + kUnixEpochTicks);
}

DateTime DateTime::UtcNow() {
  using namespace std::chrono;
  int64_t hundredNs = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return {hundredNs + kUnixEpochTicks, DateTimeKind::Utc};
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

namespace {
// Division truncates towards zero, so a negative remainder takes off one more day: noon on
// 1969-12-31 is day -1, not 0.
int64_t DaysOf(int64_t ticks) { return (ticks - kUnixEpochTicks) / DateTime::TicksPerDay - ((ticks - kUnixEpochTicks) % DateTime::TicksPerDay < 0 ? 1 : 0); }
}  // namespace

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(DaysOf(tickCount), y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(DaysOf(tickCount), y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(DaysOf(tickCount), y, m, d);
  return d;
}
// Ticks start at a midnight and are not negative, so remainders give the time of day without the
// calendar.
int DateTime::Hour() const { return static_cast<int>((tickCount % TicksPerDay) / (TicksPerSecond * 3600)); }
int DateTime::Minute() const { return static_cast<int>((tickCount % (TicksPerSecond * 3600)) / (TicksPerSecond * 60)); }
int DateTime::Second() const { return static_cast<int>((tickCount % (TicksPerSecond * 60)) / TicksPerSecond); }

DateTime DateTime::ToUniversalTime() const {
  if (dateKind == DateTimeKind::Utc) return *this;
  // An unspecified time is taken as local, as the platform does.
  int64_t localSeconds = (tickCount - kUnixEpochTicks) / TicksPerSecond;
  // The first guess reads the local time as if it were UTC; at UTC+2, local 12:00 is then looked
  // up again at 10:00.
  int64_t offset = LocalOffsetSeconds(localSeconds);
  // Re-evaluate at the UTC guess so that a date across a daylight-saving change uses its own offset.
  offset = LocalOffsetSeconds(localSeconds - offset);
  return {ClampTicks(tickCount - offset * TicksPerSecond), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
  if (dateKind == DateTimeKind::Local) return *this;
  // An unspecified time is read as UTC here, whereas ToUniversalTime reads it as local.
  int64_t offset = LocalOffsetSeconds((tickCount - kUnixEpochTicks) / TicksPerSecond);
  return {ClampTicks(tickCount + offset * TicksPerSecond), DateTimeKind::Local};
}

DateTime DateTime::AddSeconds(double seconds) const {
  // Fractions below one tick are cut off towards zero, and the kind is kept.
  return {ClampTicks(tickCount + static_cast<int64_t>(seconds * TicksPerSecond)), dateKind};
}

int64_t DateTime::ToBinary() const {
  if (dateKind == DateTimeKind::Local) {
    // Local times are stored as UTC ticks, so they name the same instant when read back in another
    // time zone.
    uint64_t utc = static_cast<uint64_t>(ToUniversalTime().Ticks()) & kTicksMask;
    return static_cast<int64_t>(utc | (1ULL << 63));
  }
  uint64_t bits = static_cast<uint64_t>(tickCount) & kTicksMask;
  if (dateKind == DateTimeKind::Utc) bits |= 1ULL << 62;
  return static_cast<int64_t>(bits);
}

DateTime DateTime::FromBinary(int64_t data) {
  uint64_t bits = static_cast<uint64_t>(data);
  // Clamping after the mask keeps stored values above MaxTicks within range.
  int64_t ticks = ClampTicks(static_cast<int64_t>(bits & kTicksMask));
  // Bit 63 is tested first, so it decides when both kind bits are set.
  if (bits & (1ULL << 63)) return DateTime(ticks, DateTimeKind::Utc).ToLocalTime();
  if (bits & (1ULL << 62)) return {ticks, DateTimeKind::Utc};
  return {ticks, DateTimeKind::Unspecified};
}

std::string DateTime::ToString() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
  return text;
}

}  // namespace engine

// DateTime: a calendar date and time as 100-nanosecond ticks since 0001-01-01 00:00:00,
// with a kind (unspecified, UTC or local). ToBinary/FromBinary give the 64-bit stored form:
// ticks in the low 62 bits and the kind in the top two; a local time is stored as its UTC
// ticks with bit 63 set and read back in the time zone in force at the moment of reading.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  constexpr DateTime(int64_t ticks, DateTimeKind kind) : tickCount(ticks), dateKind(kind) {}
  // A calendar date and time; out-of-range parts are clamped to valid values.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime Now();     // local time of the device
  static DateTime UtcNow();
  static constexpr DateTime MinValue() { return {}; }

  int64_t Ticks() const { return tickCount; }
  DateTimeKind Kind() const { return dateKind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  // Midnight of the same calendar date, same kind.
  DateTime Date() const { return {tickCount - tickCount % TicksPerDay, dateKind}; }

  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }

  int64_t ToBinary() const;
  static DateTime FromBinary(int64_t data);

  // "YYYY-MM-DD HH:MM:SS" in the value's own kind.
  std::string ToString() const;

  bool operator==(const DateTime& o) const { return tickCount == o.tickCount; }
  auto operator<=>(const DateTime& o) const { return tickCount <=> o.tickCount; }

 private:
  int64_t tickCount = 0;
  DateTimeKind dateKind = DateTimeKind::Unspecified;
};

}  // namespace engine

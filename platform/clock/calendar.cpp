#include "platform/clock/calendar.h"

#include <ctime>

namespace hub::pc::clock {
namespace {

// Timer input clock and divisor: 1193182 Hz / 65536 = 18.2065 ticks a second.
constexpr uint64_t kTimerHz = 1193182;
constexpr uint64_t kDivisor = 65536;

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

}  // namespace

std::optional<uint32_t> DayNumber(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  uint32_t n = 0;
  for (int y = kFirstYear; y < year; ++y) n += Leap(y) ? 366 : 365;
  for (int m = 1; m < month; ++m) n += uint32_t(DaysInMonth(year, m));
  return n + uint32_t(day - 1);
}

Date DateOfDay(uint32_t n) {
  Date d{};
  // 1980-01-01 was a Tuesday.
  d.weekday = uint8_t((n + 2) % 7);
  int y = kFirstYear;
  for (;;) {
    uint32_t len = Leap(y) ? 366 : 365;
    if (n < len) break;
    n -= len;
    ++y;
  }
  int m = 1;
  while (n >= uint32_t(DaysInMonth(y, m))) {
    n -= uint32_t(DaysInMonth(y, m));
    ++m;
  }
  d.year = uint16_t(y);
  d.month = uint8_t(m);
  d.day = uint8_t(n + 1);
  return d;
}

TimeOfDay TimeOfTicks(uint32_t ticks) {
  uint64_t cs = uint64_t(ticks) * kDivisor * 100 / kTimerHz;
  TimeOfDay t{};
  t.hundredths = uint8_t(cs % 100);
  uint64_t s = cs / 100;
  t.second = uint8_t(s % 60);
  t.minute = uint8_t(s / 60 % 60);
  t.hour = uint8_t(s / 3600 % 24);
  return t;
}

std::optional<uint32_t> TicksOfTime(int hour, int minute, int second, int hundredths) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0 ||
      hundredths > 99) {
    return std::nullopt;
  }
  uint64_t cs = ((uint64_t(hour) * 60 + uint64_t(minute)) * 60 + uint64_t(second)) * 100 + uint64_t(hundredths);
  uint64_t ticks = CeilDiv(cs * kTimerHz, kDivisor * 100);
  return uint32_t(ticks < kTicksPerDay ? ticks : kTicksPerDay - 1);
}

uint32_t TicksOfSecond(uint32_t secondOfDay) {
  uint64_t ticks = CeilDiv(uint64_t(secondOfDay % 86400) * kTimerHz, kDivisor);
  return uint32_t(ticks < kTicksPerDay ? ticks : kTicksPerDay - 1);
}

int64_t LocalSecondsNow() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return int64_t(now) + int64_t(local.tm_gmtoff);
}

}  // namespace hub::pc::clock

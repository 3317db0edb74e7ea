// Date and time arithmetic of the PC clock: DOS day numbers (days since
// 1980-01-01), BIOS timer ticks (1193182 / 65536 per second, 1800B0h a day)
// and their conversion to times of day.
#pragma once
#include <cstdint>
#include <optional>

namespace hub::pc::clock {

constexpr uint32_t kTicksPerDay = 0x1800B0;
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;  // the last year DOS accepts

struct Date {
  uint16_t year;
  uint8_t month;    // 1..12
  uint8_t day;      // 1..31
  uint8_t weekday;  // 0 = Sunday
};

struct TimeOfDay {
  uint8_t hour, minute, second, hundredths;
};

// The day number of a date DOS accepts (1980-2099, a real day), else nullopt.
std::optional<uint32_t> DayNumber(int year, int month, int day);
Date DateOfDay(uint32_t dayNumber);

// Ticks since midnight (below kTicksPerDay) as a time of day, truncated.
TimeOfDay TimeOfTicks(uint32_t ticks);
// The first tick at or after the given time of day; nullopt for an invalid time.
std::optional<uint32_t> TicksOfTime(int hour, int minute, int second, int hundredths);
// The first tick at or after the given second of the day (0..86399).
uint32_t TicksOfSecond(uint32_t secondOfDay);

// Local date and time now, as seconds since 1970-01-01 00:00 local time.
int64_t LocalSecondsNow();

}  // namespace hub::pc::clock

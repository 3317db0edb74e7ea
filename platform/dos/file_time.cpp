#include "platform/dos/file_time.h"

namespace hub::pc::dos {
namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

DosDateTime PackDosDateTime(std::time_t hostTime) {
  std::tm local{};
  if (localtime_r(&hostTime, &local) == nullptr) {
    return hostTime < 0 ? kEarliestDosDateTime : kLatestDosDateTime;
  }
  const long year = static_cast<long>(local.tm_year) + 1900;
  if (year < 1980) return kEarliestDosDateTime;
  if (year > 2107) return kLatestDosDateTime;
  DosDateTime packed;
  packed.date = static_cast<uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  // tm_sec may be 60 on a leap second; the packed field holds at most 29.
  const int twoSeconds = local.tm_sec >= 60 ? 29 : local.tm_sec / 2;
  packed.time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | twoSeconds);
  return packed;
}

std::optional<std::time_t> UnpackDosDateTime(DosDateTime packed) {
  const int year = 1980 + (packed.date >> 9);
  const int month = (packed.date >> 5) & 0x0F;
  const int day = packed.date & 0x1F;
  const int hour = packed.time >> 11;
  const int minute = (packed.time >> 5) & 0x3F;
  const int twoSeconds = packed.time & 0x1F;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour > 23 || minute > 59 || twoSeconds > 29) return std::nullopt;
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = twoSeconds * 2;
  local.tm_isdst = -1;  // let the host's rules decide
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return t;
}

}  // namespace hub::pc::dos

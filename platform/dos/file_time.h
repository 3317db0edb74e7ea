// DOS file dates and times: the packed words of directory entries, find first
// and function 57h, made from and turned back into host modification times in
// local time.
#pragma once
#include <cstdint>
#include <ctime>
#include <optional>

namespace hub::pc::dos {

// date: (year - 1980) << 9 | month << 5 | day; time: hour << 11 | minute << 5 | second / 2.
struct DosDateTime {
  uint16_t date = 0;
  uint16_t time = 0;
  bool operator==(const DosDateTime&) const = default;
};

// The earliest and latest moments the packed form holds.
inline constexpr DosDateTime kEarliestDosDateTime = {0x0021, 0x0000};  // 1980-01-01 00:00:00
inline constexpr DosDateTime kLatestDosDateTime = {0xFF9F, 0xBF7D};    // 2107-12-31 23:59:58

// A host time in local time, seconds rounded down to even; moments before 1980
// give 1980-01-01 00:00:00 and moments after 2107 give the latest packed value.
DosDateTime PackDosDateTime(std::time_t hostTime);

// The host time of a packed local date and time (for setting a file's date).
// nullopt when a field is out of range: month 1-12, a day the month has, hour
// below 24, minute below 60, two-second count below 30. A local time that falls
// in a daylight-saving gap comes back normalised by the host's rules.
std::optional<std::time_t> UnpackDosDateTime(DosDateTime packed);

}  // namespace hub::pc::dos

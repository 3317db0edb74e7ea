// DesignListRecord: the 65-byte line record of DESIGNS.LST and FILES.LST, the
// same in memory and on disk; the pick lists and the vendor list use it too.
// Byte 0 counts the characters shown, so a record is also a counted text.
#pragma once
#include <cstddef>
#include <cstdint>

namespace hub::shell {

#pragma pack(push, 1)
struct DesignListRecord {
  uint8_t shown;   // characters of the line shown (the display may cut it)
  char line[63];   // the line; bytes after its characters are not significant
  uint8_t full;    // in memory: the full length, and the seen mark while merging (0 = not seen)
};
#pragma pack(pop)
static_assert(sizeof(DesignListRecord) == 65);
static_assert(offsetof(DesignListRecord, line) == 1);
static_assert(offsetof(DesignListRecord, full) == 64);

constexpr uint16_t kListRecordSize = sizeof(DesignListRecord);
// A line never holds more than 63 characters; a stored length is taken as at
// most 62 so that the sort's NUL after the line stays inside the text.
constexpr uint8_t kLineMax = 63;
constexpr uint8_t kStoredLineMax = 62;

// Where descriptions begin (1-based columns) and the name widths before them.
constexpr uint8_t kDesignNameWidth = 8;
constexpr uint8_t kFileNameWidth = 12;
constexpr uint8_t kDesignDescriptionColumn = 11;
constexpr uint8_t kFileDescriptionColumn = 15;
constexpr uint8_t kDescriptionMax = 48;

// The display widths of the lines: the design manager's lists, the pick
// lists of designs and of files.
constexpr uint8_t kDesignViewWidth = 27;
constexpr uint8_t kDesignPickWidth = 9;
constexpr uint8_t kFilePickWidth = 13;

}  // namespace hub::shell

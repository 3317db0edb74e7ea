// VIDSETUP.DAT: the table of adapter modes. Only the line the user chooses
// is parsed; the menu shows each entry's description by the same rule.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hub::vidsetup {

constexpr size_t kMaxTableEntries = 100;
constexpr size_t kMaxEntryLine = 80;   // characters of a line that count
constexpr size_t kMaxTokenChars = 15;
constexpr size_t kPageEntries = 20;

struct DisplayModeEntry {
  std::string description;
  uint16_t columns = 0, rows = 0, modeAX = 0, modeBX = 0;
};

// The entry lines of the table text: each line runs to the next CR (a CR LF
// is skipped); comments (";" first) and lines under two characters are
// left out; at most 100 entries.
std::vector<std::string_view> TableEntries(std::string_view text);

// An entry's description as the menu shows it, even when the rest of its
// line would not parse.
std::string EntryDescription(std::string_view line);

// Parses an entry line into its fields; false with the message to write
// (format errors, and modes the template cannot serve), after which the
// program ends with kExitTableFormat.
bool ParseModeEntry(std::string_view line, DisplayModeEntry* entry, std::string* message);

// Whether the template serves a mode: at most 600 rows, and the screen plus
// the pointer's stores within one 64 KB segment.
bool RowsFitTemplate(uint32_t rows);
bool SegmentFitsTemplate(uint32_t columns, uint32_t rows);

// A number text in decimal, or hexadecimal with an optional closing "H"
// (digits and A-F in upper case); false when empty or on another character.
bool ParseDecimalToken(std::string_view token, uint16_t* value);
bool ParseHexToken(std::string_view token, uint16_t* value);

// The menu's paging. first is a 1-based entry number; a page shows up to 20
// entries and always ends with the last entry when fewer remain.
struct PageSpan {
  size_t first = 1, last = 0;  // last < first: an empty page
};
PageSpan PageFrom(size_t first, size_t entries);
enum class PageMove { More, Up, Down };
size_t MovePage(PageSpan shown, size_t entries, PageMove move);

}  // namespace hub::vidsetup

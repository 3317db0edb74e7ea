/*
 * Splits a mode table into entry lines, turns a chosen line into a display mode or an error
 * message, and works out which entries a menu page shows. The entry lines are views into the
 * caller's text, which must outlive them. The menu and the parser share one rule for descriptions,
 * so both read the same name. Paging keeps no state: MovePage proposes a first entry, and PageFrom
 * brings it into range and finds the last.
 */
#include "vidsetup/mode_table.h"

#include <algorithm>

namespace hub::vidsetup {
namespace {

constexpr std::string_view kNl = "\r\n";

// Where the description ends: the position after its closing quote and one
// comma, or after the comma that ends an unquoted one.
std::string_view SplitDescription(std::string_view line, size_t* rest) {
  size_t pos = 0;
  std::string_view text;
  if (!line.empty() && (line[0] == '"' || line[0] == '\'')) {
    // The next quote of the same kind closes the text, and doubling it does not escape it: 'It''s'
    // gives It, and the rest begins at the second quoted part. Without a closing quote the whole
    // line is description and nothing is left to parse.
    const size_t close = line.find(line[0], 1);
    text = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    pos = close == std::string_view::npos ? line.size() : close + 1;
    if (pos < line.size() && line[pos] == ',') ++pos;
  } else {
    const size_t comma = line.find(',');
    text = line.substr(0, comma);
    pos = comma == std::string_view::npos ? line.size() : comma + 1;
  }
  *rest = pos;
  return text;
}

}  // namespace

std::vector<std::string_view> TableEntries(std::string_view text) {
  std::vector<std::string_view> entries;
  size_t pos = 0;
  while (pos < text.size() && entries.size() < kMaxTableEntries) {
    size_t end = text.find('\r', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // Skipped lines do not count towards the entry limit, which is tested on the collected
    // entries.
    if (line.size() >= 2 && line[0] != ';') entries.push_back(line);
    pos = end;
    // CR and LF are skipped separately, so a CR alone also ends a line; an LF alone does not.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return entries;
}

std::string EntryDescription(std::string_view line) {
  size_t rest = 0;
  return std::string(SplitDescription(line.substr(0, kMaxEntryLine), &rest));
}

// The result is written only after the whole token has passed, so a refused token leaves the
// caller's value alone.
bool ParseDecimalToken(std::string_view token, uint16_t* value) {
  if (token.empty()) return false;
  uint16_t v = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
    v = uint16_t(v * 10 + (c - '0'));
  }
  *value = v;
  return true;
}

bool ParseHexToken(std::string_view token, uint16_t* value) {
  // Only one closing H is removed: "12H" gives 12h, while "H" alone leaves nothing and is refused.
  if (!token.empty() && token.back() == 'H') token.remove_suffix(1);
  if (token.empty()) return false;
  uint16_t v = 0;
  for (char c : token) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    v = uint16_t(v * 16 + d);
  }
  *value = v;
  return true;
}

bool RowsFitTemplate(uint32_t rows) { return rows <= 600; }

// 864 by 600 needs 600 * 108 + 232 = 65032 bytes and fits; 872 by 600 needs 600 * 109 + 232 =
// 65632 and does not.
bool SegmentFitsTemplate(uint32_t columns, uint32_t rows) { return rows * (columns / 8) + 232 <= 65536; }

bool ParseModeEntry(std::string_view line, DisplayModeEntry* entry, std::string* message) {
  line = line.substr(0, kMaxEntryLine);
  const std::string lineText(line);
  size_t pos = 0;
  entry->description = std::string(SplitDescription(line, &pos));
  // A line that stops at its description, with or without the comma, has no values to read.
  if (pos >= line.size()) {
    *message = "Line in file VIDSETUP.DAT terminates prematurely." + std::string(kNl) + "Line: " + lineText + std::string(kNl);
    return false;
  }
  uint16_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // Blanks are skipped only in front of a token, so "640 " keeps its trailing blank and fails as
    // a number.
    const size_t comma = line.find(',', pos);
    const std::string token(line.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    // A missing comma gives the same message as an overlong token, so the fourth value needs a
    // comma after it too.
    if (comma == std::string_view::npos || token.size() > kMaxTokenChars) {
      *message = " Token too large in VIDSETUP.DAT File." + std::string(kNl) + " Line: " + lineText + std::string(kNl) +
                 "Token: " + token + std::string(kNl);
      return false;
    }
    pos = comma + 1;
    // Columns and rows are decimal, the two register values hexadecimal.
    const bool decimal = i < 2;
    const bool ok = decimal ? ParseDecimalToken(token, &values[i]) : ParseHexToken(token, &values[i]);
    if (!ok) {
      *message = std::string(kNl) + (decimal ? " Token in VIDSETUP.DAT File not proper Decimal."
                                             : " Token in VIDSETUP.DAT File not proper HEX.") +
                 std::string(kNl) + "Token:/" + token + "/" + std::string(kNl);
      return false;
    }
  }
  // The numbers are stored before the limits are tested, so a mode refused below still leaves them
  // in entry.
  entry->columns = values[0];
  entry->rows = values[1];
  entry->modeAX = values[2];
  entry->modeBX = values[3];
  if (!RowsFitTemplate(entry->rows) || !SegmentFitsTemplate(entry->columns, entry->rows)) {
    *message = " Mode in VIDSETUP.DAT File not supported by the driver." + std::string(kNl) + "Line: " + lineText +
               std::string(kNl);
    return false;
  }
  return true;
}

PageSpan PageFrom(size_t first, size_t entries) {
  PageSpan p;
  if (entries == 0) return p;
  // The latest start that still fills a page: 25 entries give 25 - 19 = 6, so a request for 21
  // shows 6 to 25. With 20 entries or fewer it is 1.
  const size_t lastPageStart = entries > kPageEntries - 1 ? entries - (kPageEntries - 1) : 1;
  p.first = std::clamp<size_t>(first, 1, lastPageStart);
  p.last = std::min(p.first + kPageEntries - 1, entries);
  return p;
}

size_t MovePage(PageSpan shown, size_t entries, PageMove move) {
  switch (move) {
    // The result may lie beyond the last full page and is meant to go through PageFrom. From the
    // final page, More wraps to entry 1.
    case PageMove::More: return shown.last >= entries ? 1 : shown.last + 1;
    case PageMove::Up: return shown.first > 1 ? shown.first - 1 : 1;
    case PageMove::Down: return shown.last < entries ? shown.first + 1 : shown.first;
  }
  return shown.first;
}

}  // namespace hub::vidsetup

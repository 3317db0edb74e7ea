// Matching the search text against one line's characters. Positions and
// lengths are signed 32-bit: a search text longer than the line has no
// candidate, and no character past the line's end is read.
#pragma once
#include <cstdint>

namespace hub::typist {

struct MatchRules {
  bool ignoreCase = false;
  bool wholeWords = false;
};

// The k characters of `pattern` stand at `pos` of the n-character line
// (compared case-folded with ignoreCase); with wholeWords the characters
// before and after are no word characters (the line's ends count as
// separators). False for any pos outside 0 .. n - k.
bool MatchesAt(const char* line, int32_t n, int32_t pos, const char* pattern, int32_t k,
               MatchRules rules);

// The first match at a candidate from `from` up to n - k, or -1.
int32_t FindForwardInLine(const char* line, int32_t n, int32_t from, const char* pattern, int32_t k,
                          MatchRules rules);

// The first match from min(from, n - k) down to 0, or -1.
int32_t FindBackwardInLine(const char* line, int32_t n, int32_t from, const char* pattern, int32_t k,
                           MatchRules rules);

}  // namespace hub::typist

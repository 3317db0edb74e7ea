/*
 * Looks for a pattern within one line: both searches walk candidate positions and leave the
 * decision to MatchesAt, which checks bounds, characters and word edges in that order.
 */
#include "editor/line_match.h"

#include "editor/character_classes.h"

namespace hub::typist {

bool MatchesAt(const char* line, int32_t n, int32_t pos, const char* pattern, int32_t k,
               MatchRules rules) {
  // Comparing pos with n - k, rather than pos + k with n, rejects even INT32_MAX without overflow.
  if (k <= 0 || pos < 0 || n - k < 0 || pos > n - k) return false;
  for (int32_t i = 0; i < k; ++i) {
    char a = line[pos + i];
    char b = pattern[i];
    if (rules.ignoreCase) {
      a = FoldCase(a);
      b = FoldCase(b);
    }
    if (a != b) return false;
  }
  if (rules.wholeWords) {
    if (pos > 0 && IsWordCharacter(line[pos - 1])) return false;
    if (pos + k < n && IsWordCharacter(line[pos + k])) return false;
  }
  return true;
}

int32_t FindForwardInLine(const char* line, int32_t n, int32_t from, const char* pattern, int32_t k,
                          MatchRules rules) {
  if (from < 0) from = 0;
  // Must come before pattern[0] is read, as an empty pattern has no first character.
  if (k <= 0) return -1;
  // Candidates are first screened by their first character alone.
  const char first = rules.ignoreCase ? FoldCase(pattern[0]) : pattern[0];
  for (int32_t p = from; p <= n - k; ++p) {
    const char c = rules.ignoreCase ? FoldCase(line[p]) : line[p];
    if (c == first && MatchesAt(line, n, p, pattern, k, rules)) return p;
  }
  return -1;
}

int32_t FindBackwardInLine(const char* line, int32_t n, int32_t from, const char* pattern, int32_t k,
                           MatchRules rules) {
  // A pattern longer than the line makes this start negative, so the loop never runs.
  if (from > n - k) from = n - k;
  for (int32_t p = from; p >= 0; --p) {
    if (MatchesAt(line, n, p, pattern, k, rules)) return p;
  }
  return -1;
}

}  // namespace hub::typist

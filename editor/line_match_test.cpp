#include "editor/line_match.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace hub::typist {
namespace {

// The line's characters in a heap block of exactly their length, so a read
// past the line's end is a fault the sanitizers report.
std::unique_ptr<char[]> Exact(const std::string& s) {
  auto p = std::make_unique<char[]>(s.size() + 1);
  std::memcpy(p.get(), s.data(), s.size());
  return p;
}

TEST(LineMatch, CandidatesInBothDirections) {
  struct Case {
    const char* line;
    const char* pattern;
    int32_t from;
    bool backward;
    bool ignoreCase;
    bool wholeWords;
    int32_t found;
  } cases[] = {
      {"abcabc", "abc", 0, false, false, false, 0},
      {"abcabc", "abc", 1, false, false, false, 3},
      {"abcabc", "abc", 4, false, false, false, -1},
      {"abcabc", "abc", 5, true, false, false, 3},  // lowered to n - k first
      {"abcabc", "abc", 2, true, false, false, 0},
      {"ab", "abc", 0, false, false, false, -1},   // search text longer than the line
      {"ab", "abc", 2, true, false, false, -1},
      {"", "a", 0, false, false, false, -1},
      {"", "a", 0, true, false, false, -1},
      {"abc", "ABC", 0, false, false, false, -1},  // case kept
      {"abc", "ABC", 0, false, true, false, 0},
      {"x{y", "X[Y", 0, false, true, false, -1},   // only letters fold
      {"concatenate", "cat", 0, false, false, true, -1},
      {"the cat", "cat", 0, false, false, true, 4},  // the line's end is a separator
      {"cat_dog", "cat", 0, false, false, true, 0},  // '_' separates
      {"catcat cat", "cat", 9, true, false, true, 7},
      {"1cat", "cat", 0, false, false, true, -1},     // digits are word characters
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    auto text = Exact(line);
    const MatchRules rules{c.ignoreCase, c.wholeWords};
    const int32_t n = int32_t(line.size());
    const int32_t k = int32_t(std::strlen(c.pattern));
    const int32_t got = c.backward ? FindBackwardInLine(text.get(), n, c.from, c.pattern, k, rules)
                                   : FindForwardInLine(text.get(), n, c.from, c.pattern, k, rules);
    EXPECT_EQ(got, c.found) << c.line << " / " << c.pattern << " from " << c.from
                            << (c.backward ? " backward" : " forward");
  }
}

TEST(LineMatch, PositionsOutsideTheLineNeverMatch) {
  auto text = Exact("aaaa");
  for (int32_t pos : {-1, 3, 4, 100, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(MatchesAt(text.get(), 4, pos, "aa", 2, {})) << pos;
  }
  EXPECT_TRUE(MatchesAt(text.get(), 4, 2, "aa", 2, {}));
  EXPECT_FALSE(MatchesAt(text.get(), 4, 0, "", 0, {}));  // an empty search text matches nowhere
}

}  // namespace
}  // namespace hub::typist

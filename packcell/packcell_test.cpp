/*
 * Checks the parser, the strict switch check and the command tail builder on plain strings and
 * buffers, without starting a child. Most cases sit in tables that a loop feeds to the function
 * under test, and each expectation prints its case's label, tail or length on failure. The switch
 * check is tested on parsed text, so a parser fault can show up there too.
 */
#include "packcell/command_line.h"

#include "packcell/child_programs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hub::packcell {
namespace {

// The switches as "letter:argument:word", for comparing a whole parse.
std::vector<std::string> SwitchesOf(const PackcellCommandLine& line) {
  std::vector<std::string> out;
  for (const Switch& s : line.switches) {
    // A lone slash has letter NUL; the count of 0 then gives an empty string rather than one
    // holding a NUL, so it reads "::/".
    out.push_back(std::string(s.letter ? 1 : 0, s.letter) + ":" + s.argument + ":" + s.word);
  }
  return out;
}

TEST(PackcellCommandLine, SplitsWordsAndSwitches) {
  // One character over kPositionalWordSize, the smallest length that shows the cut.
  const std::string long65(65, 'x');
  struct Case {
    const char* what;
    std::string tail;
    std::vector<std::string> words;
    std::vector<std::string> switches;
  };
  // The last two rows pin down where parsing stops: /B stands before the ninth word and is kept,
  // /C stands after it and is lost.
  const Case cases[] = {
      {"empty", "", {}, {}},
      {"blanks only", "   ", {}, {}},
      {"fitter and source upper-cased", " amd design.pld", {"AMD", "DESIGN.PLD"}, {}},
      {"switch letter upper-cased, argument as written", "amd x /af /msam /Ld",
       {"AMD", "X"}, {"A:f:/af", "M:sam:/msam", "L:d:/Ld"}},
      {"a slash inside a word ends it", "amd x.pld/AF/Q", {"AMD", "X.PLD"}, {"A:F:/AF", "Q::/Q"}},
      {"switches before and between words", "/Q amd /C x", {"AMD", "X"}, {"Q::/Q", "C::/C"}},
      {"a lone slash has no letter", "amd x / /", {"AMD", "X"}, {"::/", "::/"}},
      {"a doubled slash is two switches", "amd x //Q", {"AMD", "X"}, {"::/", "Q::/Q"}},
      {"positional words cut to 64", "amd " + long65, {"AMD", std::string(64, 'X')}, {}},
      {"the tail ends at CR", "amd x\r/Q", {"AMD", "X"}, {}},
      {"words after the ninth are ignored, switches too", "1 2 3 4 5 6 7 8 9 10 /Q",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, {}},
      {"switches do not count toward the nine", "/A 1 2 3 4 5 6 7 8 /B 9 /C",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, {"A::/A", "B::/B"}},
  };
  for (const Case& c : cases) {
    const PackcellCommandLine line = ParsePackcellCommandLine(c.tail);
    EXPECT_EQ(line.words, c.words) << c.what;
    EXPECT_EQ(SwitchesOf(line), c.switches) << c.what;
  }
}

TEST(PackcellCommandLine, WordAndFindAnswerForMissingOnes) {
  // Two switches share the letter P in different case, so Find has to match the upper-cased letter
  // and return the earlier one.
  const PackcellCommandLine line = ParsePackcellCommandLine("amd /pp /PU");
  EXPECT_EQ(line.Word(1), "AMD");
  EXPECT_EQ(line.Word(2), "");
  // Words count from 1, so 0 must give an empty string and not index before the vector.
  EXPECT_EQ(line.Word(0), "");
  ASSERT_NE(line.Find('P'), nullptr);
  EXPECT_EQ(line.Find('P')->argument, "p");  // the first of a letter
  EXPECT_FALSE(line.Has('Q'));
}

TEST(PackcellCommandLine, StrictCheckRefusesOtherLettersAndRepeats) {
  struct Case {
    const char* tail;
    SwitchProblem problem;
    const char* word;
  };
  // The first two rows use all seven letters in both cases; the rows mixing a repeat with /B show
  // that position decides which problem is reported.
  const Case cases[] = {
      {"amd x /A /C /L /M /P /Q /U", SwitchProblem::None, ""},
      {"amd x /aa /c /ld /ms /pp /q /u", SwitchProblem::None, ""},
      {"amd x /B", SwitchProblem::Illegal, "/B"},
      {"amd x /Ixyz", SwitchProblem::Illegal, "/Ixyz"},
      {"amd x /", SwitchProblem::Illegal, "/"},
      {"amd x /Q /q", SwitchProblem::Duplicate, "/q"},
      {"amd x /AF /AA", SwitchProblem::Duplicate, "/AA"},
      {"amd x /Q /Q /B", SwitchProblem::Duplicate, "/Q"},  // the first problem in order
      {"amd x /B /Q /Q", SwitchProblem::Illegal, "/B"},
  };
  for (const Case& c : cases) {
    const SwitchCheck check = CheckSwitches(ParsePackcellCommandLine(c.tail));
    EXPECT_EQ(check.problem, c.problem) << c.tail;
    EXPECT_EQ(check.word, c.word) << c.tail;
  }
}

// The PSP holds 127 bytes after the length byte: 126 characters and the CR.
TEST(PackcellCommandTail, LongTextsAreCutAt126LeavingRoomForTheCR) {
  struct Case {
    size_t length;
    size_t kept;
  };
  // 126 is the longest text kept whole and 127 the first one cut.
  for (const Case c : {Case{0, 0}, Case{5, 5}, Case{126, 126}, Case{127, 126}, Case{200, 126}}) {
    uint8_t tail[kTailSize];
    // The filler differs from both the text and CR, so a byte that MakeCommandTail failed to write
    // cannot pass as right.
    std::fill(std::begin(tail), std::end(tail), 0xEE);
    const std::string text(c.length, 'a');
    MakeCommandTail(text, tail);
    EXPECT_EQ(tail[0], c.kept) << c.length;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail + 1), c.kept), text.substr(0, c.kept)) << c.length;
    // For 126 and longer texts this is tail[127], the last byte of the buffer.
    EXPECT_EQ(tail[1 + c.kept], '\r') << c.length;
  }
}

}  // namespace
}  // namespace hub::packcell

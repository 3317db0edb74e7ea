// PACKCELL's command line: positional words and switches, split from the
// command tail, and the strict check of the switch letters.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hub::packcell {

constexpr size_t kMaxPositionalWords = 9;
constexpr size_t kPositionalWordSize = 64;

struct Switch {
  char letter = 0;       // upper-cased; NUL for a lone "/"
  std::string argument;  // the rest of the word, as written
  std::string word;      // the whole switch word, as written
};

struct PackcellCommandLine {
  std::vector<std::string> words;  // positional words, upper-cased, cut to 64
  std::vector<Switch> switches;    // in command-line order

  // Word n (1-based); empty when not given.
  std::string Word(size_t n) const;
  // The first switch of that letter, or nullptr.
  const Switch* Find(char letter) const;
  bool Has(char letter) const { return Find(letter) != nullptr; }
};

// Words are separated by blanks; a "/" that does not begin a word ends the
// word before it. Words after the ninth positional word are ignored. The
// text ends at its first CR or NUL.
PackcellCommandLine ParsePackcellCommandLine(std::string_view tail);

enum class SwitchProblem { None, Illegal, Duplicate };
struct SwitchCheck {
  SwitchProblem problem = SwitchProblem::None;
  std::string word;  // the offending switch word
};

// The strict check: letters A C L M P Q U, each at most once; the first
// offending switch in command-line order.
SwitchCheck CheckSwitches(const PackcellCommandLine& line);

}  // namespace hub::packcell

/*
 * Splits a command tail in one pass into positional words and switches, keeping switches in the
 * order given, and leaves judging them to a second step. Parsing accepts any letter and any
 * repeat; CheckSwitches then walks the list and stops at the first offender.
 */
#include "packcell/command_line.h"

#include <algorithm>
#include <cstring>

namespace hub::packcell {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

constexpr std::string_view kAllowedLetters = "ACLMPQU";

}  // namespace

std::string PackcellCommandLine::Word(size_t n) const {
  return n >= 1 && n <= words.size() ? words[n - 1] : std::string();
}

const Switch* PackcellCommandLine::Find(char letter) const {
  for (const Switch& s : switches) {
    if (s.letter == letter) return &s;
  }
  return nullptr;
}

PackcellCommandLine ParsePackcellCommandLine(std::string_view tail) {
  // The length 2 is given because the NUL in the literal would otherwise end the set. With neither
  // character present, npos is brought down to the full size.
  tail = tail.substr(0, std::min(tail.find_first_of(std::string_view("\r\0", 2)), tail.size()));
  PackcellCommandLine line;
  size_t i = 0;
  // The ninth word ends the loop, so a switch after it is dropped as well.
  while (i < tail.size() && line.words.size() < kMaxPositionalWords) {
    if (tail[i] == ' ') {
      ++i;
      continue;
    }
    // A word runs to the next blank or to a "/" that is not its first character.
    const size_t start = i++;
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '/') ++i;
    const std::string_view word = tail.substr(start, i - start);
    if (word.front() == '/') {
      Switch s;
      s.word = std::string(word);
      if (word.size() > 1) {
        s.letter = Upper(word[1]);
        s.argument = std::string(word.substr(2));
      }
      line.switches.push_back(std::move(s));
    } else {
      std::string text(word.substr(0, kPositionalWordSize));
      std::transform(text.begin(), text.end(), text.begin(), Upper);
      line.words.push_back(std::move(text));
    }
  }
  return line;
}

SwitchCheck CheckSwitches(const PackcellCommandLine& line) {
  std::string seen;
  for (const Switch& s : line.switches) {
    if (s.letter == 0 || kAllowedLetters.find(s.letter) == std::string_view::npos) {
      return {SwitchProblem::Illegal, s.word};
    }
    // Each switch is tested for legality before repetition: "/Q /Q /B" reports the second /Q, "/B
    // /B" the first /B as illegal.
    if (seen.find(s.letter) != std::string::npos) return {SwitchProblem::Duplicate, s.word};
    seen += s.letter;
  }
  return {};
}

}  // namespace hub::packcell

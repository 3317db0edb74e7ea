// PACKCELL's command line. Asserts beyond no crash: at most nine positional
// words, each non-empty, upper-case, at most 64 characters and free of blanks
// and slashes; every switch word begins with "/", holds no blank and no
// further slash, and its letter and argument are what its word says.
#include <cstdint>
#include <string_view>

#include "packcell/command_line.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::packcell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return -1;
  const PackcellCommandLine line = ParsePackcellCommandLine(hub::fuzz::AsText(data, size));
  FUZZ_CHECK(line.words.size() <= kMaxPositionalWords);
  for (const std::string& w : line.words) {
    FUZZ_CHECK(!w.empty() && w.size() <= kPositionalWordSize);
    FUZZ_CHECK(w.find_first_of(" /\r") == std::string::npos);
    for (char c : w) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
  }
  for (const Switch& s : line.switches) {
    FUZZ_CHECK(s.word.starts_with('/'));
    FUZZ_CHECK(s.word.find_first_of(" \r") == std::string::npos);
    FUZZ_CHECK(s.word.find('/', 1) == std::string::npos);
    if (s.word.size() == 1) {
      FUZZ_CHECK(s.letter == 0 && s.argument.empty());
    } else {
      FUZZ_CHECK(s.argument == std::string_view(s.word).substr(2));
      FUZZ_CHECK(!(s.letter >= 'a' && s.letter <= 'z'));
    }
  }
  CheckSwitches(line);
  return 0;
}

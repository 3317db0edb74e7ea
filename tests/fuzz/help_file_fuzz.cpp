// The lines of the editor's help file, and the selection words of each line
// that ends a topic. Asserts beyond no crash: every byte is taken, no line
// is longer than 79 characters or holds a CR, LF or TAB, the words of a
// selection line are at most 15 non-blank runs inside the line.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/help_lines.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  size_t at = 0;
  const HelpByteSource next = [&] { return at < size ? int(data[at++]) : -1; };
  std::string line;
  size_t lines = 0;
  while (ReadHelpLine(next, line)) {
    FUZZ_CHECK(++lines <= size);
    FUZZ_CHECK(line.size() <= kHelpLineMax);
    FUZZ_CHECK(line.find_first_of("\r\n\t") == std::string::npos);
    if (!IsSelectionLine(line)) continue;
    const std::vector<HelpWord> words = SelectionWords(line);
    FUZZ_CHECK(words.size() <= kHelpWordsMax);
    for (const HelpWord& w : words) {
      FUZZ_CHECK(w.first >= 2 && w.first <= w.last && w.last < line.size());
      FUZZ_CHECK(std::string_view(line).substr(w.first, w.last - w.first + 1).find(' ') == std::string_view::npos);
    }
  }
  FUZZ_CHECK(at == size);
  return 0;
}

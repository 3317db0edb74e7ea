/*
 * Turns a stream of bytes into cleaned lines of limited length and sorts them by their leading
 * percent signs, so that the words of a selection line can be cut out by index.
 */
#include "editor/help_lines.h"

namespace hub::editor {

bool ReadHelpLine(const HelpByteSource& next, std::string& line) {
  line.clear();
  // Tells an empty line from the end: a lone LF gives true with an empty line, an immediate -1
  // gives false.
  bool read = false;
  for (int c = next(); c >= 0; c = next()) {
    read = true;
    if (c == '\n') return true;
    if (c == '\r') continue;
    if (c == '\t') {
      // Blanks to the next multiple of 8, never past the line's last column.
      do {
        if (line.size() >= kHelpLineMax) break;
        line += ' ';
      } while (line.size() % 8 != 0);
      continue;
    }
    if (line.size() < kHelpLineMax) line += char(c);
  }
  return read;
}

bool IsTopicHeader(std::string_view line, int level, std::string_view name) {
  return line.size() >= 3 && line[0] == '%' && line[1] == char('0' + level) && line.substr(3) == name;
}

bool IsSelectionLine(std::string_view line) { return line.size() >= 2 && line[0] == '%' && line[1] == '%'; }

std::vector<HelpWord> SelectionWords(std::string_view line) {
  std::vector<HelpWord> words;
  size_t i = 2;
  while (i < line.size() && words.size() < kHelpWordsMax) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    HelpWord w;
    w.first = i;
    while (i < line.size() && line[i] != ' ') ++i;
    // The end index is inclusive: "%%ab cd" gives 2 to 3 and 5 to 6.
    w.last = i - 1;
    words.push_back(w);
  }
  return words;
}

}  // namespace hub::editor

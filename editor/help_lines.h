// The lines of the editor's help file TYP.HLP: plain text whose lines end at
// LF, CR dropped wherever it stands, a TAB turned into blanks up to the next
// column that is a multiple of 8, every line kept to its first 79 characters.
// A line "%" + level digit + any one character + name heads the topic of
// that level and name; a line beginning with two percent signs ends a
// topic's text and names its subtopics, the blank-separated words after the
// two percent signs.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hub::editor {

constexpr size_t kHelpLineMax = 79;
constexpr size_t kHelpWordsMax = 15;
constexpr size_t kHelpNameMax = 32;

// The next byte of the file, or -1 at its end.
using HelpByteSource = std::function<int()>;

// Reads the next line into `line`; false at the end of the file when no
// character was read.
bool ReadHelpLine(const HelpByteSource& next, std::string& line);

// Whether the line heads the topic of this level (1 to 5) and name.
bool IsTopicHeader(std::string_view line, int level, std::string_view name);
bool IsSelectionLine(std::string_view line);

// A word of a selection line: its first and last character index in the line.
struct HelpWord {
  size_t first = 0, last = 0;
};
// The first 15 words of a selection line, from its third character on.
std::vector<HelpWord> SelectionWords(std::string_view line);

}  // namespace hub::editor

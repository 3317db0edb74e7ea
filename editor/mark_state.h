// The mark of an editing run: an anchor and a moving end in (line number,
// character position), and how each edit moves them so they stay on the same
// text.
#pragma once
#include <cstdint>

namespace hub::typist {

struct TextPlace {
  int32_t line = 0;      // line number, 1 for the first
  int32_t position = 0;  // character position in the line
};

constexpr bool operator<(TextPlace a, TextPlace b) {
  return a.line != b.line ? a.line < b.line : a.position < b.position;
}
constexpr bool operator==(TextPlace a, TextPlace b) {
  return a.line == b.line && a.position == b.position;
}

struct MarkState {
  bool marking = false;  // a mark is active and shown
  bool follow = false;   // the moving end follows the cursor
  TextPlace anchor;
  TextPlace movingEnd;
};

// The mark of the current run.
MarkState& Mark();
void ResetMark();

// Anchor and moving end in text order.
TextPlace MarkStart();
TextPlace MarkEnd();

// start <= place < end.
bool InsideMark(TextPlace place);

// The edits' bookkeeping. Each applies whether or not marking is on (the
// positions are kept while a mark is hidden).

// One character inserted at `at` (Insert mode).
void MarkOnInsertCharacter(TextPlace at);
// One character deleted before `at` by Backspace (at is the cursor after it
// moved left); switches the mark off when it becomes empty.
void MarkOnBackspace(TextPlace at);
// Line `line` split at `position`.
void MarkOnSplitLine(int32_t line, int32_t position);
// An empty line added at the end of the text, numbered `line`.
void MarkOnAppendLine(int32_t line);
// Line `line` + 1 appended to line `line`, which had `length` characters.
void MarkOnJoinLines(int32_t line, int32_t length);
// Line `line` deleted.
void MarkOnDeleteLine(int32_t line);

}  // namespace hub::typist

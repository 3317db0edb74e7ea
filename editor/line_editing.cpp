/*
 * Carries out the editor's typing, deleting, moving and shifting commands on the current line of
 * the shared buffer. A command changes the buffer, then brings the view's position (a character
 * index from 0) and column (a screen column from 1) into line, then draws one line or the whole
 * window. Sideways moves also set desiredColumn, which vertical moves read to find their column
 * again. Where a command reports an edit to the marks, the line numbers and positions it passes
 * belong to a definite moment, so the order of those calls matters.
 */
#include "editor/line_editing.h"

#include <cstring>
#include <string>

#include "editor/character_classes.h"
#include "editor/command_context.h"
#include "editor/run_state.h"

namespace hub::typist {
namespace {

using namespace commands;

// The current line is the last one of the text as far as it can be known:
// nothing follows it in memory and nothing is left to read.
bool IsLastLine(const TextLine* l) { return l->next == nullptr && !Buf()->reading; }

// Returns the indentation in columns and, through leading, in characters. With a tab width of 8,
// three blanks and a TAB give (3 / 8 + 1) * 8 = 8 columns but 4 characters.
int IndentationWidth(const TextLine* l, int32_t* leading) {
  const int tab = EffectiveTabWidth();
  int width = 0;
  int32_t i = 0;
  for (; i < l->length; ++i) {
    if (l->text[i] == ' ') {
      ++width;
    } else if (l->text[i] == '\t') {
      width = (width / tab + 1) * tab;
    } else {
      break;
    }
  }
  if (leading) *leading = i;
  return width;
}

// Writes an indentation of `width` at the start of the line: TABs, then blanks.
void WriteIndentation(TextLine* l, int width) {
  // Width 19 with tabs of 8 becomes two TABs and three blanks. The characters are inserted, so old
  // indentation stays behind them unless the caller removed it first.
  const int tab = EffectiveTabWidth();
  int32_t at = 0;
  for (int i = 0; i < width / tab; ++i) InsertTextChar(l, at++, '\t');
  for (int i = 0; i < width % tab; ++i) InsertTextChar(l, at++, ' ');
  MarkModified();
}


}  // namespace

bool StepDown() { return LineDown(Buf()); }

void SetPosition(int32_t position) {
  // The column follows from the position, since TABs make the two differ; the new column also
  // becomes the one that vertical moves aim for.
  View().position = position;
  RecomputeColumn();
  View().desiredColumn = View().column;
  MarkState& m = Mark();
  if (m.marking && m.follow) m.movingEnd = Here();
  DrawLine();
}

void TypeCharacter(char c) {
  // An empty text, or a cursor below the last line, has no line to type into yet.
  if (!Line()) {
    InsertEmptyLine(Buf());
    Redraw();
    View().position = 0;
  }
  RecomputeColumn();
  TextLine* l = Line();
  if (l->length >= kMaxTypedLine) {
    Alert("Line too long");
    return;
  }
  // At the end of the line overtype has nothing to replace and falls through to the insertion.
  if (Run().overtype && View().position < l->length) {
    l->text[View().position] = c;
  } else {
    if (!Run().overtype) MarkOnInsertCharacter(Here());
    InsertTextChar(l, View().position, c);
  }
  MarkModified();
  ++View().position;
  RecomputeColumn();
  View().desiredColumn = View().column;
  DrawLine();
}

void Backspace() {
  // Must be noted before CursorLeft, which changes the position; from a line start it lands at the
  // end of the previous line, and the join then pulls the old line up.
  const bool fromLineStart = View().position == 0;
  if (!CursorLeft()) return;  // the start of the text: CursorLeft has beeped
  if (fromLineStart) {
    JoinWithNextLine();
    return;
  }
  MarkModified();
  // The cursor already stands on the character to be deleted, so Here() names its place.
  MarkOnBackspace(Here());
  DeleteTextChar(Line(), View().position);
  DrawLine();
}

void DeleteCharacter() {
  TextLine* l = Line();
  if (!l) return;
  if (View().position >= l->length) {
    JoinWithNextLine();
    return;
  }
  MarkModified();
  DeleteTextChar(l, View().position);
  DrawLine();
}

void JoinWithNextLine() {
  TextBuffer* b = Buf();
  TextLine* l = CurrentLine(b);
  if (!l) return;
  // Taken before stepping down, because the marks need the number of the upper line.
  const int32_t line = LineNumber(b);
  const bool moved = StepDown();
  MarkModified();
  TextLine* next = moved ? CurrentLine(b) : nullptr;
  // No line follows: step back if the cursor moved below the text, and remove the current line if
  // it is empty.
  if (!next) {
    if (moved) LineUp(b);
    if (l->length == 0) {
      DeleteCurrentLine(b);
      if (!LineOrReadOn()) View().position = 0;
    }
  } else if (l->length + next->length > kMaxTypedLine) {
    LineUp(b);
  } else {
    // The old length is both the joint for the marks and the new cursor position, so it is used
    // before AppendText changes it: "ab" joined with "cde" leaves the cursor at 2. The lower line
    // is still current when it is deleted, and LineUp then returns to the joined one.
    MarkOnJoinLines(line, l->length);
    View().position = l->length;
    AppendText(l, next->text, next->length);
    DeleteCurrentLine(b);
    LineUp(b);
  }
  RecomputeColumn();
  View().desiredColumn = View().column;
  Redraw();
}

void SplitLine() {
  TextBuffer* b = Buf();
  MarkModified();
  TextLine* old = CurrentLine(b);
  if (!old) {
    // The cursor goes below the new line, so there is again no current line after this.
    InsertEmptyLine(b);
    MarkOnAppendLine(LineNumber(b));
    LineDown(b);
  } else {
    // The head of the line goes into a new line inserted above it, so the
    // split never has to read on from the file; the head keeps the serial.
    const int32_t at = View().position;
    // "abcd" split at 1 gives a head "a" and leaves "bcd" in the old line.
    MarkOnSplitLine(LineNumber(b), at);
    InsertEmptyLine(b);
    TextLine* head = CurrentLine(b);
    AppendText(head, old->text, at);
    head->serial = old->serial;
    old->serial = 0;
    // An empty line may have no text at all: nothing to move then.
    if (old->length > at) std::memmove(old->text, old->text + at, size_t(old->length - at));
    old->length -= at;
    LineDown(b);
  }
  // In the last row the row number stays.
  if (View().row < View().textRows) ++View().row;
  View().desiredColumn = 1;
  View().position = 0;
  View().column = 1;
  if (!BottomScrollCheck()) Redraw();
}

void CopyIndentation() {
  TextBuffer* b = Buf();
  TextLine* l = CurrentLine(b);
  // The pattern is the line directly above; without one nothing is copied.
  if (!l || !b->above) return;
  const int width = IndentationWidth(b->above, nullptr);
  WriteIndentation(l, width);
  View().column = width + 1;
  RecomputePosition();
  DrawLine();
}

void InsertAbove() {
  // Splits at the cursor and returns to the end of the upper part; from position 0 that is a new
  // empty line above the text.
  SplitLine();
  CursorUp();
  View().position = Line() ? Line()->length : 0;
  RecomputeColumn();
  View().desiredColumn = View().column;
}

void DeleteWord() {
  TextLine* l = Line();
  if (!l) return;
  int32_t p = View().position;
  if (p >= l->length) {
    // Without this test the join would delete an empty last line.
    if (IsLastLine(l)) return;
    JoinWithNextLine();
    MarkModified();
    return;
  }
  // Removes a run of one kind, word characters or separators: in "foo  bar" from 0 the first call
  // takes "foo", the next the two blanks.
  const bool word = IsWordCharacter(l->text[p]);
  int32_t e = p;
  while (e < l->length && IsWordCharacter(l->text[e]) == word) ++e;
  std::memmove(l->text + p, l->text + e, size_t(l->length - e));
  l->length -= e - p;
  MarkModified();
  DrawLine();
}

void DeleteLine() {
  TextBuffer* b = Buf();
  if (!CurrentLine(b)) {
    Beep();
    return;
  }
  // The marks are told while the line still has its number.
  MarkOnDeleteLine(LineNumber(b));
  DeleteCurrentLine(b);
  LineOrReadOn();
  MarkModified();
  Redraw();
  View().column = View().desiredColumn;
  RecomputePosition();
}

void DeleteToEndOfLine() {
  TextLine* l = Line();
  if (!l) return;
  // Only the length drops; the bytes behind it stay in place.
  if (View().position < l->length) l->length = View().position;
  MarkModified();
  DrawLine();
}

bool CursorRight() {
  TextLine* l = Line();
  if (!l) return false;
  if (View().position >= l->length) {
    // The false result also ends the walk in WordRight.
    if (!StepDown()) return false;
    ++View().row;
    View().position = 0;
    View().column = 1;
    View().desiredColumn = 1;
    // SetPosition draws a single line, so a change of line while marking needs the whole window.
    if (!BottomScrollCheck() && Mark().marking && RowInWindow()) Redraw();
  } else {
    SetPosition(View().position + 1);
  }
  return true;
}

bool CursorLeft() {
  if (View().position == 0) {
    if (!LineUp(Buf())) {
      Beep();
      return false;
    }
    --View().row;
    SetPosition(Line()->length);
    if (!TopScrollCheck() && Mark().marking && View().row >= 1) Redraw();
  } else {
    SetPosition(View().position - 1);
  }
  return true;
}

bool CursorUp() {
  if (!LineUp(Buf())) return false;
  // desiredColumn is read but not set, so passing through a short line does not lose the column.
  View().column = View().desiredColumn;
  RecomputePosition();
  --View().row;
  if (!TopScrollCheck() && Mark().marking) Redraw();
  return true;
}

bool CursorDown() {
  if (!Line()) return false;
  View().column = View().desiredColumn;
  if (!StepDown()) return false;
  RecomputePosition();
  ++View().row;
  if (!BottomScrollCheck() && Mark().marking && RowInWindow()) Redraw();
  return true;
}

void WordRight() {
  if (!Line()) return;
  const int32_t startLine = LineNo();
  const int32_t startPosition = View().position;
  const int startRow = View().row;
  // A word start counts only after a separator, so the word under the cursor is skipped: "foo bar"
  // from 0 stops at 4. A line end counts as a separator too.
  bool separator = false;
  for (;;) {
    TextLine* l = Line();
    if (l && View().position < l->length) {
      const char c = l->text[View().position];
      if (IsWordCharacter(c)) {
        if (separator) {
          SetPosition(View().position);
          return;
        }
      } else {
        separator = true;
      }
      // Moves the bare position, so nothing is drawn for the characters passed over.
      ++View().position;
      continue;
    }
    if (!l || IsLastLine(l) || !CursorRight()) break;
    separator = true;
  }
  // No word follows: back to where the walk started.
  const bool moved = LineNo() != startLine;
  while (LineNo() > startLine && LineUp(Buf())) {
  }
  // CursorRight counted the row up on the way, so the saved row is put back with the line.
  View().row = startRow;
  SetPosition(startPosition);
  if (moved) Redraw();
}

void WordLeft() {
  // Below the last line there is no text to look at, so the walk starts from the end of the line
  // above.
  if (!Line() && !CursorLeft()) return;
  bool word = false;
  for (;;) {
    if (View().position == 0) {
      // A line start ends a word already found; otherwise the search goes on in the previous line.
      if (word) break;
      if (!CursorLeft()) break;
      continue;
    }
    const char c = Line()->text[View().position - 1];
    if (IsWordCharacter(c)) {
      word = true;
    } else if (word) {
      break;
    }
    --View().position;
  }
  SetPosition(View().position);
}

void LineStart() { SetPosition(0); }

void LineEnd() {
  if (Line()) SetPosition(Line()->length);
}

void PageUp() {
  // One line less than the window holds, so 20 rows move by 19 and one line stays in view.
  for (int i = 0; i < View().textRows - 1; ++i) {
    if (!LineUp(Buf())) break;
  }
  View().column = View().desiredColumn;
  RecomputePosition();
  Redraw();
}

void PageDown() {
  for (int i = 0; i < View().textRows - 1; ++i) {
    if (!StepDown()) break;
  }
  View().column = View().desiredColumn;
  RecomputePosition();
  Redraw();
}

void TopOfText() {
  while (LineUp(Buf())) --View().row;
  View().column = 1;
  View().position = 0;
  View().desiredColumn = 1;
  if (Mark().marking && View().row >= 1) Redraw();
}

void BottomOfText() {
  while (StepDown()) ++View().row;
  View().column = 1;
  View().position = 0;
  View().desiredColumn = 1;
  if (Mark().marking && RowInWindow()) Redraw();
}

void GoToSerialLine(uint32_t serial) {
  // GoToSerial's result is added to the row; a target outside the window is put in the middle row,
  // 10 of 21.
  View().row += GoToSerial(Buf(), serial);
  View().position = 0;
  View().column = 1;
  View().desiredColumn = 1;
  if (!RowInWindow()) {
    View().row = View().textRows / 2;
    Redraw();
  } else if (Mark().marking) {
    Redraw();
  }
}

void FindLine() {
  std::string answer;
  if (!FrontEnd().Prompt("Line number? ", answer, 5).accepted) return;
  uint32_t serial = 0;
  // Stops at the first character that is no digit: "12a" gives 12, and an answer without leading
  // digits gives 0.
  for (size_t i = 0; i < answer.size() && i < 5 && answer[i] >= '0' && answer[i] <= '9'; ++i) {
    serial = serial * 10 + uint32_t(answer[i] - '0');
  }
  GoToSerialLine(serial);
}

void GoToLinePosition(int32_t line, int32_t position) {
  View().row += GoToLineNumber(Buf(), line);
  TextLine* l = Line();
  const int32_t length = l ? l->length : 0;
  // A position beyond the line is cut to its end, or to 0 without a line.
  View().position = position < length ? position : length;
  RecomputeColumn();
  View().desiredColumn = View().column;
}

void ShiftLine(int delta) {
  TextLine* l = Line();
  if (!l) return;
  MarkModified();
  int32_t leading = 0;
  const int width = IndentationWidth(l, &leading);
  int target = width + delta;
  if (target < 0) target = 0;
  // Counts the new indentation as one character per column, the most it can take; TABs only make
  // it shorter.
  if (int64_t(target) + (l->length - leading) > kMaxTypedLine) {
    Alert("Resultant line is too long");
    return;
  }
  // The old indentation has to go first, as WriteIndentation inserts in front of what is there.
  if (leading > 0) std::memmove(l->text, l->text + leading, size_t(l->length - leading));
  l->length -= leading;
  WriteIndentation(l, target);
  View().column += delta;
  if (View().column < 1) View().column = 1;
  View().desiredColumn = View().column;
  RecomputePosition();
  DrawLine();
}

void ShiftLineRight() {
  RunState& r = Run();
  // A run of shifts adds up: three to the right by 2 make 6, which ShiftPreviousLine and
  // ShiftNextLine apply to a neighbour in one step.
  if (!r.previousCommandShifted) r.accumulatedShift = 0;
  r.accumulatedShift += r.shiftWidth;
  r.thisCommandShifted = true;
  ShiftLine(r.shiftWidth);
}

void ShiftLineLeft() {
  RunState& r = Run();
  if (!r.previousCommandShifted) r.accumulatedShift = 0;
  r.accumulatedShift -= r.shiftWidth;
  r.thisCommandShifted = true;
  ShiftLine(-r.shiftWidth);
}

void ShiftPreviousLine() {
  if (CursorUp()) ShiftLine(Run().accumulatedShift);
}

void ShiftNextLine() {
  // The sum is not cleared, so repeated calls shift line after line by the same amount.
  if (CursorDown()) ShiftLine(Run().accumulatedShift);
}

void MakeUpperCase() {
  TextLine* l = Line();
  if (!l || View().position >= l->length) return;
  const int32_t p = View().position;
  const bool startsWord =
      IsWordCharacter(l->text[p]) && (p == 0 || !IsWordCharacter(l->text[p - 1]));
  // From inside a word this goes to its start; from a separator it goes to the word before,
  // perhaps in an earlier line, which is why the line is fetched again. In "say hello" from 6 it
  // goes to 4, and the cursor ends at 9.
  if (!startsWord) WordLeft();
  l = Line();
  int32_t q = View().position;
  while (q < l->length && IsWordCharacter(l->text[q])) {
    l->text[q] = FoldCase(l->text[q]);
    ++q;
  }
  View().position = q;
  RecomputeColumn();
  View().desiredColumn = View().column;
  MarkModified();
  DrawLine();
}

void ToggleOverwrite() {
  Run().overtype = !Run().overtype;
  FrontEnd().DrawStatusLine();
}

}  // namespace hub::typist

#include "editor/line_editing.h"

#include <cstring>

#include "editor/character_classes.h"
#include "editor/editor_view.h"
#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/text_buffer.h"
#include "editor/typist_interface.h"

namespace hub::typist {
namespace {

TextBuffer* Buf() { return CurrentBuffer(); }
ViewCursor& Cur() { return View().cursor; }
TextLine* Line() { return CurrentLine(Buf()); }
TextPlace Here() { return {int32_t(LineNumber(Buf())), Cur().position}; }

// The current line is the last one of the text as far as it can be known:
// nothing follows it in memory and nothing is left to read.
bool IsLastLine(const TextLine* l) { return l->next == nullptr && !Buf()->reading; }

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
  const int tab = EffectiveTabWidth();
  int32_t at = 0;
  for (int i = 0; i < width / tab; ++i) InsertTextChar(l, at++, '\t');
  for (int i = 0; i < width % tab; ++i) InsertTextChar(l, at++, ' ');
  MarkModified();
}

void AppendCharacters(TextLine* l, const char* text, int32_t n) {
  for (int32_t i = 0; i < n; ++i) InsertTextChar(l, l->length, text[i]);
}

bool RowInWindow() { return Cur().row >= 1 && Cur().row <= View().textRows; }

}  // namespace

bool StepDown() {
  TextBuffer* b = Buf();
  if (!CurrentLine(b)) return false;
  const auto before = LineNumber(b);
  LineDown(b);
  return LineNumber(b) != before;
}

void SetPosition(int32_t position) {
  Cur().position = position;
  PositionToColumn();
  Cur().desiredColumn = Cur().column;
  MarkState& m = Mark();
  if (m.marking && m.follow) m.movingEnd = Here();
  DrawCurrentLine();
}

void TypeCharacter(char c) {
  if (!Line()) {
    InsertEmptyLine(Buf());
    RedrawWindow();
    Cur().position = 0;
  }
  PositionToColumn();
  TextLine* l = Line();
  if (l->length >= kMaxTypedLine) {
    StatusAlert("Line too long");
    return;
  }
  if (Run().overtype && Cur().position < l->length) {
    l->text[Cur().position] = c;
  } else {
    if (!Run().overtype) MarkOnInsertCharacter(Here());
    InsertTextChar(l, Cur().position, c);
  }
  MarkModified();
  ++Cur().position;
  PositionToColumn();
  Cur().desiredColumn = Cur().column;
  DrawCurrentLine();
}

void Backspace() {
  const bool fromLineStart = Cur().position == 0;
  if (!CursorLeft()) return;  // the start of the text: CursorLeft has beeped
  if (fromLineStart) {
    JoinWithNextLine();
    return;
  }
  MarkModified();
  MarkOnBackspace(Here());
  DeleteTextChar(Line(), Cur().position);
  DrawCurrentLine();
}

void DeleteCharacter() {
  TextLine* l = Line();
  if (!l) return;
  if (Cur().position >= l->length) {
    JoinWithNextLine();
    return;
  }
  MarkModified();
  DeleteTextChar(l, Cur().position);
  DrawCurrentLine();
}

void JoinWithNextLine() {
  TextBuffer* b = Buf();
  TextLine* l = CurrentLine(b);
  if (!l) return;
  const int32_t line = int32_t(LineNumber(b));
  const bool moved = StepDown();
  MarkModified();
  TextLine* next = moved ? CurrentLine(b) : nullptr;
  if (!next) {
    if (moved) LineUp(b);
    if (l->length == 0) {
      DeleteCurrentLine(b);
      if (!CurrentLine(b) && b->reading && MemoryAvailable()) ReadNextLine(b);
      if (!CurrentLine(b)) Cur().position = 0;
    }
  } else if (l->length + next->length > kMaxTypedLine) {
    LineUp(b);
  } else {
    MarkOnJoinLines(line, l->length);
    Cur().position = l->length;
    AppendCharacters(l, next->text, next->length);
    DeleteCurrentLine(b);
    LineUp(b);
  }
  PositionToColumn();
  Cur().desiredColumn = Cur().column;
  RedrawWindow();
}

void SplitLine() {
  TextBuffer* b = Buf();
  MarkModified();
  TextLine* old = CurrentLine(b);
  if (!old) {
    InsertEmptyLine(b);
    MarkOnAppendLine(int32_t(LineNumber(b)));
    LineDown(b);
  } else {
    // The head of the line goes into a new line inserted above it, so the
    // split never has to read on from the file; the head keeps the serial.
    const int32_t at = Cur().position;
    MarkOnSplitLine(int32_t(LineNumber(b)), at);
    InsertEmptyLine(b);
    TextLine* head = CurrentLine(b);
    AppendCharacters(head, old->text, at);
    head->serial = old->serial;
    old->serial = 0;
    std::memmove(old->text, old->text + at, size_t(old->length - at));
    old->length -= at;
    LineDown(b);
  }
  if (Cur().row < View().textRows) ++Cur().row;
  Cur().desiredColumn = 1;
  Cur().position = 0;
  Cur().column = 1;
  if (!BottomScrollCheck()) RedrawWindow();
}

void CopyIndentation() {
  TextBuffer* b = Buf();
  TextLine* l = CurrentLine(b);
  if (!l || !b->above) return;
  const int width = IndentationWidth(b->above, nullptr);
  WriteIndentation(l, width);
  Cur().column = width + 1;
  ColumnToPosition();
  DrawCurrentLine();
}

void InsertAbove() {
  SplitLine();
  CursorUp();
  Cur().position = Line() ? Line()->length : 0;
  PositionToColumn();
  Cur().desiredColumn = Cur().column;
}

void DeleteWord() {
  TextLine* l = Line();
  if (!l) return;
  int32_t p = Cur().position;
  if (p >= l->length) {
    if (IsLastLine(l)) return;
    JoinWithNextLine();
    MarkModified();
    return;
  }
  const bool word = IsWordCharacter(l->text[p]);
  int32_t e = p;
  while (e < l->length && IsWordCharacter(l->text[e]) == word) ++e;
  std::memmove(l->text + p, l->text + e, size_t(l->length - e));
  l->length -= e - p;
  MarkModified();
  DrawCurrentLine();
}

void DeleteLine() {
  TextBuffer* b = Buf();
  if (!CurrentLine(b)) {
    Beep();
    return;
  }
  MarkOnDeleteLine(int32_t(LineNumber(b)));
  DeleteCurrentLine(b);
  if (!CurrentLine(b) && b->reading && MemoryAvailable()) ReadNextLine(b);
  MarkModified();
  RedrawWindow();
  Cur().column = Cur().desiredColumn;
  ColumnToPosition();
}

void DeleteToEndOfLine() {
  TextLine* l = Line();
  if (!l) return;
  if (Cur().position < l->length) l->length = Cur().position;
  MarkModified();
  DrawCurrentLine();
}

bool CursorRight() {
  TextLine* l = Line();
  if (!l) return false;
  if (Cur().position >= l->length) {
    if (!StepDown()) return false;
    ++Cur().row;
    Cur().position = 0;
    Cur().column = 1;
    Cur().desiredColumn = 1;
    if (!BottomScrollCheck() && Mark().marking && RowInWindow()) RedrawWindow();
  } else {
    SetPosition(Cur().position + 1);
  }
  return true;
}

bool CursorLeft() {
  if (Cur().position == 0) {
    if (!LineUp(Buf())) {
      Beep();
      return false;
    }
    --Cur().row;
    SetPosition(Line()->length);
    if (!TopScrollCheck() && Mark().marking && Cur().row >= 1) RedrawWindow();
  } else {
    SetPosition(Cur().position - 1);
  }
  return true;
}

bool CursorUp() {
  if (!LineUp(Buf())) return false;
  Cur().column = Cur().desiredColumn;
  ColumnToPosition();
  --Cur().row;
  if (!TopScrollCheck() && Mark().marking) RedrawWindow();
  return true;
}

bool CursorDown() {
  if (!Line()) return false;
  Cur().column = Cur().desiredColumn;
  if (!StepDown()) return false;
  ColumnToPosition();
  ++Cur().row;
  if (!BottomScrollCheck() && Mark().marking && RowInWindow()) RedrawWindow();
  return true;
}

void WordRight() {
  if (!Line()) return;
  const int32_t startLine = int32_t(LineNumber(Buf()));
  const int32_t startPosition = Cur().position;
  const int startRow = Cur().row;
  bool separator = false;
  for (;;) {
    TextLine* l = Line();
    if (l && Cur().position < l->length) {
      const char c = l->text[Cur().position];
      if (IsWordCharacter(c)) {
        if (separator) {
          SetPosition(Cur().position);
          return;
        }
      } else {
        separator = true;
      }
      ++Cur().position;
      continue;
    }
    if (!l || IsLastLine(l) || !CursorRight()) break;
    separator = true;
  }
  // No word follows: back to where the walk started.
  const bool moved = int32_t(LineNumber(Buf())) != startLine;
  while (int32_t(LineNumber(Buf())) > startLine && LineUp(Buf())) {
  }
  Cur().row = startRow;
  SetPosition(startPosition);
  if (moved) RedrawWindow();
}

void WordLeft() {
  if (!Line() && !CursorLeft()) return;
  bool word = false;
  for (;;) {
    if (Cur().position == 0) {
      if (word) break;
      if (!CursorLeft()) break;
      continue;
    }
    const char c = Line()->text[Cur().position - 1];
    if (IsWordCharacter(c)) {
      word = true;
    } else if (word) {
      break;
    }
    --Cur().position;
  }
  SetPosition(Cur().position);
}

void LineStart() { SetPosition(0); }

void LineEnd() {
  if (Line()) SetPosition(Line()->length);
}

void PageUp() {
  for (int i = 0; i < View().textRows - 1; ++i) {
    if (!LineUp(Buf())) break;
  }
  Cur().column = Cur().desiredColumn;
  ColumnToPosition();
  RedrawWindow();
}

void PageDown() {
  for (int i = 0; i < View().textRows - 1; ++i) {
    if (!StepDown()) break;
  }
  Cur().column = Cur().desiredColumn;
  ColumnToPosition();
  RedrawWindow();
}

void TopOfText() {
  while (LineUp(Buf())) --Cur().row;
  Cur().column = 1;
  Cur().position = 0;
  Cur().desiredColumn = 1;
  if (Mark().marking && Cur().row >= 1) RedrawWindow();
}

void BottomOfText() {
  while (StepDown()) ++Cur().row;
  Cur().column = 1;
  Cur().position = 0;
  Cur().desiredColumn = 1;
  if (Mark().marking && RowInWindow()) RedrawWindow();
}

void GoToSerialLine(uint32_t serial) {
  TextBuffer* b = Buf();
  while (LineUp(b)) --Cur().row;
  while (CurrentLine(b) && CurrentLine(b)->serial != serial) {
    if (!StepDown()) break;
    ++Cur().row;
  }
  Cur().position = 0;
  Cur().column = 1;
  Cur().desiredColumn = 1;
  if (!RowInWindow()) {
    Cur().row = View().textRows / 2;
    RedrawWindow();
  } else if (Mark().marking) {
    RedrawWindow();
  }
}

void FindLine() {
  char answer[6] = {};
  if (!Prompt("Line number? ", answer, 5)) return;
  uint32_t serial = 0;
  for (int i = 0; i < 5 && answer[i] >= '0' && answer[i] <= '9'; ++i) {
    serial = serial * 10 + uint32_t(answer[i] - '0');
  }
  GoToSerialLine(serial);
}

void GoToLinePosition(int32_t line, int32_t position) {
  TextBuffer* b = Buf();
  while (int32_t(LineNumber(b)) > line && LineUp(b)) --Cur().row;
  while (int32_t(LineNumber(b)) < line && StepDown()) ++Cur().row;
  TextLine* l = CurrentLine(b);
  const int32_t length = l ? l->length : 0;
  Cur().position = position < length ? position : length;
  PositionToColumn();
  Cur().desiredColumn = Cur().column;
}

void ShiftLine(int delta) {
  TextLine* l = Line();
  if (!l) return;
  MarkModified();
  int32_t leading = 0;
  const int width = IndentationWidth(l, &leading);
  int target = width + delta;
  if (target < 0) target = 0;
  if (int64_t(target) + (l->length - leading) > kMaxTypedLine) {
    StatusAlert("Resultant line is too long");
    return;
  }
  std::memmove(l->text, l->text + leading, size_t(l->length - leading));
  l->length -= leading;
  WriteIndentation(l, target);
  Cur().column += delta;
  if (Cur().column < 1) Cur().column = 1;
  Cur().desiredColumn = Cur().column;
  ColumnToPosition();
  DrawCurrentLine();
}

void ShiftLineRight() {
  RunState& r = Run();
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
  if (CursorDown()) ShiftLine(Run().accumulatedShift);
}

void MakeUpperCase() {
  TextLine* l = Line();
  if (!l || Cur().position >= l->length) return;
  const int32_t p = Cur().position;
  const bool startsWord =
      IsWordCharacter(l->text[p]) && (p == 0 || !IsWordCharacter(l->text[p - 1]));
  if (!startsWord) WordLeft();
  l = Line();
  int32_t q = Cur().position;
  while (q < l->length && IsWordCharacter(l->text[q])) {
    l->text[q] = FoldCase(l->text[q]);
    ++q;
  }
  Cur().position = q;
  PositionToColumn();
  Cur().desiredColumn = Cur().column;
  MarkModified();
  DrawCurrentLine();
}

void ToggleOverwrite() {
  Run().overtype = !Run().overtype;
  DrawStatusFields();
}

}  // namespace hub::typist

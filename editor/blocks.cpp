/*
 * Marks a stretch of the current text and cuts, copies, moves, pastes or exchanges it with files.
 * The commands share one mark, behind Mark(), and one paste buffer: a cut or copy clears that
 * buffer and fills it line by line, and Paste reads it from its first line. Block copy and move
 * are built from these steps and end by marking the pasted text. SettleMark has to run before
 * marked text is taken, since edits can leave the ends beyond it.
 */
#include "editor/blocks.h"

#include <initializer_list>
#include <string>

#include "editor/buffer_file.h"
#include "editor/character_classes.h"
#include "editor/command_context.h"
#include "editor/line_editing.h"

namespace hub::typist {
namespace {

using namespace commands;

// Puts the mark's ends where they stand in the text: a position beyond its
// line's end becomes the line's end, a line beyond the text the end position.
// The cursor comes back to where it was.
void SettleMark() {
  MarkState& m = Mark();
  const TextPlace here = Here();
  const int row = View().row;
  if (m.follow) m.movingEnd = here;
  for (TextPlace* p : {&m.anchor, &m.movingEnd}) {
    GoToLinePosition(p->line, p->position);
    *p = Here();
  }
  GoToLinePosition(here.line, here.position);
  View().row = row;
}

// Needs the cursor still at the end of the pasted text, because that place becomes the mark's
// fixed end.
void MarkPastedText(TextPlace from) {
  MarkState& m = Mark();
  m.anchor = from;
  m.movingEnd = Here();
  m.marking = true;
  m.follow = false;
  Redraw();
}

}  // namespace

TextBuffer* PasteBuffer() { return FindOrCreateBuffer(kPasteBufferName, true); }

void StartMark() {
  MarkState& m = Mark();
  m.anchor = m.movingEnd = Here();
  m.marking = true;
  m.follow = true;
  Redraw();
}

void MarkText() {
  MarkState& m = Mark();
  if (!m.marking) {
    StartMark();
    return;
  }
  m.marking = false;
  m.follow = false;
  Redraw();
}

void FixMarkEnd() {
  Mark().follow = false;
  Mark().movingEnd = Here();
}

// Keeps both ends, so a mark switched off comes back at its old places. Edits in between can make
// those stale, which SettleMark corrects when the text is taken.
void ToggleMarkShown() {
  Mark().marking = !Mark().marking;
  Redraw();
}

void MarkLine() {
  MarkState& m = Mark();
  m.marking = true;
  m.follow = false;
  SetPosition(0);
  const int32_t line = LineNo();
  m.anchor = {line, 0};
  m.movingEnd = {line + 1, 0};
  Redraw();
}

void MarkWord() {
  TextLine* l = Line();
  if (!l) return;
  MarkState& m = Mark();
  const int32_t line = LineNo();
  auto forwardOverWord = [&] {
    int32_t p = View().position;
    while (p < l->length && IsWordCharacter(l->text[p])) ++p;
    SetPosition(p);
  };
  const bool letter = View().position < l->length && FoldCase(l->text[View().position]) >= 'A' &&
                      FoldCase(l->text[View().position]) <= 'Z';
  // The ends are set last: the moves in between would drag a following end.
  m.marking = false;
  int32_t anchor = 0;
  int32_t movingEnd = 0;
  // On a letter the word's end is found first and WordLeft then returns to its start, so the
  // cursor may be anywhere in the word: from 6 in "say hello, world" the ends become 9 and 4.
  // Otherwise the word to the left is taken.
  if (letter) {
    forwardOverWord();
    movingEnd = View().position;
    WordLeft();
    anchor = View().position;
  } else {
    WordLeft();
    anchor = View().position;
    l = Line();
    forwardOverWord();
    movingEnd = View().position;
  }
  m.anchor = {line, anchor};
  m.movingEnd = {line, movingEnd};
  m.marking = true;
  m.follow = false;
  Redraw();
}

// Splits the text at both ends of the mark, transfers the lines between and joins what is left.
// Both refusals come before ClearBuffer, so a refused cut keeps the old paste text.
bool CutMarked() {
  TextBuffer* b = Buf();
  TextBuffer* paste = PasteBuffer();
  if (b == paste) {
    Alert("Cannot cut from the paste buffer");
    return false;
  }
  MarkState& m = Mark();
  if (!m.marking) {
    Alert("No text is marked");
    return false;
  }
  // There must be no return between here and the line that enables the display again, or it would
  // stay off.
  View().displayEnabled = false;
  ClearBuffer(paste, false);
  SettleMark();
  TextPlace start = MarkStart();
  GoToLinePosition(start.line, start.position);
  const int row = View().row;
  SplitLine();  // the marked text now begins at position 0 of the current line
  // Read after the split, because the loop counts in the lines as they are now: cutting 1 to 4 of
  // "abcdef" has made "a" and "bcdef", so the end must be {2, 3}.
  TextPlace end = MarkEnd();
  while (LineNumber(b) < end.line && LineOrReadOn()) {
    TransferLine(b, paste);
    // The transferred line has left the text, so the mark's last line is now one line higher.
    --end.line;
  }
  if (LineNumber(b) == end.line) {
    View().position = end.position;
    if (TextLine* l = LineOrReadOn(); l && View().position > l->length) View().position = l->length;
    SplitLine();
    LineUp(b);
    TransferLine(b, paste);
  }
  LineUp(b);
  View().position = Line() ? Line()->length : 0;
  JoinWithNextLine();
  m.marking = false;
  m.follow = false;
  View().row = row < 1 ? 1 : row;
  View().displayEnabled = true;
  Redraw();
  return true;
}

void Paste() {
  TextBuffer* b = Buf();
  TextBuffer* paste = PasteBuffer();
  if (b == paste) {
    Alert("Cannot paste in the paste buffer");
    return;
  }
  while (LineUp(paste)) {
  }
  if (!CurrentLine(paste)) {
    Alert("Paste buffer is empty");
    return;
  }
  View().displayEnabled = false;
  MarkModified();
  // Opens the line at the paste point: "xy" split at 1 gives "x" and "y", and pasting "A" and "B"
  // makes "xA" and "By" once the rest is joined on.
  SplitLine();
  LineUp(b);
  --View().row;
  while (MemoryAvailable()) {
    TextLine* from = CurrentLine(paste);
    if (!from) break;
    View().position = Line()->length;
    // A piece that would take the line past 256 characters starts a new one: 200 + 100 is 300, so
    // the 100 stand alone.
    if (int64_t(View().position) + from->length > 256) SplitLine();
    AppendText(Line(), from->text, from->length);
    View().position = Line()->length;
    const auto before = LineNumber(paste);
    LineDown(paste);
    // No progress means the paste buffer has ended; going on would append the same line again.
    if (LineNumber(paste) == before) break;
    if (CurrentLine(paste)) SplitLine();
  }
  JoinWithNextLine();
  View().displayEnabled = true;
  if (View().row < 1) View().row = 1;
  if (View().row > View().textRows) View().row = View().textRows;
  Redraw();
}

bool CopyMarkedToPaste() {
  MarkState& m = Mark();
  if (!m.marking) {
    Alert("No text is marked");
    return false;
  }
  TextBuffer* b = Buf();
  TextBuffer* paste = PasteBuffer();
  SettleMark();
  const TextPlace start = MarkStart();
  const TextPlace end = MarkEnd();
  GoToLinePosition(start.line, start.position);
  ClearBuffer(paste, false);
  for (;;) {
    TextLine* l = CurrentLine(b);
    if (!l) {
      // A mark that ends at the end of the text takes the last line end
      // along, as a cut does.
      if (LineNumber(b) == end.line && end.line > start.line) {
        InsertEmptyLine(paste);
        LineDown(paste);
      }
      break;
    }
    const int32_t line = LineNumber(b);
    const int32_t from = line == start.line ? start.position : 0;
    const int32_t to = line == end.line ? end.position : l->length;
    InsertEmptyLine(paste);
    if (to > from) AppendText(CurrentLine(paste), l->text + from, to - from);
    LineDown(paste);
    if (line >= end.line || !StepDown()) break;
    ++View().row;
  }
  Redraw();
  return true;
}

void CopyBlock() {
  if (InsideMark(Here())) return;
  const TextPlace place = Here();
  const int row = View().row;
  if (!CopyMarkedToPaste()) return;
  GoToLinePosition(place.line, place.position);
  View().row = row;
  Mark().marking = false;
  Paste();
  MarkPastedText(place);
}

void MoveBlock() {
  if (InsideMark(Here())) return;
  MarkState& m = Mark();
  if (m.marking) SettleMark();
  m.follow = false;
  TextPlace place = Here();
  const TextPlace start = MarkStart();
  const TextPlace end = MarkEnd();
  if (!CutMarked()) return;
  if (place.line > end.line) {
    place.line -= end.line - start.line;
  } else if (place.line == end.line && place.position >= end.position) {
    // Behind the mark on its last line: that rest now follows the text
    // before the mark.
    place.line = start.line;
    place.position = start.position + (place.position - end.position);
  }
  m.marking = false;
  GoToLinePosition(place.line, place.position);
  place = Here();
  Paste();
  MarkPastedText(place);
}

namespace {

constexpr int kFileNameField = 64;

bool AskFileName(std::string& name) {
  return FrontEnd().Prompt("File name? ", name, kFileNameField).accepted && !name.empty();
}

}  // namespace

void ReadFileIntoText() {
  std::string name;
  if (!AskFileName(name)) return;
  TextBuffer* b = Buf();
  const TextPlace place = Here();
  const int row = View().row;
  // Each line goes in before the cursor line, which moves down one line.
  bool inserting = true;
  // ReadFileLines creates a missing file, which then counts as read with no lines. Once memory
  // runs out or the cursor cannot go down, the remaining lines are read but dropped.
  const ReadLinesResult r = ReadFileLines(name, [&](const char* chars, int32_t n) {
    if (!inserting || !MemoryAvailable()) {
      inserting = false;
      return;
    }
    InsertEmptyLine(b);
    AppendText(CurrentLine(b), chars, n);
    inserting = LineDown(b);
  });
  if (r == ReadLinesResult::kCannotOpen) {
    Alert("File could not be opened");
    return;
  }
  MarkState& m = Mark();
  m.anchor = place;
  m.movingEnd = Here();
  m.marking = true;
  m.follow = false;
  GoToLinePosition(place.line, place.position);
  View().row = row;
  MarkModified();
  Redraw();
}

void WriteBlock() {
  MarkState& m = Mark();
  if (!m.marking) {
    Alert("No text is marked");
    return;
  }
  if (m.follow) m.movingEnd = Here();
  m.follow = false;
  std::string name;
  if (!AskFileName(name)) return;
  SettleMark();
  const TextPlace start = MarkStart();
  const TextPlace end = MarkEnd();
  const TextPlace back = Here();
  TextBuffer* b = Buf();
  GoToLinePosition(start.line, View().position);
  const bool lfAlone = b->lfLineEnds;
  const SaveResult result = ReplaceFile(name, [&](FileOutput& out) {
    for (;;) {
      const TextLine* l = Line();
      if (!l) return true;
      const int32_t line = LineNo();
      const int32_t from = line == start.line ? start.position : 0;
      const int32_t to = line == end.line ? end.position : l->length;
      if (to > from && !out.Put(l->text + from, to - from)) return false;
      // Tested before the line end goes out, so the file stops at the mark's end: {1, 1} to {2, 1}
      // in "abc", "de" writes "bc", a line end and "d".
      if (line >= end.line) return true;
      if (!out.PutLineEnd(lfAlone)) return false;
      if (!StepDown()) return true;
      ++View().row;
    }
  });
  if (result == kSaveWritten) {
    GoToLinePosition(back.line, back.position);
  } else {
    GoToLinePosition(start.line, back.position);
    Alert(result == kSaveCannotCreate ? "Cannot create file" : "Insufficient disk space");
  }
}

}  // namespace hub::typist

#include "editor/blocks.h"

#include "editor/character_classes.h"
#include "editor/editor_view.h"
#include "editor/line_editing.h"
#include "editor/mark_state.h"
#include "editor/text_buffer.h"
#include "editor/typist_interface.h"

namespace hub::typist {
namespace {

TextBuffer* Buf() { return CurrentBuffer(); }
ViewCursor& Cur() { return View().cursor; }
TextLine* Line() { return CurrentLine(Buf()); }
TextPlace Here() { return {int32_t(LineNumber(Buf())), Cur().position}; }

void AppendCharacters(TextLine* l, const char* text, int32_t n) {
  for (int32_t i = 0; i < n; ++i) InsertTextChar(l, l->length, text[i]);
}

// The current line, read from the file when the cursor stands behind the last
// line held and memory allows: a line taken away must not end the text early.
TextLine* LineOrReadOn(TextBuffer* b) {
  if (!CurrentLine(b) && b->reading && MemoryAvailable()) ReadNextLine(b);
  return CurrentLine(b);
}

// Puts the mark's ends where they stand in the text: a position beyond its
// line's end becomes the line's end, a line beyond the text the end position.
// The cursor comes back to where it was.
void SettleMark() {
  MarkState& m = Mark();
  const TextPlace here = Here();
  const int row = Cur().row;
  if (m.follow) m.movingEnd = here;
  for (TextPlace* p : {&m.anchor, &m.movingEnd}) {
    GoToLinePosition(p->line, p->position);
    *p = Here();
  }
  GoToLinePosition(here.line, here.position);
  Cur().row = row;
}

void MarkPastedText(TextPlace from) {
  MarkState& m = Mark();
  m.anchor = from;
  m.movingEnd = Here();
  m.marking = true;
  m.follow = false;
  RedrawWindow();
}

}  // namespace

TextBuffer* PasteBuffer() { return FindOrCreateBuffer(kPasteBufferName, true); }

void StartMark() {
  MarkState& m = Mark();
  m.anchor = m.movingEnd = Here();
  m.marking = true;
  m.follow = true;
  RedrawWindow();
}

void MarkText() {
  MarkState& m = Mark();
  if (!m.marking) {
    StartMark();
    return;
  }
  m.marking = false;
  m.follow = false;
  RedrawWindow();
}

void FixMarkEnd() {
  Mark().follow = false;
  Mark().movingEnd = Here();
}

void ToggleMarkShown() {
  Mark().marking = !Mark().marking;
  RedrawWindow();
}

void MarkLine() {
  MarkState& m = Mark();
  m.marking = true;
  m.follow = false;
  SetPosition(0);
  const int32_t line = int32_t(LineNumber(Buf()));
  m.anchor = {line, 0};
  m.movingEnd = {line + 1, 0};
  RedrawWindow();
}

void MarkWord() {
  TextLine* l = Line();
  if (!l) return;
  MarkState& m = Mark();
  const int32_t line = int32_t(LineNumber(Buf()));
  auto forwardOverWord = [&] {
    int32_t p = Cur().position;
    while (p < l->length && IsWordCharacter(l->text[p])) ++p;
    SetPosition(p);
  };
  const bool letter = Cur().position < l->length && FoldCase(l->text[Cur().position]) >= 'A' &&
                      FoldCase(l->text[Cur().position]) <= 'Z';
  // The ends are set last: the moves in between would drag a following end.
  m.marking = false;
  int32_t anchor = 0;
  int32_t movingEnd = 0;
  if (letter) {
    forwardOverWord();
    movingEnd = Cur().position;
    WordLeft();
    anchor = Cur().position;
  } else {
    WordLeft();
    anchor = Cur().position;
    l = Line();
    forwardOverWord();
    movingEnd = Cur().position;
  }
  m.anchor = {line, anchor};
  m.movingEnd = {line, movingEnd};
  m.marking = true;
  m.follow = false;
  RedrawWindow();
}

bool CutMarked() {
  TextBuffer* b = Buf();
  TextBuffer* paste = PasteBuffer();
  if (b == paste) {
    StatusAlert("Cannot cut from the paste buffer");
    return false;
  }
  MarkState& m = Mark();
  if (!m.marking) {
    StatusAlert("No text is marked");
    return false;
  }
  View().displayEnabled = false;
  ClearBuffer(paste, false);
  SettleMark();
  TextPlace start = MarkStart();
  GoToLinePosition(start.line, start.position);
  const int row = Cur().row;
  SplitLine();  // the marked text now begins at position 0 of the current line
  TextPlace end = MarkEnd();
  while (int32_t(LineNumber(b)) < end.line && LineOrReadOn(b)) {
    TransferLine(b, paste);
    --end.line;
  }
  if (int32_t(LineNumber(b)) == end.line) {
    Cur().position = end.position;
    if (TextLine* l = LineOrReadOn(b); l && Cur().position > l->length) Cur().position = l->length;
    SplitLine();
    LineUp(b);
    TransferLine(b, paste);
  }
  LineUp(b);
  Cur().position = Line() ? Line()->length : 0;
  JoinWithNextLine();
  m.marking = false;
  m.follow = false;
  Cur().row = row < 1 ? 1 : row;
  View().displayEnabled = true;
  RedrawWindow();
  return true;
}

void Paste() {
  TextBuffer* b = Buf();
  TextBuffer* paste = PasteBuffer();
  if (b == paste) {
    StatusAlert("Cannot paste in the paste buffer");
    return;
  }
  while (LineUp(paste)) {
  }
  if (!CurrentLine(paste)) {
    StatusAlert("Paste buffer is empty");
    return;
  }
  View().displayEnabled = false;
  MarkModified();
  SplitLine();
  LineUp(b);
  --Cur().row;
  while (MemoryAvailable()) {
    TextLine* from = CurrentLine(paste);
    if (!from) break;
    Cur().position = Line()->length;
    if (int64_t(Cur().position) + from->length > 256) SplitLine();
    AppendCharacters(Line(), from->text, from->length);
    Cur().position = Line()->length;
    const auto before = LineNumber(paste);
    LineDown(paste);
    if (LineNumber(paste) == before) break;
    if (CurrentLine(paste)) SplitLine();
  }
  JoinWithNextLine();
  View().displayEnabled = true;
  if (Cur().row < 1) Cur().row = 1;
  if (Cur().row > View().textRows) Cur().row = View().textRows;
  RedrawWindow();
}

bool CopyMarkedToPaste() {
  MarkState& m = Mark();
  if (!m.marking) {
    StatusAlert("No text is marked");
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
    if (!l) break;
    const int32_t line = int32_t(LineNumber(b));
    const int32_t from = line == start.line ? start.position : 0;
    const int32_t to = line == end.line ? end.position : l->length;
    InsertEmptyLine(paste);
    if (to > from) AppendCharacters(CurrentLine(paste), l->text + from, to - from);
    LineDown(paste);
    if (line >= end.line || !StepDown()) break;
    ++Cur().row;
  }
  RedrawWindow();
  return true;
}

void CopyBlock() {
  if (InsideMark(Here())) return;
  const TextPlace place = Here();
  const int row = Cur().row;
  if (!CopyMarkedToPaste()) return;
  GoToLinePosition(place.line, place.position);
  Cur().row = row;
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

}  // namespace hub::typist

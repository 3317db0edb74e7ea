/*
 * Draws the current window from the current buffer and the view, mark and run state.
 * BuildLineCells turns a line into 128 columns of cells, and the row drawing copies the visible
 * part of them to the window. RedrawWindow uses the buffer's own current line as its reading place
 * and has to bring it back afterwards. On the status line a message replaces the fields and leaves
 * a redraw pending, which DrawStatusLine clears.
 */
#include "editor/editor_display.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/editor_windows.h"
#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/text_windows.h"

namespace hub::typist {
namespace {

using editor::EditorAttribute;

constexpr int kStatusNameColumn = 1;
constexpr int kModeColumn = 45;
constexpr int kLineColumn = 55;
constexpr int kColumnColumn = 67;
constexpr int kStatusLastColumn = 78;  // the right arrow's column
constexpr int kArrowColumn = 79;

bool gMessageShown = false;

uint16_t Cell(uint8_t c, uint8_t attribute) { return uint16_t(attribute << 8 | c); }

void Highlight(LineCells& cells, int32_t from, int32_t to) {
  // Replaces just the attribute and keeps the character. An empty range, such as 1 to 0 for a mark
  // that ends in column 1, changes nothing.
  const uint8_t marked = EditorAttribute(editor::kMarkedText);
  from = std::max<int32_t>(from, 1);
  to = std::min<int32_t>(to, kMaxDisplayColumn);
  for (int32_t c = from; c <= to; ++c) cells[c] = Cell(uint8_t(cells[c] & 0xFF), marked);
}

void HighlightMark(LineCells& cells, const TextLine* line, int32_t n) {
  const MarkState& m = Mark();
  if (!m.marking || !line) return;
  // The two ends may come in either order, and the later one is exclusive: ends at columns 3 and 6
  // of one line highlight 3 to 5.
  const TextPlace a = m.anchor, b = m.movingEnd;
  if ((a.line < n && n < b.line) || (b.line < n && n < a.line)) {
    Highlight(cells, 1, kMaxDisplayColumn);
  } else if (n == a.line) {
    const int32_t ac = PositionToColumn(line, a.position);
    if (b.line > n) {
      Highlight(cells, ac, kMaxDisplayColumn);
    } else if (b.line < n) {
      Highlight(cells, 1, ac - 1);
    } else {
      const int32_t bc = PositionToColumn(line, b.position);
      Highlight(cells, std::min(ac, bc), std::max(ac, bc) - 1);
    }
  } else if (n == b.line) {
    const int32_t bc = PositionToColumn(line, b.position);
    if (a.line > n) {
      Highlight(cells, bc, kMaxDisplayColumn);
    } else {
      Highlight(cells, 1, bc - 1);
    }
  }
}

// The text window's row of the status line.
int StatusRow(const editor::TextWindow& w) { return w.bottom - w.top; }

// The text at (column, row), cut before column `end`.
void Put(editor::TextWindow& w, int column, int row, std::string_view text, uint8_t attribute,
         int end = kStatusLastColumn) {
  // Without this check a negative width would turn into a huge size_t below.
  if (column >= end) return;
  text = text.substr(0, std::min<size_t>(text.size(), size_t(end - column)));
  editor::SetCursor(w, column, row);
  editor::WriteText(w, text, attribute);
}

void BlankStatus(editor::TextWindow& w) {
  const uint8_t a = EditorAttribute(editor::kEditFrame);
  const std::string blanks(kStatusLastColumn + 1, ' ');
  editor::SetCursor(w, 0, StatusRow(w));
  editor::WriteText(w, blanks, a);
}

// The first visible column must leave kVisibleWidth cells before the end of the array.
void DrawRow(editor::TextWindow& w, int32_t row, const LineCells& cells) {
  const int32_t first = View().firstVisibleColumn;
  editor::WriteCells(w, 1, row, &cells[size_t(first)], size_t(kVisibleWidth));
}

void BlankRow(editor::TextWindow& w, int32_t row) {
  LineCells cells;
  cells.fill(Cell(' ', EditorAttribute(editor::kEditText)));
  DrawRow(w, row, cells);
}

}  // namespace

LineCells BuildLineCells(const TextLine* line, int32_t lineNumber) {
  const uint8_t text = EditorAttribute(editor::kEditText);
  LineCells cells;
  cells.fill(Cell(' ', text));
  if (!line) {
    cells[1] = Cell(kEndOfTextMark, text);
    return cells;
  }
  // Cells right of the window stay blank, and the cap at 128 keeps the writes below inside the
  // array.
  const int32_t last = std::min<int32_t>(View().firstVisibleColumn + kVisibleWidth - 1, kMaxDisplayColumn);
  const int32_t tab = EffectiveTabWidth();
  int32_t column = 1;
  for (int32_t i = 0; i < line->length && column <= last; ++i) {
    const uint8_t c = uint8_t(line->text[i]);
    if (c == '\t') {
      // Moves to the next tab stop: with width 8, column 3 gives 3 + 8 - 2 = 9. The skipped cells
      // keep their blanks, and a stop beyond the window ends the loop.
      const int32_t next = column + tab - (column - 1) % tab;
      column = std::min(next, last + 1);
    } else {
      cells[size_t(column++)] = Cell(c, text);
    }
  }
  // Must follow the text, because it recolours finished cells.
  HighlightMark(cells, line, lineNumber);
  return cells;
}

void DrawCurrentLine() {
  editor::TextWindow* w = CurrentTextWindow();
  const ViewState& v = View();
  if (!w || !v.displayEnabled || v.row < 1 || v.row > v.textRows) return;
  TextBuffer* b = CurrentBuffer();
  if (!b) return;
  DrawRow(*w, v.row, BuildLineCells(CurrentLine(b), LineNumber(b)));
}

void RedrawWindow() {
  editor::TextWindow* w = CurrentTextWindow();
  if (!w) return;
  ViewState& v = View();
  const uint8_t frame = EditorAttribute(editor::kEditFrame);
  Put(*w, 0, 0, kMenuLine, frame, kArrowColumn + 1);
  const uint16_t up = Cell(0x18, frame), down = Cell(0x19, frame);
  editor::WriteCells(*w, kArrowColumn, 1, &up, 1);
  editor::WriteCells(*w, kArrowColumn, v.textRows, &down, 1);
  if (!v.displayEnabled) return;
  TextBuffer* b = CurrentBuffer();
  MarkState& m = Mark();
  // Done before any row is drawn, so the highlight reaches the cursor's present place.
  if (b && m.marking && m.follow) m.movingEnd = {LineNumber(b), v.position};
  if (!b) {
    for (int32_t r = 1; r <= v.textRows; ++r) BlankRow(*w, r);
    return;
  }
  int32_t up_moves = 0;
  while (v.row - up_moves > 1 && LineUp(b)) ++up_moves;
  // With the cursor on row 5 and only two lines above it, up_moves is 2 and the cursor's row
  // becomes 3.
  v.row = std::min(v.row, up_moves + 1);
  int32_t downs = 0;
  int32_t r = 1;
  for (; r <= v.textRows; ++r) {
    const TextLine* line = CurrentLine(b);
    DrawRow(*w, r, BuildLineCells(line, LineNumber(b)));
    if (!line) {
      ++r;
      break;
    }
    if (r == v.textRows) break;
    if (!LineDown(b)) {
      ++r;
      break;
    }
    ++downs;
  }
  for (; r <= v.textRows; ++r) BlankRow(*w, r);
  // Returns the buffer to the cursor's line: after 2 moves up and 4 down, 2 more go up. The second
  // loop serves a cursor row below the last text row, where the moves up outnumber those down.
  for (int32_t i = up_moves; i < downs; ++i) LineUp(b);
  for (int32_t i = downs; i < up_moves; ++i) LineDown(b);
}

void DrawStatusFields() {
  editor::TextWindow* w = CurrentTextWindow();
  TextBuffer* b = CurrentBuffer();
  if (!w) return;
  const uint8_t a = EditorAttribute(editor::kEditFrame);
  const int row = StatusRow(*w);
  // The blanks after "Insert" erase the end of "Overtype".
  Put(*w, kModeColumn, row, Run().overtype ? "Overtype" : "Insert  ", a);
  const std::string number = std::to_string(b ? LineNumber(b) : 1);
  std::string line = "Line: ";
  line += number;
  // Trailing blanks erase old digits when the number gets shorter. From four digits on they reach
  // into the column field, so that field is drawn afterwards.
  line += "   ";
  Put(*w, kLineColumn, row, line, a);
  std::string column = "Col: ";
  column += std::to_string(View().column);
  column += "   ";
  // Six digits end at column 66, just before the field at 67; a seventh moves it to 68.
  const int shift = std::max<int>(0, int(number.size()) - 6);
  Put(*w, kColumnColumn + shift, row, column, a);
}

void DrawStatusLine() {
  editor::TextWindow* w = CurrentTextWindow();
  if (!w) return;
  const uint8_t a = EditorAttribute(editor::kEditFrame);
  const int row = StatusRow(*w);
  BlankStatus(*w);
  std::string name = "\x1B  File: ";
  if (const TextBuffer* b = CurrentBuffer()) name += std::string(b->name, ::strnlen(b->name, kBufferNameSize));
  // The length is bounded by the array, so a name that fills it needs no closing 0.
  Put(*w, kStatusNameColumn, row, name, a);
  DrawStatusFields();
  const uint16_t right = Cell(0x1A, a);
  editor::WriteCells(*w, kStatusLastColumn, row, &right, 1);
  View().statusRedrawPending = false;
  gMessageShown = false;
}

void StatusMessage(std::string_view text) {
  editor::TextWindow* w = CurrentTextWindow();
  // Both flags are set even without a window, so the pending redraw is not lost.
  View().statusRedrawPending = true;
  gMessageShown = true;
  if (!w) return;
  BlankStatus(*w);
  Put(*w, 1, StatusRow(*w), text, EditorAttribute(editor::kEditFrame), kArrowColumn + 1);
}

void StatusAlert(std::string_view text) {
  editor::Beep();
  StatusMessage(text);
}

bool StatusShowsMessage() { return gMessageShown; }

void PlaceTextCursor() {
  editor::TextWindow* w = CurrentTextWindow();
  if (!w) return;
  const ViewState& v = View();
  // Text starts in window column 1, so the first visible column maps to 1, not 0.
  editor::SetCursor(*w, v.column - v.firstVisibleColumn + 1, v.row);
  editor::PlaceCursor(*w);
}

}  // namespace hub::typist

/*
 * Keeps the one view that the cursor code shares, and converts between character positions,
 * counted from 0, and display columns, counted from 1, which drift apart where a line holds TABs.
 * The cursor's line lives in the current buffer, so the position has to be recomputed after the
 * line or the column changes. A buffer switch stores the cursor in the buffer being left and
 * rebuilds it from the one selected.
 */
#include "editor/view_state.h"

#include <algorithm>

#include "editor/editor_front_end.h"
#include "editor/mark_state.h"
#include "editor/run_state.h"

namespace hub::typist {
namespace {

ViewState gView;

constexpr char kTab = '\t';

// The column after a TAB that starts at `column`: at least one step, up to
// the next column c with (c - 1) a multiple of the tab width.
int32_t AfterTab(int32_t column, int32_t width) { return column + width - (column - 1) % width; }

const TextLine* CursorLine() {
  const TextBuffer* b = CurrentBuffer();
  return b ? CurrentLine(b) : nullptr;
}

}  // namespace

ViewState& View() { return gView; }

void ResetView() {
  gView = ViewState{};
  SetWindowCount(1);
}

void SetWindowCount(int count) {
  gView.windowCount = count;
  gView.textRows = count == 2 ? 10 : 23;
  if (gView.currentWindow > count) gView.currentWindow = count;
}

int32_t TopScrollThreshold() { return gView.windowCount == 2 ? 3 : 6; }
int32_t BottomScrollThreshold() { return gView.windowCount == 2 ? 9 : 18; }

int32_t PositionToColumn(const TextLine* line, int32_t position) {
  if (!line) return 1;
  const int32_t width = EffectiveTabWidth();
  const int32_t end = std::min(position, line->length);
  int32_t column = 1;
  for (int32_t i = 0; i < end && column < kMaxDisplayColumn; ++i) {
    column = line->text[i] == kTab ? AfterTab(column, width) : column + 1;
  }
  // A TAB can step past the limit that ends the loop: from column 125 with width 8 it lands on
  // 129, which is cut to 128.
  return std::min(column, kMaxDisplayColumn);
}

int32_t ColumnToPosition(const TextLine* line, int32_t column) {
  if (!line) return 0;
  const int32_t width = EffectiveTabWidth();
  int32_t at = 1;
  for (int32_t i = 0; i < line->length; ++i) {
    const int32_t after = line->text[i] == kTab ? AfterTab(at, width) : at + 1;
    if (column < after) return i;
    at = after;
  }
  return line->length;
}

void RecomputePosition() { gView.position = ColumnToPosition(CursorLine(), gView.column); }

void KeepCursorVisible() {
  ViewState& v = gView;
  bool redraw = false;
  if (v.row < 1) {
    v.row = 1;
    redraw = true;
  } else if (v.row > v.textRows) {
    v.row = v.textRows;
    redraw = true;
  }
  if (v.column < v.firstVisibleColumn) {
    v.firstVisibleColumn = v.column;
    redraw = true;
  } else if (v.column > v.firstVisibleColumn + kVisibleWidth - 1) {
    v.firstVisibleColumn = v.column - (kVisibleWidth - 1);
    redraw = true;
  }
  if (redraw) FrontEnd().RedrawWindow();
}

bool TopScrollCheck() {
  const TextBuffer* b = CurrentBuffer();
  if (gView.row != TopScrollThreshold() || !b || LineNumber(b) <= 3) return false;
  ++gView.row;
  FrontEnd().RedrawWindow();
  return true;
}

bool BottomScrollCheck() {
  if (gView.row != BottomScrollThreshold()) return false;
  --gView.row;
  FrontEnd().RedrawWindow();
  return true;
}

// Line and row move together and stop at the buffer's ends, so the row can fall short of y.
void MouseInText(int32_t x, int32_t y) {
  ViewState& v = gView;
  TextBuffer* b = CurrentBuffer();
  v.column = x + v.firstVisibleColumn - 1;
  if (b) {
    while (v.row < y && CurrentLine(b) && LineDown(b)) ++v.row;
    while (v.row > y && LineUp(b)) --v.row;
  }
  RecomputePosition();
  if (Mark().marking) FrontEnd().RedrawWindow();
}

void KeepCursorInBuffer() {
  TextBuffer* b = CurrentBuffer();
  if (!b) return;
  b->savedColumn = gView.column;
  b->savedRow = gView.row;
  b->savedLine = CurrentLine(b);
  b->savedLineNumber = LineNumber(b);
}

void SelectBuffer(TextBuffer* buffer, bool redraw) {
  Mark().marking = false;
  Mark().follow = false;
  // This has to come before SetCurrentBuffer, because KeepCursorInBuffer writes to whichever
  // buffer is current.
  if (CurrentBuffer() && CurrentBuffer() != buffer) KeepCursorInBuffer();
  SetCurrentBuffer(buffer);
  GoToFirstLine(buffer);
  if (buffer->savedLine) {
    // The saved pointer is only compared, never followed, because the line may have been deleted
    // since.
    while (CurrentLine(buffer) != buffer->savedLine && LineDown(buffer)) {
    }
    if (CurrentLine(buffer) != buffer->savedLine) GoToLineNumber(buffer, buffer->savedLineNumber);
  } else {
    GoToLineNumber(buffer, buffer->savedLineNumber);
  }
  gView.column = gView.desiredColumn = buffer->savedColumn;
  gView.row = buffer->savedRow;
  RecomputePosition();
  if (redraw) {
    FrontEnd().RedrawWindow();
    gView.statusRedrawPending = true;
  }
}

}  // namespace hub::typist

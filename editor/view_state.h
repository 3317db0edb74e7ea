// The view of the current window: its text rows, the first visible column,
// the cursor (current line of the current buffer, character position,
// display column, desired column, window row), the display switch and the
// scroll thresholds; the cursor's column arithmetic and the cursor rules
// that keep it inside the window and inside its buffer.
#pragma once
#include <cstdint>

#include "editor/text_buffer.h"

namespace hub::typist {

constexpr int32_t kVisibleWidth = 78;       // window columns 1 to 78
constexpr int32_t kMaxDisplayColumn = 128;  // the display column stops here
constexpr int32_t kMaxFirstVisibleColumn = 51;

struct ViewState {
  int windowCount = 1;
  int currentWindow = 1;
  int32_t textRows = 23;
  int32_t firstVisibleColumn = 1;
  // The cursor; its line is the current buffer's current line.
  int32_t position = 0;
  int32_t column = 1;
  int32_t desiredColumn = 1;
  int32_t row = 1;
  bool displayEnabled = true;
  bool statusRedrawPending = false;
};

ViewState& View();
// One full-screen window, cursor at the top left, display on.
void ResetView();
// Two windows of 12 rows or one of 25: text rows and thresholds follow.
void SetWindowCount(int count);

int32_t TopScrollThreshold();     // 6, or 3 with two windows
int32_t BottomScrollThreshold();  // 18, or 9 with two windows

// The display column (1 to 128) of a position; TAB stops every tab width.
int32_t PositionToColumn(const TextLine* line, int32_t position);
// The position of the character whose columns hold `column`, or the line's
// length beyond the text.
int32_t ColumnToPosition(const TextLine* line, int32_t column);
// position := ColumnToPosition(current line, column); the column stays, so
// the cursor may stand beyond the end of a short line.
void RecomputePosition();

// Row and column back inside the window, redrawing when they were outside.
void KeepCursorVisible();
// After an upward move: at the top threshold with line number above 3,
// row + 1 and redraw; TRUE then.
bool TopScrollCheck();
// After a downward move: at the bottom threshold, row - 1 and redraw.
bool BottomScrollCheck();
// The cursor to window column x, row y of the text area.
void MouseInText(int32_t x, int32_t y);

// The current buffer keeps the cursor's column, row and line.
void KeepCursorInBuffer();
// Makes the buffer current with the cursor it kept (its saved line, or when
// that line is gone the saved line number, or the end position).
void SelectBuffer(TextBuffer* buffer, bool redraw);

}  // namespace hub::typist

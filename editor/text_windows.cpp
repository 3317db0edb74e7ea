/*
 * Draws text windows by writing character and attribute bytes straight into text-mode screen
 * memory, and uses the video BIOS for modes, pages and the hardware cursor. InitScreen comes
 * first, since it picks the segment that cell accesses go through. A window stores absolute screen
 * corners and its own cursor; writing moves that cursor, and PlaceCursor carries it to the
 * hardware. Overlapping windows that save what lies under them must be closed in reverse order of
 * opening, because CloseWindow copies back the cells found when the window was opened.
 */
#include "editor/text_windows.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/regs.h"

namespace hub::editor {
namespace {

// Two bytes per cell: the character, then its attribute.
constexpr size_t kRowBytes = kScreenColumns * 2;
constexpr uint8_t kBlank = ' ';

struct ScreenState {
  uint16_t segment = 0xB800;
  bool colour = true;
  uint8_t startMode = 3;
  bool switched = false;  // the start mode was no 80 x 25 text mode: 03h was set
  // Total size of the save-under copies of the windows now open.
  size_t saveUnderBytes = 0;
};
ScreenState gScreen;

pc::Regs Video(pc::Regs r) {
  pc::Int(0x10, r);
  return r;
}

// With 80 columns, column 5 of row 2 is at offset 2 * 160 + 5 * 2 = 330.
uint8_t* Cell(int column, int row) {
  return pc::RealAt(pc::FarPtr(gScreen.segment, uint16_t(row * kRowBytes + column * 2)), 2);
}

// Cells from column `from` to `to` of one row, all at once.
uint8_t* RowCells(int row, int from, int to) {
  // Both ends count: 3 to 5 is three cells, 6 bytes. `to` must not be below `from`, or the size
  // would be zero or wrap to a huge value.
  return pc::RealAt(pc::FarPtr(gScreen.segment, uint16_t(row * kRowBytes + from * 2)), size_t(to - from + 1) * 2);
}

void FillRow(int row, int from, int to, uint8_t attribute) {
  if (to < from) return;
  uint8_t* cells = RowCells(row, from, to);
  for (int c = 0; c <= to - from; ++c) {
    cells[2 * c] = kBlank;
    cells[2 * c + 1] = attribute;
  }
}

void FillArea(const TextWindow& w, uint8_t attribute) {
  for (int row = w.top; row <= w.bottom; ++row) FillRow(row, w.left, w.right, attribute);
}

int Width(const TextWindow& w) { return w.right - w.left + 1; }
// A frame takes one cell on each side; without one the inner area is the whole window.
int InnerLeft(const TextWindow& w) { return w.framed ? w.left + 1 : w.left; }
int InnerRight(const TextWindow& w) { return w.framed ? w.right - 1 : w.right; }
int InnerTop(const TextWindow& w) { return w.framed ? w.top + 1 : w.top; }
int InnerBottom(const TextWindow& w) { return w.framed ? w.bottom - 1 : w.bottom; }

void ReadMode(uint8_t* mode, uint8_t* page) {
  pc::Regs r;
  // Function 0Fh answers the mode in AL and the active page in BH.
  r.ax = 0x0F00;
  r = Video(r);
  *mode = r.al();
  *page = r.bh();
}

void SetHardwareCursor(int column, int row) {
  pc::Regs r;
  r.ax = 0x0200;
  r.bx = 0;
  // Function 02h takes the row in DH and the column in DL; BH = 0 means page 0.
  r.dx = uint16_t(row << 8 | (column & 0xFF));
  Video(r);
}

void SetMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  Video(r);
}

}  // namespace

void InitScreen() {
  uint8_t mode = 0, page = 0;
  ReadMode(&mode, &page);
  // No saving window may be open here: the total restarts at 0, and closing one later would
  // subtract bytes it no longer holds.
  gScreen = ScreenState{};
  gScreen.startMode = mode;
  // Bit 7 is no part of the mode number, so 83h is accepted as mode 3.
  const uint8_t m = mode & 0x7F;
  if (m != 2 && m != 3 && m != 7) {
    SetMode(3);
    gScreen.switched = true;
  }
  gScreen.colour = gScreen.switched || m != 7;
  // Mode 7, the monochrome text mode, has its cells at B000h, the colour text modes at B800h.
  gScreen.segment = gScreen.colour ? 0xB800 : 0xB000;
}

void EndScreen() {
  if (gScreen.switched) SetMode(gScreen.startMode);
  // A second call then leaves the mode alone.
  gScreen.switched = false;
}

bool IsColour() { return gScreen.colour; }
uint8_t StartMode() { return gScreen.startMode; }

// The corners are inclusive: left 10 and width 20 give right 29. Nothing is clipped, so the caller
// keeps the window on the screen. The cells underneath must be copied before FillArea overwrites
// them.
Window OpenWindow(int left, int top, int width, int height, uint8_t attribute, bool save) {
  Window w = std::make_unique<TextWindow>();
  w->left = uint16_t(left);
  w->top = uint16_t(top);
  w->right = uint16_t(left + width - 1);
  w->bottom = uint16_t(top + height - 1);
  w->attribute = attribute;
  w->saves = save;
  if (save) {
    const size_t rowBytes = size_t(width) * 2;
    w->saveUnder.resize(rowBytes * size_t(height));
    for (int r = 0; r < height; ++r)
      std::memcpy(w->saveUnder.data() + r * rowBytes, RowCells(top + r, left, w->right), rowBytes);
    gScreen.saveUnderBytes += w->saveUnder.size();
  }
  FillArea(*w, attribute);
  w->cursorColumn = w->left;
  w->cursorRow = w->top;
  return w;
}

void DrawWindowFrame(TextWindow& w, uint8_t attribute) {
  FillRow(w.top, w.left, w.right, attribute);
  FillRow(w.bottom, w.left, w.right, attribute);
  for (int row = w.top + 1; row < w.bottom; ++row) {
    FillRow(row, w.left, w.left, attribute);
    FillRow(row, w.right, w.right, attribute);
  }
  // From here on NewLine and ClearToLineEnd keep inside the frame. SetCursor still counts from the
  // outer corner, so 1, 1 is the first inner cell.
  w.framed = true;
  SetCursor(w, 1, 1);
}

void SetCursor(TextWindow& w, int column, int row) {
  w.cursorColumn = uint16_t(w.left + column);
  w.cursorRow = uint16_t(w.top + row);
}

int CursorColumn(const TextWindow& w) { return w.cursorColumn - w.left; }
int CursorRow(const TextWindow& w) { return w.cursorRow - w.top; }

void NewLine(TextWindow& w) {
  w.cursorColumn = uint16_t(InnerLeft(w));
  if (w.cursorRow + 1 <= InnerBottom(w)) {
    ++w.cursorRow;
    return;
  }
  // Scroll the inner area up one row; the cursor stays on its last row.
  const int left = InnerLeft(w), right = InnerRight(w);
  const size_t bytes = size_t(right - left + 1) * 2;
  // Going from the top down, each row is copied up before it is overwritten. With inner rows 6 to
  // 8, 7 goes to 6, 8 to 7, and 8 is blanked.
  for (int row = InnerTop(w); row < InnerBottom(w); ++row)
    std::memmove(RowCells(row, left, right), RowCells(row + 1, left, right), bytes);
  FillRow(InnerBottom(w), left, right, w.attribute);
  w.cursorRow = uint16_t(InnerBottom(w));
}

// Text ends at its first NUL and is cut at the window's right edge, without wrapping. With right
// 29 and the cursor at 25, eight characters write five and leave the cursor at 30, where further
// writes do nothing until it is moved.
void WriteText(TextWindow& w, std::string_view text, uint8_t attribute) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (text.empty() || w.cursorColumn > w.right || w.cursorRow > w.bottom) return;
  const size_t n = std::min<size_t>(text.size(), size_t(w.right - w.cursorColumn + 1));
  uint8_t* cells = RowCells(w.cursorRow, w.cursorColumn, int(w.cursorColumn + n - 1));
  for (size_t i = 0; i < n; ++i) {
    cells[2 * i] = uint8_t(text[i]);
    cells[2 * i + 1] = attribute;
  }
  w.cursorColumn = uint16_t(w.cursorColumn + n);
}

// Recolours cells and keeps their characters. The range is clipped to the screen, not to the
// window.
void SetAttribute(TextWindow& w, int row, int fromColumn, int toColumn, uint8_t attribute) {
  const int screenRow = w.top + row;
  const int from = std::max<int>(w.left + fromColumn, 0);
  const int to = std::min<int>(w.left + toColumn, kScreenColumns - 1);
  if (screenRow < 0 || screenRow >= kScreenRows) return;
  for (int c = from; c <= to; ++c) Cell(c, screenRow)[1] = attribute;
}

// Each value holds the character in its low byte and the attribute in its high byte: 1F41h is "A"
// in 1Fh. A start outside the window drops the whole run, an overlong run is cut at the right
// edge, and the window's cursor stays put.
void WriteCells(TextWindow& w, int column, int row, const uint16_t* cells, size_t n) {
  const int screenRow = w.top + row;
  const int from = w.left + column;
  if (screenRow < w.top || screenRow > w.bottom || from < w.left || from > w.right) return;
  n = std::min<size_t>(n, size_t(w.right - from + 1));
  if (n == 0) return;
  uint8_t* out = RowCells(screenRow, from, int(from + n - 1));
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = uint8_t(cells[i] & 0xFF);
    out[2 * i + 1] = uint8_t(cells[i] >> 8);
  }
}

void ClearToLineEnd(TextWindow& w, uint8_t attribute) {
  const int last = InnerRight(w);
  if (w.cursorColumn > last || w.cursorRow > w.bottom) return;
  FillRow(w.cursorRow, w.cursorColumn, last, attribute);
  // One past the inner edge, so a repeated call finds nothing to clear.
  w.cursorColumn = uint16_t(last + 1);
}

// Blanks the frame cells too, but leaves the cursor and the framed flag as they were.
void ClearWindow(uint8_t attribute, TextWindow& w) { FillArea(w, attribute); }

void CloseWindow(Window& w) {
  if (!w) return;
  if (w->saves) {
    const size_t rowBytes = size_t(Width(*w)) * 2;
    for (int row = w->top; row <= w->bottom; ++row)
      std::memcpy(RowCells(row, w->left, w->right), w->saveUnder.data() + (row - w->top) * rowBytes, rowBytes);
    gScreen.saveUnderBytes -= w->saveUnder.size();
  } else {
    FillArea(*w, kNormalAttribute);
  }
  // The handle becomes null, so closing it again does nothing.
  w.reset();
}

void PlaceCursor(const TextWindow& w) { SetHardwareCursor(w.cursorColumn, w.cursorRow); }

// Row 25 lies below the last row, so the hardware cursor is off the screen.
void HideCursor() { SetHardwareCursor(0, kScreenRows); }

void SaveScreen(ScreenImage& image) {
  for (int row = 0; row < kScreenRows; ++row)
    std::memcpy(image.cells + row * kRowBytes, RowCells(row, 0, kScreenColumns - 1), kRowBytes);
  ReadMode(&image.mode, &image.page);
  pc::Regs r;
  // Function 03h answers the cursor's row in DH and column in DL, here for page 0.
  r.ax = 0x0300;
  r.bx = 0;
  r = Video(r);
  image.cursorRow = r.dh();
  image.cursorColumn = r.dl();
}

// The order matters: setting a mode normally clears the screen and homes the cursor, so the cells
// and the cursor are put back after it.
void RestoreScreen(const ScreenImage& image) {
  uint8_t mode = 0, page = 0;
  ReadMode(&mode, &page);
  if (mode != image.mode) {
    pc::Regs set;
    set.ax = image.mode;
    Video(set);
  }
  pc::Regs select;
  // Function 05h makes the page in AL the active one.
  select.ax = uint16_t(0x0500 | image.page);
  Video(select);
  for (int row = 0; row < kScreenRows; ++row)
    std::memcpy(RowCells(row, 0, kScreenColumns - 1), image.cells + row * kRowBytes, kRowBytes);
  SetHardwareCursor(image.cursorColumn, image.cursorRow);
}

void ResetScreen() {
  for (int row = 0; row < kScreenRows; ++row) FillRow(row, 0, kScreenColumns - 1, kNormalAttribute);
  SetHardwareCursor(0, 0);
}

size_t SaveUnderBytes() { return gScreen.saveUnderBytes; }

}  // namespace hub::editor

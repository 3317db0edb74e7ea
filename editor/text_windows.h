// The editor's screen: an 80 x 25 text screen written straight into video
// memory, through rectangular text windows. A window may save the cells it
// covers and put them back when it is closed, may carry a one-cell frame of
// blanks, and keeps its own cursor. The whole screen can be saved and
// restored around a DOS command and reset when the editor ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace hub::editor {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr size_t kScreenBytes = kScreenColumns * kScreenRows * 2;
constexpr uint8_t kNormalAttribute = 0x07;

struct TextWindow {
  uint16_t left = 0, top = 0;
  uint16_t right = 0, bottom = 0;
  uint16_t cursorColumn = 0, cursorRow = 0;  // screen coordinates
  uint8_t attribute = kNormalAttribute;
  bool framed = false;
  std::vector<uint8_t> saveUnder;  // width x height cells; empty when nothing is saved
  bool saves = false;
};
using Window = std::unique_ptr<TextWindow>;

struct ScreenImage {
  uint8_t cursorRow = 0, cursorColumn = 0;
  uint8_t mode = 0;
  uint8_t page = 0;
  uint8_t cells[kScreenBytes] = {};
};

// Start: reads the video mode and chooses the video segment (B000h for mode 7,
// else B800h). A mode that is no 80 x 25 text mode (02h, 03h, 07h) is
// replaced by 03h. Called once before any drawing.
void InitScreen();
// Exit: the mode found at start again when InitScreen had to set 03h.
void EndScreen();
bool IsColour();
uint8_t StartMode();

Window OpenWindow(int left, int top, int width, int height, uint8_t attribute, bool save);
void DrawWindowFrame(TextWindow& w, uint8_t attribute);
void SetCursor(TextWindow& w, int column, int row);
int CursorColumn(const TextWindow& w);
int CursorRow(const TextWindow& w);
void NewLine(TextWindow& w);
// The text up to its first NUL or its size.
void WriteText(TextWindow& w, std::string_view text, uint8_t attribute);
void SetAttribute(TextWindow& w, int row, int fromColumn, int toColumn, uint8_t attribute);
// Cells (character in the low byte, attribute in the high byte) from window
// column `column` of window row `row`, cut at the window's right edge; any
// character, NUL included, is shown as it is.
void WriteCells(TextWindow& w, int column, int row, const uint16_t* cells, size_t n);
void ClearToLineEnd(TextWindow& w, uint8_t attribute);
void ClearWindow(uint8_t attribute, TextWindow& w);
void CloseWindow(Window& w);
void PlaceCursor(const TextWindow& w);
void HideCursor();

void SaveScreen(ScreenImage& image);
void RestoreScreen(const ScreenImage& image);
void ResetScreen();

// The bytes held by the save-under buffers of the windows open now, for the
// editor's memory budget.
size_t SaveUnderBytes();

}  // namespace hub::editor

/*
 * Holds the colours and the insert mode that widgets share, and draws their basic shapes through
 * the driver's slots. The text routines and DrawBevel set the drawing colour and leave it changed;
 * DrawFrame uses whatever colour is current.
 */
#include "ui/ui_colours.h"

#include "platform/machine/memory.h"
#include "ui/driver_slots.h"

namespace hub::ui {
namespace {

constexpr int kCellWidth = 8;

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

}  // namespace

uint8_t ColourCount = 16;
uint8_t DialogDarkColour = 8;
uint8_t DialogLightColour = 15;
uint8_t DialogFaceColour = 7;
uint8_t BoxFrameColour = 10;
uint8_t TextColour = 15;
uint8_t DisabledTextColour = 8;
bool InsertMode = true;

void InitUIColours() {
  // Only the first call sets the defaults, so later ones keep colours changed since.
  if (gState.initCount++ > 0) return;
  ColourCount = 16;
  DialogDarkColour = 8;
  DialogLightColour = 15;
  DialogFaceColour = 7;
  BoxFrameColour = 10;
  TextColour = 15;
  DisabledTextColour = 8;
  InsertMode = true;
}

void DrawNormalText(FarPtr text, int16_t x, int16_t y) {
  slots::SetColor(TextColour);
  slots::DrawCountedText(text, x, y);
}

void DrawDisabledText(FarPtr text, int16_t x, int16_t y) {
  slots::SetColor(DisabledTextColour);
  slots::SetNormalMode();
  slots::DrawCountedText(text, x, y);
  // The line's length follows the length byte: 4 characters at x = 40 reach to x = 72.
  if (ColourCount <= 4) slots::DrawLine(x, y - 4, x + kCellWidth * pc::Peek8(text), y - 4);
}

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  slots::DrawLine(x1, y1, x2, y1);
  slots::DrawLine(x2, y1, x2, y2);
  slots::DrawLine(x1, y2, x2, y2);
  slots::DrawLine(x1, y1, x1, y2);
}

void DrawBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t topLeftColour, uint8_t bottomRightColour) {
  slots::SetColor(topLeftColour);
  slots::DrawLine(x1, y1, x2, y1);
  slots::DrawLine(x1, y1, x1, y2);
  slots::SetColor(bottomRightColour);
  // Starts one pixel in, as does the right edge, so the bottom left and top right corners keep
  // topLeftColour.
  slots::DrawLine(x1 + 1, y2, x2, y2);
  slots::DrawLine(x2, y1 + 1, x2, y2);
}

void DrawTextCursor(int16_t x, int16_t y, int16_t column) {
  const int left = x + kCellWidth * column;
  // Insert mode inverts the rows y + 6 to y + 8, overwrite the full cell from y.
  slots::InvertRectangle(left, InsertMode ? y + 6 : y, left + kCellWidth - 1, y + 8);
}

}  // namespace hub::ui

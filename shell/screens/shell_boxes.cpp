/*
 * Keeps four rectangles in one file-wide record: ComputeShellAreas refills three of them from the
 * screen size, SetFramedBox replaces the fourth, and the accessors and the frame drawing read what
 * was stored last.
 */
#include "shell/screens/shell_boxes.h"

#include "ui/scratch_text.h"
#include "ui/alert_boxes.h"
#include "ui/driver_slots.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

struct Areas {
  ShellArea command{99, 60, 540, 289};
  ShellArea dialog{48, 35, 591, 314};
  ShellArea message{55, 136, 584, 213};
  ShellArea framed{48, 35, 591, 314};
};
Areas gAreas;

// Right and bottom mirror left and top, so an odd remainder widens the box by one: maxX 639 and
// width 440 give left 99 and right 540.
ShellArea Centred(int16_t maxX, int16_t maxY, int16_t width, int16_t height) {
  const int16_t left = int16_t((maxX - width) / 2), top = int16_t((maxY - height) / 2);
  return {left, top, int16_t(maxX - left), int16_t(maxY - top)};
}

}  // namespace

void ComputeShellAreas(int16_t maxX, int16_t maxY) {
  if (maxX < 639 || maxY < 349) {
    gAreas.command = {99, 60, 540, 289};
    gAreas.dialog = {48, 35, 591, 314};
    gAreas.message = {55, 136, 584, 213};
    return;
  }
  gAreas.command = Centred(maxX, maxY, 440, 228);
  gAreas.dialog = Centred(maxX, maxY, 543, 279);
  gAreas.message = Centred(maxX, maxY, 529, 76);
}

const ShellArea& CommandArea() { return gAreas.command; }
const ShellArea& DialogArea() { return gAreas.dialog; }
const ShellArea& MessageArea() { return gAreas.message; }

void SetFramedBox(const ShellArea& box) { gAreas.framed = box; }

void DrawDesignManagerFrame(bool erase) {
  const ShellArea& b = gAreas.framed;
  if (erase) ui::slots::ClearRectangle(b.x1, b.y1, b.x2, b.y2);
  ui::slots::SetColor(ui::BoxFrameColour);
  // The outer frame ends three pixels inside the right and bottom edges that the erase clears; the
  // second lies one pixel further in on all sides.
  ui::DrawFrame(b.x1, b.y1, int16_t(b.x2 - 3), int16_t(b.y2 - 3));
  ui::DrawFrame(int16_t(b.x1 + 1), int16_t(b.y1 + 1), int16_t(b.x2 - 4), int16_t(b.y2 - 4));
}

void ShowShortMessage(std::string_view text) {
  // Eight pixels of width per character plus 30: a text of 33 characters spans x 198 to 492.
  const int16_t n = int16_t(text.size());
  const ui::ScratchText line(text);
  // The box is given in screen pixels; the toolkit draws below the prompt line.
  ui::ShowMessage(int16_t(330 - 4 * n), int16_t(141 - 10), int16_t(360 + 4 * n), int16_t(209 - 10), line.ptr(), 0);
}

}  // namespace hub::shell

// The shell's boxes: the three rectangles its commands draw in (command,
// dialog and message area, centred on the screen), the framed look of the
// design manager's boxes, and the short message box of the main loop.
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::shell {

struct ShellArea {
  int16_t x1, y1, x2, y2;
};
// Centred for a screen of maxX x maxY; screens below 640 x 350 take fixed places.
void ComputeShellAreas(int16_t maxX, int16_t maxY);
const ShellArea& CommandArea();  // 440 x 228
const ShellArea& DialogArea();   // 543 x 279
const ShellArea& MessageArea();  // 529 x 76

// The dialog scope's redraw of a framed box: erase clears the box first, then
// two frames in BoxFrameColour. The box is the one last set.
void SetFramedBox(const ShellArea& box);
void DrawDesignManagerFrame(bool erase);

// A message box sized for the text, with OK.
void ShowShortMessage(std::string_view text);

}  // namespace hub::shell

/*
 * Moves the view so that it surrounds the pointer, then clears the screen for the program to draw
 * again. RecalculateView changes only the axes asked for and keeps the limits in PointerState.
 */
#include "ui/view_recalculation.h"

#include "lib/exits.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"

namespace hub::ui {
namespace {

constexpr int16_t kPromptRows = 10;
constexpr int16_t kNearEdge = 10;

}  // namespace

void ComputeViewLimits(int16_t position, int16_t worldSize, int16_t screenSize, int16_t& high, int16_t& low) {
  const int16_t view = int16_t(screenSize - kPromptRows);
  const int16_t half = int16_t(view / 2);
  if (position > half) {
    low = int16_t(position - half);
    // A start this close to the edge snaps to it: with screenSize 639 the half is 314, so position
    // 320 gives 6 and then 0.
    if (low < kNearEdge) low = 0;
  } else {
    low = 0;
  }
  high = int16_t(low + view);
  if (high > worldSize) {
    high = worldSize;
    // A world smaller than the view starts at 0 rather than before it.
    low = low > 0 && high - view > 0 ? int16_t(high - view) : int16_t(0);
  }
  ResetMouseMotion();
}

void RecalculateView(bool horizontal, bool vertical) {
  PointerStateRecord& p = PointerState;
  if (horizontal) ComputeViewLimits(p.pointerX, p.worldWidth, p.screenWidth, p.right, p.left);
  if (vertical) ComputeViewLimits(p.pointerY, p.worldHeight, int16_t(p.screenHeight - kPromptRows), p.bottom, p.top);
  PointerOff();
  // The origin goes to the top first, so that the clearing reaches the prompt rows too.
  slots::SetOrigin(0, 0);
  slots::SetClipWindow(0, 0, p.screenWidth, p.screenHeight);
  slots::ClearRectangle(0, 0, p.screenWidth, p.screenHeight);
  slots::SetOrigin(0, kPromptRows);
  PointerOn();
  lib::ApplProcVars.ReDraw();
}

void NoApplFixupIO() {}
void NoCoordinateDisplay() {}

}  // namespace hub::ui

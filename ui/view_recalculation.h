// The visible part of the world: new pointer limits when the pointer leaves
// the view (the program's RecalculateScreen procedure), and the two
// procedures without effect that programs install as ApplFixupIO and
// CheckCoordinateDisplay.
#pragma once
#include <cstdint>

namespace hub::ui {

// Limits around the pointer, then the screen cleared, the origin at (0, 10)
// (the prompt line stays free) and the program's ReDraw.
void RecalculateView(bool horizontal, bool vertical);

// The view's limits along one axis: centred on the position where the world
// allows, never below 0; the accumulated mouse motion is discarded.
void ComputeViewLimits(int16_t position, int16_t worldSize, int16_t screenSize, int16_t& high, int16_t& low);

void NoApplFixupIO();
void NoCoordinateDisplay();

}  // namespace hub::ui

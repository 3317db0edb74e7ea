// The common layer's wide and curved shapes in logical coordinates: ovals
// (circles and stretched circles, outline and filled), ring-sector arcs and
// wide lines. They are built from solid lines, FillRectangle, single points
// and the span table in the work buffer.
//
// Sizes (radii, widths) are logical units passed through the mapping with the
// points, at every scale: a filled circle's radius counts logical units as its
// outline's does.
#pragma once

#include "drivers/display/adapters/driver_view.h"

namespace hub::display {

// Oval centred at (x, y): a circle when rx = ry, else two straight sides of
// length 2 x abs(rx - ry) along the longer axis joined by half circles of the
// smaller radius. The current position becomes (x, y); nothing more when a
// radius is 0 or negative or the oval's box misses the clip window. A filled
// oval leaves the current position where its last line ended.
void Oval(Driver& driver, int x, int y, int rx, int ry, bool filled);

// The ring sector around (cx, cy) from the direction of (x1, y1) to that of
// (x2, y2), inner radius radius, thickness width made odd. It never crosses
// the vertical line through the centre: directions on opposite sides of it
// draw nothing.
void Arc(Driver& driver, int cx, int cy, int x1, int y1, int x2, int y2, int radius, int width);

enum WideLineStyle : int { kWideOutline = 0, kWideFilled = 1, kWideRound = 2 };
// Wide line of width made odd: style 0 its outline, 2 filled with round ends
// (when the half width is at least 2), any other style filled. The current
// position ends at (x2, y2).
void WideLine(Driver& driver, int x1, int y1, int x2, int y2, int width, int style);

}  // namespace hub::display

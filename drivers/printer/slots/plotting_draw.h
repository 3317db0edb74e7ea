// PLOTFMT's own drawing rules: dashes fixed to the page, arcs within one
// quadrant, wide lines, the rectangle fill and stroke text scaled by its
// per-mille factor. Every point goes through the band's plot routine, which
// scales it by the plot factors and sets or clears it by the mode.
#pragma once
#include <cstdint>

#include "drivers/printer/slots/formatter_view.h"
#include "platform/machine/farptr.h"

namespace hub::printer::plotting {

// The solid line, plotting only the points whose coordinate along the
// stepping axis has bit 6 set: dashes of 64 units fixed to the page.
void DashedLine(Formatter& f, int x1, int y1, int x2, int y2);
// The arc of the circle of the given radius around (cx, cy) between the end
// offsets (x1, y1) and (x2, y2), within the quadrant of their signs.
void Arc(Formatter& f, int cx, int cy, int x1, int y1, int x2, int y2, int radius);
// Wide line; style 2 adds round ends when width div 2 is at least 2.
void WideLine(Formatter& f, int x1, int y1, int x2, int y2, int width, int style);
// Filled rectangle, row by row; rows inside the band in portrait are filled
// directly from the smaller x to the larger.
void FillRectangle(Formatter& f, int x1, int y1, int x2, int y2);
// A counted text in the stroke font: glyph units of size div 7, characters
// size x textPerMille div 1000 apart; the marker text makes
// the next character an alternate glyph.
void StrokeText(Formatter& f, pc::FarPtr text, int x, int y, int size);

}  // namespace hub::printer::plotting

// The formatters' drawing into the band: every point goes through the band's
// plot routine with no clipping beforehand, so the band window alone decides
// what lands in the band. PRNFMT plots in its current colour (colour 0 plots
// nothing) and keeps a current position (the state's curX, curY); PLOTFMT
// sets or clears pixels by its mode and uses lines, ovals and the text copy
// from here.
#pragma once
#include <cstdint>

#include "drivers/printer/slots/formatter_view.h"
#include "platform/machine/farptr.h"

namespace hub::printer::band {

// A point: PRNFMT in the current colour, PLOTFMT in the current mode.
void Plot(Formatter& f, int x, int y);

// Solid or dashed (two on, two off from the first plotted end) line from
// (x1, y1) to (x2, y2); the current position ends at (x2, y2).
void Line(Formatter& f, int x1, int y1, int x2, int y2, bool dashed = false);
// Three lines one pixel apart; the current position ends at (x2, y2).
void BusLine(Formatter& f, int x1, int y1, int x2, int y2);
// Outline or filled oval; the current position becomes (x, y) first.
void Oval(Formatter& f, int x, int y, int rx, int ry, bool filled);
// Wide line: style 0 outline, 2 filled with round ends, other styles filled
// (PLOTFMT's own rules in plotting_draw.h).
void WideLine(Formatter& f, int x1, int y1, int x2, int y2, int width, int style);
// The filled diagonal form of a wide line from (x1, y1) to (x2, y2), x1 < x2:
// for s from k down to 1 the lines at +s and -s across the line and the two
// next to them that close the gaps between diagonal steps, then the centre
// line. Across runs along (+s, -s) for a falling line, else (+s, +s).
void DiagonalFill(Formatter& f, int x1, int y1, int x2, int y2, int k, bool falling);
// FillRectangle sets every pixel of the rectangle whatever the colour,
// ClearRectangle clears them; nothing when the corners are out of order.
void Rectangle(Formatter& f, int x1, int y1, int x2, int y2, Ink ink);
// The bitmap at the current position moved by (dx, dy); an orientation other
// than 0 is applied in the work area first and draws nothing without one.
void Bitmap(Formatter& f, pc::FarPtr bitmap, int rows, int bytesPerRow, int dx, int dy, unsigned lastColumn,
            unsigned lastRow, uint8_t orientation);
// A counted text in the bitmap font with the first glyph's top-left pixel at
// (x, y - 9); the current position ends at (x, y).
void BitmapText(Formatter& f, pc::FarPtr text, int x, int y);
// A counted text at a size: the marker text (with markerTest), the bitmap
// font at size 1, else the stroke font.
void SizedText(Formatter& f, pc::FarPtr text, int x, int y, int size, bool markerTest);
// A character array up to its first NUL (at most 255 characters) as a
// counted text in the formatter's text buffer.
pc::FarPtr CountedCopy(Formatter& f, uint16_t highestIndex, pc::FarPtr chars);

}  // namespace hub::printer::band

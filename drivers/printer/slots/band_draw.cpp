/*
 * Draws the formatters' primitives into the current band. Shapes and text break down into Line,
 * Plot and Rectangle, and pixels reach the band through PlotBand. The current position in
 * FormatterState is shared: Line leaves it at its end point, StrokeText uses it as its pen, and
 * several larger primitives set it again after their lines have moved it. The alternateGlyph flag
 * links two SizedText calls, one that sets it and a later one that uses it up.
 */
#include "drivers/printer/slots/band_draw.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "drivers/display/draw/bitmap_transform.h"
#include "drivers/display/draw/counted_text.h"
#include "drivers/display/draw/line_draw.h"
#include "drivers/display/draw/midpoint_circle.h"
#include "drivers/display/fonts/font_compiler.h"
#include "drivers/printer/slots/plotting_draw.h"
#include "platform/machine/memory.h"

namespace hub::printer::band {
namespace {

using pc::FarPtr;
using pc::Peek8;

constexpr uint8_t kDashPattern[4] = {0xFF, 0xFF, 0x00, 0x00};
constexpr unsigned kMostGlyphWords = 1024;  // a glyph list longer than this is no glyph

void SetPosition(FormatterState& s, int x, int y) {
  s.curX = int16_t(x);
  s.curY = int16_t(y);
}

// Fills the rows of a circle of radius r around (x, y) with horizontal lines.
void FilledCircle(Formatter& f, int x, int y, int r) {
  display::FilledCircleRows(x, y, r, [&](int x1, int y1, int x2, int y2) { Line(f, x1, y1, x2, y2); });
}

void OutlineOval(Formatter& f, int x, int y, int rx, int ry) {
  display::OvalSides(x, y, rx, ry, [&](int x1, int y1, int x2, int y2) { Line(f, x1, y1, x2, y2); });
  // The side lines moved the position; the corners use Plot, which leaves it alone.
  SetPosition(f.state(), x, y);
  auto plot = [&](int px, int py) { Plot(f, x + px, y + py); };
  display::OvalCorners(rx, ry, plot);
}

// The set bits of rows x bytesPerRow bytes, top-left pixel at (x, y).
void PlotBits(Formatter& f, FarPtr bitmap, int rows, int bytesPerRow, int x, int y) {
  for (int r = 0; r < rows; ++r)
    for (int b = 0; b < bytesPerRow; ++b) {
      const uint8_t bits = Peek8(FarPtr(bitmap.seg, uint16_t(bitmap.off + r * bytesPerRow + b)));
      // The high bit is the leftmost pixel, so 0xE0 plots x, x + 1 and x + 2. Clear bits leave the
      // page as it is.
      for (int i = 0; bits && i < 8; ++i)
        if (bits & (0x80 >> i)) Plot(f, x + 8 * b + i, y + r);
    }
}

void StrokeText(Formatter& f, FarPtr text, int x, int y, int size) {
  FormatterState& s = f.state();
  SetPosition(s, x, y);
  const int n = Peek8(text);
  if (n == 0 || size == 0) return;
  int k = size, ax = 0, ay = 0;
  // A negative size stacks the characters downwards. Size -2 moves 16 left and 20 down before each
  // one, which puts it right below a glyph that advanced 8 units. The opposite shift here cancels
  // the first move, so the first character still starts at (x, y).
  if (size < 0) {
    k = -size;
    ax = -8 * k;
    ay = 10 * k;
    SetPosition(s, s.curX + 8 * k, s.curY - 10 * k);
  }
  for (int i = 0; i < n; ++i) {
    SetPosition(s, s.curX + ax, s.curY + ay);
    uint8_t c = Peek8(text + 1 + i);
    if (c & 0x80) {
      // The bar over a negated name, 8 units above the baseline.
      const int cx = s.curX, cy = s.curY;
      Line(f, cx, cy - 8 * k, cx + 8 * k, cy - 8 * k);
      // The bar's line moved the position, and the glyph has to start from the baseline.
      SetPosition(s, cx, cy);
      c &= 0x7F;
    }
    // The flag serves one character and is used up even when that character has no alternate.
    const bool alternate = s.alternateGlyph && c < display::fonts::kStrokeAlternates;
    s.alternateGlyph = 0;
    const uint16_t entry = alternate ? uint16_t(display::fonts::kStrokeAlternateTableOffset + 2 * c)
                                     : uint16_t(display::fonts::kStrokeTableOffset + 2 * c);
    uint16_t at = pc::Peek16(f.At(entry));
    // A zero word ends the list. Moves are relative and scaled by k, so (4, 0) at size 2 goes 8
    // pixels right.
    for (unsigned words = 0; words < kMostGlyphWords; ++words, at = uint16_t(at + 2)) {
      const uint16_t word = pc::Peek16(f.At(at));
      if (!word) break;
      const display::fonts::StrokeMove m = display::fonts::DecodeStrokeWord(word);
      const int nx = s.curX + m.dx * k, ny = s.curY + m.dy * k;
      // Line also leaves the position at (nx, ny), even outside the band, so both branches advance
      // the pen.
      if (m.draw)
        Line(f, s.curX, s.curY, nx, ny);
      else
        SetPosition(s, nx, ny);
    }
  }
  SetPosition(s, x, y);
  s.alternateGlyph = 0;
}

}  // namespace

void Plot(Formatter& f, int x, int y) {
  const FormatterState& s = f.state();
  if (s.kind == FormatterKind::Plotting)
    PlotBand(f, x, y, s.highlight ? Ink::Clear : Ink::Set);
  else if (s.colour != 0)
    PlotBand(f, x, y, Ink::Set);
}

// Lays parallel lines from the outermost pair inwards, 4 * k + 1 in all. The offset across the
// line is (1, -1) for a falling diagonal and (1, 1) otherwise.
void DiagonalFill(Formatter& f, int x1, int y1, int x2, int y2, int k, bool falling) {
  const int px = 1, py = falling ? -1 : 1;
  for (int s = k; s >= 1; --s) {
    Line(f, x1 + s * px, y1 + s * py, x2 + s * px, y2 + s * py);
    Line(f, x1 - s * px, y1 - s * py, x2 - s * px, y2 - s * py);
    // The lines half a step inside, which close the gaps that diagonal
    // steps leave between neighbouring lines.
    Line(f, x1 + s * px - px, y1 + s * py, x2 + s * px - px, y2 + s * py);
    Line(f, x1 - s * px + px, y1 - s * py, x2 - s * px + px, y2 - s * py);
  }
  // The centre line comes last, so the position ends at (x2, y2).
  Line(f, x1, y1, x2, y2);
}

void Line(Formatter& f, int x1, int y1, int x2, int y2, bool dashed) {
  const FormatterState& s = f.state();
  // Set before the window test, so that later calls relative to the position start from the same
  // point in every band.
  SetPosition(f.state(), x2, y2);
  // A line whose box misses the band window plots nothing.
  if (std::max(x1, x2) < s.x1 || std::min(x1, x2) > s.x2 || std::max(y1, y2) < s.y1 || std::min(y1, y2) > s.y2)
    return;
  unsigned index = 0;
  auto plot = [&](int x, int y) {
    // Two pixels on, two off. The index advances whatever Plot does with the pixel, so the dashes
    // do not shift from band to band.
    if (!dashed || kDashPattern[index & 3]) Plot(f, x, y);
    ++index;
  };
  // Starting from the smaller coordinate gives a dashed line and its reverse the same dashes.
  if (x1 == x2) {
    for (int y = std::min(y1, y2), end = std::max(y1, y2); y <= end; ++y) plot(x1, y);
    return;
  }
  if (y1 == y2) {
    for (int x = std::min(x1, x2), end = std::max(x1, x2); x <= end; ++x) plot(x, y1);
    return;
  }
  // Bresenham's stepping from the end with the smaller coordinate on the
  // longer axis.
  const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (flat ? x2 < x1 : y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  display::StepLine(x1, y1, x2, y2, plot);
}

void BusLine(Formatter& f, int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1, dy = y2 - y1;
  if (dx == 0) {
    Line(f, x1 - 1, y1, x2 - 1, y2);
    Line(f, x1 + 1, y2, x2 + 1, y1);
    Line(f, x1, y1, x2, y2);
    return;
  }
  if (dy == 0) {
    Line(f, x1, y1 - 1, x2, y2 - 1);
    Line(f, x2, y1 + 1, x1, y2 + 1);
    Line(f, x1, y1, x2, y2);
    return;
  }
  // Eight offsets: the x and y shifts of both ends, for each of the two side lines.
  const int* o = display::kBusOffsets[display::BusOffsetRow(dx, dy)];
  Line(f, x1 + o[0], y1 + o[1], x2 + o[2], y2 + o[3]);
  Line(f, x1 + o[4], y1 + o[5], x2 + o[6], y2 + o[7]);
  Line(f, x1, y1, x2, y2);
}

void Oval(Formatter& f, int x, int y, int rx, int ry, bool filled) {
  SetPosition(f.state(), x, y);
  if (rx <= 0 || ry <= 0) return;
  if (!filled) {
    OutlineOval(f, x, y, rx, ry);
    return;
  }
  // Unequal radii become a wide line with round ends. With rx 30 and ry 20 it runs from x - 10 to
  // x + 10 with width 41, and ends of radius 20 bring it out to x - 30 and x + 30. WideLine below
  // calls back with equal radii, which takes the circle branch, so the recursion ends there.
  const int k = std::abs(rx - ry);
  if (rx == ry)
    FilledCircle(f, x, y, rx);
  else if (rx > ry)
    WideLine(f, x - k, y, x + k, y, 2 * ry + 1, 2);
  else
    WideLine(f, x, y - k, x, y + k, 2 * rx + 1, 2);
}

void WideLine(Formatter& f, int x1, int y1, int x2, int y2, int width, int style) {
  if (f.kind() == FormatterKind::Plotting) {
    plotting::WideLine(f, x1, y1, x2, y2, width, style);
    return;
  }
  // The swaps below reorder the ends, but the position must finish at the caller's second point.
  const int startX = x1, startY = y1, endX = x2, endY = y2;
  // An even width grows by one so that the line has a centre: 4 becomes 5, with h = 2 on each
  // side.
  width |= 1;
  if (width == 1) {
    Line(f, x1, y1, x2, y2);
    return;
  }
  const int h = width / 2;
  if (y1 == y2 || x1 == x2) {
    // Axis-parallel: (a, b) along the line, c across it.
    const bool horizontal = y1 == y2;
    int a = horizontal ? x1 : y1, b = horizontal ? x2 : y2;
    const int c = horizontal ? y1 : x1;
    if (a > b) std::swap(a, b);
    auto point = [horizontal](int along, int across) {
      return horizontal ? std::pair{along, across} : std::pair{across, along};
    };
    // Style 0 outlines a six-sided shape with pointed ends. From (10, 20) to (50, 20) with width
    // 5, the points are at (8, 20) and (52, 20) and the long sides at y 18 and 22.
    if (style == 0) {
      const std::pair<int, int> p[6] = {point(a - h, c), point(a, c - h), point(b, c - h),
                                        point(b + h, c), point(b, c + h), point(a, c + h)};
      for (int i = 0; i < 6; ++i) Line(f, p[i].first, p[i].second, p[(i + 1) % 6].first, p[(i + 1) % 6].second);
    } else {
      const auto lo = point(a, c - h), hi = point(b, c + h);
      Rectangle(f, lo.first, lo.second, hi.first, hi.second, Ink::Set);
    }
  } else {
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // A diagonal step is about 1.414 pixels long, so fewer steps make up the same width: 5 gives
    // 4, and k = 2. The 64-bit product keeps large widths from overflowing.
    const int w = width > 3 ? int((int64_t(width) * 7071 + 5000) / 10000) : width;
    if (w <= 1) {
      Line(f, x1, y1, x2, y2);
      SetPosition(f.state(), endX, endY);
      return;
    }
    // The offsets across the line: (+s, -s) for a falling diagonal, (+s, +s)
    // for any other direction; `along` runs with the line.
    const bool falling = y2 - y1 == x2 - x1;
    const int px = 1, py = falling ? -1 : 1;
    const int ax = 1, ay = falling ? 1 : -1;
    const int k = w / 2;
    if (style == 0) {
      const std::pair<int, int> p[6] = {
          {x1 - k * ax, y1 - k * ay}, {x1 + k * px, y1 + k * py}, {x2 + k * px, y2 + k * py},
          {x2 + k * ax, y2 + k * ay}, {x2 - k * px, y2 - k * py}, {x1 - k * px, y1 - k * py}};
      for (int i = 0; i < 6; ++i) Line(f, p[i].first, p[i].second, p[(i + 1) % 6].first, p[(i + 1) % 6].second);
    } else {
      DiagonalFill(f, x1, y1, x2, y2, k, falling);
    }
  }
  // The circles move the position, so it is set only after them.
  if (style == 2 && h >= 2) {
    Oval(f, endX, endY, h, h, true);
    Oval(f, startX, startY, h, h, true);
  }
  SetPosition(f.state(), endX, endY);
}

void Rectangle(Formatter& f, int x1, int y1, int x2, int y2, Ink ink) {
  const FormatterState& s = f.state();
  if (x1 > x2 || y1 > y2) return;
  // Clipping first limits the loops to pixels the band holds. The ink comes from the caller, and
  // the position stays where it was.
  if (x1 > s.x2 || x2 < s.x1 || y1 > s.y2 || y2 < s.y1) return;
  x1 = std::max(x1, int(s.x1));
  y1 = std::max(y1, int(s.y1));
  x2 = std::min(x2, int(s.x2));
  y2 = std::min(y2, int(s.y2));
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) PlotBand(f, x, y, ink);
}

void Bitmap(Formatter& f, FarPtr bitmap, int rows, int bytesPerRow, int dx, int dy, unsigned lastColumn,
            unsigned lastRow, uint8_t orientation) {
  FormatterState& s = f.state();
  // The position moves even when the transform fails and nothing is plotted.
  SetPosition(s, s.curX + dx, s.curY + dy);
  if (orientation &&
      !display::TransformBitmap(FarPtr(s.workSegment, s.workOffset), &bitmap, lastColumn, lastRow, orientation))
    return;
  PlotBits(f, bitmap, rows, bytesPerRow, s.curX, s.curY);
}

void BitmapText(Formatter& f, FarPtr text, int x, int y) {
  SetPosition(f.state(), x, y);
  const int n = Peek8(text);
  int at = x;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = Peek8(text + 1 + i);
    // Control characters are skipped and take no width.
    if ((c & 0x7F) < 0x20) continue;
    // For A this is 0x400 + 33 * 10 = 0x54A.
    const FarPtr glyph = f.At(uint16_t(kFormatterBitmapFont + ((c & 0x7F) - 0x20) * kGlyphRows));
    // The glyph is changed in the image itself, so the row is written for plain characters too;
    // otherwise an earlier bar would show again.
    pc::Poke8(glyph, c & 0x80 ? 0xFF : 0x00);  // the overbar row
    // The ten rows run from y - 9 to y.
    PlotBits(f, glyph, kGlyphRows, 1, at, y - 9);
    at += 8;
  }
  SetPosition(f.state(), x, y);
}

void SizedText(Formatter& f, FarPtr text, int x, int y, int size, bool markerTest) {
  FormatterState& s = f.state();
  const int n = Peek8(text);
  // An empty text followed by FFh draws nothing and only sets the flag for a later text.
  if (markerTest && n == 0 && Peek8(text + 1) == 0xFF) {
    s.alternateGlyph = 1;
    return;
  }
  // A single control character goes to the stroke font even at size 1, because BitmapText would
  // skip it.
  if (size == 1 && !(n == 1 && Peek8(text + 1) < 0x20)) {
    BitmapText(f, text, x, y);
    s.alternateGlyph = 0;
    return;
  }
  StrokeText(f, text, x, y, size);
}

FarPtr CountedCopy(Formatter& f, uint16_t highestIndex, FarPtr chars) {
  // Each call passes the same buffer, so a text has to be used before the next one is copied.
  return display::CopyCountedText(f.At(kFormatterTextBuffer), highestIndex, chars);
}

}  // namespace hub::printer::band

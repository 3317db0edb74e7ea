/*
 * Turns lines, arcs, rectangles and stroke text in page units into pixels of the printer's band
 * buffer. Most shapes end in the band:: routines; WideLine hands its axis-parallel bars to
 * FillRectangle, which can also write buffer bits itself. Window, scale factors, orientation and
 * draw mode come from the state behind the Formatter, so they must be set before a shape is drawn.
 * StrokeText also writes that state: a marker text leaves alternateGlyph set for the next text.
 */
#include "drivers/printer/slots/plotting_draw.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "drivers/display/draw/line_draw.h"
#include "drivers/display/fonts/font_compiler.h"
#include "drivers/printer/slots/band_draw.h"
#include "platform/machine/memory.h"

namespace hub::printer::plotting {
namespace {

using pc::FarPtr;
using pc::Peek8;

constexpr unsigned kMostGlyphWords = 1024;  // a glyph list longer than this is no glyph

// The band column and row of a page point inside the window, scaled.
bool BandPoint(const FormatterState& s, int x, int y, uint32_t* column, uint32_t* row) {
  // Both window edges count as inside. A point outside leaves the outputs unset, so test the
  // result before using them. Scaling rounds down: 99 units from the edge at factor 500 give 49.
  if (x > s.x2 || x < s.x1 || y > s.y2 || y < s.y1) return false;
  *column = uint32_t(uint64_t(uint32_t(x - s.x1)) * s.xPerMille / 1000);
  *row = uint32_t(uint64_t(uint32_t(y - s.y1)) * s.yPerMille / 1000);
  return true;
}

}  // namespace

void DashedLine(Formatter& f, int x1, int y1, int x2, int y2) {
  const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
  auto plot = [&](int x, int y) {
    if ((flat ? x : y) & 0x40) band::Plot(f, x, y);
  };
  // Exchanging the ends gives StepLine the same arguments whichever way the line was passed.
  if (flat ? x2 < x1 : y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  display::StepLine(x1, y1, x2, y2, plot);
}

void Arc(Formatter& f, int cx, int cy, int x1, int y1, int x2, int y2, int radius) {
  const int qx = (x1 | x2) < 0 ? -1 : 1, qy = (y1 | y2) < 0 ? -1 : 1;
  const int ax = std::abs(x1), ay = std::abs(y1), bx = std::abs(x2), by = std::abs(y2);
  // The walk runs from (radius, 0) to (0, radius), one step in x or y at a time. At the top of the
  // loop a is 4y and b is 4x, and the sign of e picks the step: radius 5 starts with e = 8, so y
  // rises twice (e = 4, then -4) before x drops to 4.
  int x = radius, y = 0, e = 2 * radius - 2, a = 0, b = 4 * radius;
  bool on = false;
  while (x >= 0) {
    const bool end = (x == ax && y == ay) || (x == bx && y == by);
    // The first end met turns drawing on and the next turns it off, but both are plotted. An end
    // the walk does not hit exactly has no effect.
    if (end) on = !on;
    if (on || end) band::Plot(f, cx + qx * x, cy + qy * y);
    if (e > 0) {
      ++y;
      a += 4;
      e -= a;
    } else {
      --x;
      b -= 4;
      e += b;
    }
  }
}

void WideLine(Formatter& f, int x1, int y1, int x2, int y2, int width, int style) {
  const FormatterState& s = f.state();
  // An odd width lies evenly about the centre line: 4 becomes 5, with h = 2 on each side.
  width |= 1;
  const int h = width / 2;
  const bool axis = x1 == x2 || y1 == y2;
  // About width / sqrt(2), rounded: 5 gives 40355 / 10000 = 4, so DiagonalFill receives 2.
  const int diagonal = width > 3 ? int((int64_t(width) * 7071 + 5000) / 10000) : width;
  if (width == 1 || (!axis && diagonal <= 1)) {
    band::Line(f, x1, y1, x2, y2);
  } else if (axis) {
    if (x1 == x2 && y1 == y2) return;  // no length, no direction
    int left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (y1 == y2) {
      top -= h;
      bottom += h;
    } else {
      left -= h;
      right += h;
    }
    if (left > s.x2 || right < s.x1 || top > s.y2 || bottom < s.y1) return;
    FillRectangle(f, left, top, right, bottom);
  } else {
    // Swapping the ends flips both signs, so this value still holds after the exchange below.
    const bool falling = (x2 - x1 > 0) == (y2 - y1 > 0);
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    band::DiagonalFill(f, x1, y1, x2, y2, diagonal / 2, falling);
  }
  if (style == 2 && h >= 2) {
    band::Oval(f, x2, y2, h, h, true);
    if (x1 != x2 || y1 != y2) band::Oval(f, x1, y1, h, h, true);
  }
}

void FillRectangle(Formatter& f, int x1, int y1, int x2, int y2) {
  const FormatterState& s = f.state();
  if (y1 > y2) return;
  // Rows and columns outside the band window plot nothing, so the loops keep
  // to it: the same bits, in bounded time for any 16-bit corners.
  const int top = std::max(y1, int(s.y1)), bottom = std::min(y2, int(s.y2));
  if (s.orientation != 0 || !(std::min(x1, x2) >= s.x1 && std::max(x1, x2) <= s.x2)) {
    const int left = std::max(std::min(x1, x2), int(s.x1)), right = std::min(std::max(x1, x2), int(s.x2));
    if (left > right) return;
    for (int y = top; y <= bottom; ++y) band::Line(f, left, y, right, y);
    return;
  }
  for (int y = top; y <= bottom; ++y) {
    uint32_t c1, c2, row, row2;
    if (s.orientation == 0 && BandPoint(s, x1, y, &c1, &row) && BandPoint(s, x2, y, &c2, &row2)) {
      // Both ends inside: the bits between the two end pixels as plotted,
      // from the smaller column to the larger, in the current mode.
      if (c1 > c2) std::swap(c1, c2);
      // Filling between the scaled ends leaves no gaps in a row: at factor 3000, x 0 to 3 fill
      // columns 0 to 9, where plotting single points would set only 0, 3, 6 and 9.
      for (uint32_t c = c1; c <= c2; ++c) {
        uint8_t* b = BandByte(f, c, row);
        if (!b) continue;
        const uint8_t bit = uint8_t(0x80 >> (c & 7));
        *b = s.highlight ? uint8_t(*b & ~bit) : uint8_t(*b | bit);
      }
    } else {
      band::Line(f, x1, y, x2, y);
    }
  }
}

void StrokeText(Formatter& f, FarPtr text, int x, int y, int size) {
  FormatterState& s = f.state();
  const int n = Peek8(text);
  if (n == 0 && Peek8(text + 1) == 0xFF) {
    s.alternateGlyph = 1;
    return;
  }
  const int unit = size / 7;
  const int64_t advance = int64_t(size) * s.textPerMille / 1000;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = Peek8(text + 1 + i) & 0x7F;
    const bool alternate = s.alternateGlyph && c < display::fonts::kStrokeAlternates;
    // Cleared after the first character, so the marker affects one glyph at most, even if that
    // character has no alternate.
    s.alternateGlyph = 0;
    const uint16_t entry = alternate ? uint16_t(display::fonts::kStrokeAlternateTableOffset + 2 * c)
                                     : uint16_t(display::fonts::kStrokeTableOffset + 2 * c);
    // Each character starts from x rather than from where the last glyph's pen stopped, so pen
    // moves do not add up.
    int px = int(x + i * advance), py = y;
    uint16_t at = pc::Peek16(f.At(entry));
    // A zero word ends the list. The limit stops the loop when none turns up, since the 16-bit
    // offset would wrap round for ever.
    for (unsigned words = 0; words < kMostGlyphWords; ++words, at = uint16_t(at + 2)) {
      const uint16_t word = pc::Peek16(f.At(at));
      if (!word) break;
      const display::fonts::StrokeMove m = display::fonts::DecodeStrokeWord(word);
      const int nx = px + m.dx * unit, ny = py + m.dy * unit;
      if (m.draw) band::Line(f, px, py, nx, ny);
      px = nx;
      py = ny;
    }
  }
  s.alternateGlyph = 0;
}

}  // namespace hub::printer::plotting

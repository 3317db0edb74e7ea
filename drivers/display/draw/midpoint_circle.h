// The midpoint circle stepping that the ovals of the display drivers and of
// the printer formatters share.
#pragma once
#include <algorithm>
#include <cstdlib>

namespace hub::display {

// The midpoint circle of radius r through the first octant: visit(cx, cy,
// cyDecreases) for each point from (0, r) until cx meets cy; cyDecreases
// tells that the next step lowers cy (false for the closing diagonal point).
template <typename Visit>
void Midpoint(int r, Visit&& visit) {
  int cx = 0, cy = r, e = 1 - r, a = 1, b = 1 - 2 * r;
  do {
    visit(cx, cy, e >= 0);
    a += 2;
    if (e < 0) {
      b += 2;
      e += a;
    } else {
      b += 4;
      e += b;
      --cy;
    }
    ++cx;
  } while (cx < cy);
  if (cx == cy) visit(cx, cy, false);
}

// A filled circle of radius r around (x, y) as rows of horizontal lines,
// line(x1, y1, x2, y2): each visit fills the rows y + cx and y - cx out to cy
// (the centre row twice), and the rows y +- cy out to cx before cy steps down.
template <typename Line>
void FilledCircleRows(int x, int y, int r, Line&& line) {
  Midpoint(r, [&](int cx, int cy, bool cyDecreases) {
    line(x - cy, y + cx, x + cy, y + cx);
    line(x - cy, y - cx, x + cy, y - cx);
    if (cyDecreases) {
      line(x - cx, y + cy, x + cx, y + cy);
      line(x - cx, y - cy, x + cx, y - cy);
    }
  });
}

// An oval outline of radii rx and ry is a circle of the shorter radius split
// along the longer axis by the difference k. OvalSides draws the two straight
// sides of length 2k around (x, y) with line(x1, y1, x2, y2); OvalCorners
// visits the rounded parts, plot(px, py) relative to the centre.
template <typename Line>
void OvalSides(int x, int y, int rx, int ry, Line&& line) {
  const int r = std::min(rx, ry), k = std::abs(rx - ry);
  if (rx > ry) {
    line(x - k, y + r, x + k, y + r);
    line(x - k, y - r, x + k, y - r);
  } else if (rx < ry) {
    line(x + r, y - k, x + r, y + k);
    line(x - r, y - k, x - r, y + k);
  }
}

template <typename Plot>
void OvalCorners(int rx, int ry, Plot&& plot) {
  const int r = std::min(rx, ry), k = std::abs(rx - ry);
  Midpoint(r, [&](int cx, int cy, bool) {
    if (rx == ry) {
      plot(cx, cy), plot(-cx, cy), plot(cx, -cy), plot(-cx, -cy);
      plot(cy, cx), plot(-cy, cx), plot(cy, -cx), plot(-cy, -cx);
    } else if (rx > ry) {
      plot(cx + k, cy), plot(cx + k, -cy), plot(-(cx + k), cy), plot(-(cx + k), -cy);
      plot(cy + k, cx), plot(cy + k, -cx), plot(-(cy + k), cx), plot(-(cy + k), -cx);
    } else {
      plot(cx, cy + k), plot(-cx, cy + k), plot(cx, -(cy + k)), plot(-cx, -(cy + k));
      plot(cy, cx + k), plot(-cy, cx + k), plot(cy, -(cx + k)), plot(-cy, -(cx + k));
    }
  });
}

}  // namespace hub::display

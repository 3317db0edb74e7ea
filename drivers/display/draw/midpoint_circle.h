// The midpoint circle stepping that the ovals of the display drivers and of
// the printer formatters share.
#pragma once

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

}  // namespace hub::display

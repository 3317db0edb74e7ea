#include "drivers/display/draw/line_draw.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "drivers/display/adapters/device_ops.h"
#include "platform/machine/memory.h"

namespace hub::display {
namespace {

// Two pixels on, two off; a pixel's index counts from the line's first end.
constexpr uint8_t kDashPattern[4] = {0xFF, 0xFF, 0x00, 0x00};

// The end offsets of the two outer lines of a bus line (a1x a1y a2x a2y,
// b1x b1y b2x b2y) by the line's class; rows 4 to 7 serve scale 2.
constexpr int kBusOffsets[8][8] = {
    {0, -1, 0, -1, 0, 1, 0, 1},  // steep
    {-1, 0, -1, 0, 1, 0, 1, 0},  // flat
    {-1, 0, 0, -1, 0, 1, 1, 0},  // 45 degrees, dx and dy of opposite signs
    {0, -1, 1, 0, -1, 0, 0, 1},  // 45 degrees, dx and dy of the same sign
    {0, -2, 0, -2, 0, 2, 0, 2},
    {-2, 0, -2, 0, 2, 0, 2, 0},
    {-2, 0, 0, -2, 0, 2, 2, 0},
    {0, -2, 2, 0, -2, 0, 0, 2},
};

struct Point {
  int x, y;
};

int Outcode(const DriverState& s, Point p) {
  int code = 0;
  if (p.y > s.clipY2)
    code |= 8;
  else if (p.y < s.clipY1)
    code |= 4;
  if (p.x > s.clipX2)
    code |= 2;
  else if (p.x < s.clipX1)
    code |= 1;
  return code;
}

// The point a moved along the segment a-b onto the line `at` of one axis:
// the other coordinate advances by a 32-bit product divided with truncation
// toward zero.
int Cut(int a, int b, int aAlong, int bAlong, int at) {
  return a + int(int64_t(b - a) * (at - aAlong) / (bAlong - aAlong));
}

// Cohen-Sutherland: cuts a-b to the clip window; false when nothing of it
// lies inside. The ends come out in the order the cutting leaves them.
bool ClipSegment(const DriverState& s, Point& a, Point& b) {
  int ca = Outcode(s, a), cb = Outcode(s, b);
  // Each end is moved at most twice inside a well-formed window; a window
  // with its corners out of order gives up after a few rounds.
  for (int round = 0; round < 8; ++round) {
    if (ca & cb) return false;
    if (!(ca | cb)) return true;
    if (!ca) {
      std::swap(a, b);
      std::swap(ca, cb);
    }
    if (ca & 12) {
      if (b.y == a.y) return false;
      const int at = ca & 8 ? s.clipY2 : s.clipY1;
      a.x = Cut(a.x, b.x, a.y, b.y, at);
      a.y = at;
    } else {
      if (b.x == a.x) return false;
      const int at = ca & 2 ? s.clipX2 : s.clipX1;
      a.y = Cut(a.y, b.y, a.x, b.x, at);
      a.x = at;
    }
    ca = Outcode(s, a);
  }
  return false;
}

// One axis-parallel run: its fixed coordinate inside the window, the moving
// one ordered and clamped; false when it misses the window.
bool ClampRun(int fixed, int fixedLow, int fixedHigh, int& lo, int& hi, int low, int high) {
  if (fixed < fixedLow || fixed > fixedHigh) return false;
  if (lo > hi) std::swap(lo, hi);
  if (lo > high || hi < low) return false;
  lo = std::max(lo, low);
  hi = std::min(hi, high);
  return true;
}

void SetPosition(DriverState& s, Point p) {
  s.curX = int16_t(p.x);
  s.curY = int16_t(p.y);
}

// The solid line a-b; the current position ends at b.
void LineBetween(Driver& d, Point a, Point b) {
  DriverState& s = d.state();
  SetPosition(s, b);
  if (a.x == b.x) {
    if (!ClampRun(a.x, s.clipX1, s.clipX2, a.y, b.y, s.clipY1, s.clipY2)) return;
  } else if (a.y == b.y) {
    if (!ClampRun(a.y, s.clipY1, s.clipY2, a.x, b.x, s.clipX1, s.clipX2)) return;
  } else if (!ClipSegment(s, a, b)) {
    return;
  }
  int x1 = d.DeviceX(a.x), y1 = d.DeviceY(a.y), x2 = d.DeviceX(b.x), y2 = d.DeviceY(b.y);
  if (x1 == x2 && y1 == y2) {
    DevicePoint(d, x1, y1);
    return;
  }
  if (x1 == x2 && y1 > y2) std::swap(y1, y2);
  if (y1 == y2 && x1 > x2) std::swap(x1, x2);
  DeviceLine(d, x1, y1, x2, y2);
}

void DashedBetween(Driver& d, Point a, Point b) {
  DriverState& s = d.state();
  SetPosition(s, b);
  if (!ClipSegment(s, a, b)) return;
  const int x1 = d.DeviceX(a.x), y1 = d.DeviceY(a.y), x2 = d.DeviceX(b.x), y2 = d.DeviceY(b.y);
  if (x1 == x2 && y1 == y2)
    DevicePoint(d, x1, y1);
  else
    DeviceDashedLine(d, x1, y1, x2, y2);
}

// P + (dx, dy) in the 16-bit arithmetic of the current position.
Point Relative(const DriverState& s, int dx, int dy) { return {int16_t(s.curX + dx), int16_t(s.curY + dy)}; }

}  // namespace

void PlotLogical(Driver& d, ByteWriter& w, int x, int y) {
  const DriverState& s = d.state();
  if (x < s.clipX1 || x > s.clipX2 || y < s.clipY1 || y > s.clipY2) return;
  w.Pixel(d.DeviceX(x), d.DeviceY(y));
}

void LineRel(Driver& d, int dx, int dy) {
  const DriverState& s = d.state();
  LineBetween(d, {s.curX, s.curY}, Relative(s, dx, dy));
}

void Line(Driver& d, int x1, int y1, int x2, int y2) {
  SetPosition(d.state(), {x1, y1});
  LineRel(d, x2 - x1, y2 - y1);
}

void DashedLineRel(Driver& d, int dx, int dy) {
  const DriverState& s = d.state();
  DashedBetween(d, {s.curX, s.curY}, Relative(s, dx, dy));
}

void DashedLine(Driver& d, int x1, int y1, int x2, int y2) {
  SetPosition(d.state(), {x1, y1});
  DashedLineRel(d, x2 - x1, y2 - y1);
}

void DeviceDashedLine(Driver& d, int x1, int y1, int x2, int y2) {
  const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (flat ? x2 < x1 : y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  ByteWriter w(d, ByteOp::Draw);
  unsigned i = 0;
  StepLine(x1, y1, x2, y2, [&](int x, int y) {
    if (kDashPattern[i++ & 3]) w.Pixel(x, y);
  });
}

void BusLineRel(Driver& d, int dx, int dy) {
  DriverState& s = d.state();
  const int scale = s.scale;
  if (scale > 2) {
    LineRel(d, dx, dy);
    return;
  }
  // Axis-parallel: the outer lines one device pixel (scale logical units)
  // either side, the middle one last so the position ends at P + (dx, dy).
  if (dx == 0) {
    s.curX = int16_t(s.curX - scale);
    LineRel(d, 0, dy);
    s.curX = int16_t(s.curX + 2 * scale);
    LineRel(d, 0, -dy);
    s.curX = int16_t(s.curX - scale);
    LineRel(d, 0, dy);
    return;
  }
  if (dy == 0) {
    s.curY = int16_t(s.curY - scale);
    LineRel(d, dx, 0);
    s.curY = int16_t(s.curY + 2 * scale);
    LineRel(d, -dx, 0);
    s.curY = int16_t(s.curY - scale);
    LineRel(d, dx, 0);
    return;
  }
  const int adx = std::abs(dx), ady = std::abs(dy);
  const int row = (adx < ady ? 0 : adx > ady ? 1 : (dx < 0) != (dy < 0) ? 2 : 3) + (scale == 1 ? 0 : 4);
  const int* o = kBusOffsets[row];
  const int x = s.curX, y = s.curY;
  Line(d, x + o[0], y + o[1], x + dx + o[2], y + dy + o[3]);
  Line(d, x + o[4], y + o[5], x + dx + o[6], y + dy + o[7]);
  Line(d, x, y, x + dx, y + dy);
}

void BusLine(Driver& d, int x1, int y1, int x2, int y2) {
  SetPosition(d.state(), {x1, y1});
  BusLineRel(d, x2 - x1, y2 - y1);
}

void PointList(Driver& d, uint16_t count, pc::FarPtr points) {
  DriverState& s = d.state();
  const Point saved{s.curX, s.curY};
  const Point base{int16_t(pc::Peek16(points)), int16_t(pc::Peek16(points + 2))};
  SetPosition(s, base);
  ByteWriter w(d, ByteOp::Draw);
  PlotLogical(d, w, base.x, base.y);
  for (unsigned i = 1; i < count; ++i) {
    const pc::FarPtr pair = points + int(4 * i);
    const int16_t ox = int16_t(pc::Peek16(pair)), oy = int16_t(pc::Peek16(pair + 2));
    if (ox == 0 && oy == 0) break;
    PlotLogical(d, w, int16_t(base.x + ox), int16_t(base.y + oy));
  }
  SetPosition(s, saved);
}

void DotGrid(Driver& d, uint16_t spacing, int xOffset, int yOffset) {
  const DriverState& s = d.state();
  if (spacing == 0) return;
  const int width = s.clipX2 - s.clipX1 - xOffset, height = s.clipY2 - s.clipY1 - yOffset;
  if (width < 0 || height < 0) return;
  const int64_t columns = width / spacing + 1, rows = height / spacing + 1;
  const int scale = std::max<int>(s.scale, 1);
  const int step = spacing / scale;
  const int firstX = s.originX + xOffset / scale, firstY = s.originY + yOffset / scale;
  ByteWriter w(d, ByteOp::Draw);
  if (step == 0) {
    // Every dot on one pixel: drawn once, or by exclusive-or once per dot.
    if (s.combine != kCombineXor || (columns * rows) % 2) w.Pixel(firstX, firstY);
    return;
  }
  // Dots off the screen are not drawn: the loops start at the first dot on
  // it and stop past its right and bottom edges.
  auto firstOn = [step](int first) { return first >= 0 ? int64_t(0) : (int64_t(-first) + step - 1) / step; };
  for (int64_t j = firstOn(firstY); j < rows; ++j) {
    const int64_t y = firstY + j * step;
    if (y > s.maxY) break;
    for (int64_t i = firstOn(firstX); i < columns; ++i) {
      const int64_t x = firstX + i * step;
      if (x > s.maxX) break;
      w.Pixel(int(x), int(y));
    }
  }
}

}  // namespace hub::display

#include "drivers/display/draw/oval_draw.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "drivers/display/adapters/byte_writer.h"
#include "drivers/display/draw/drawing_state.h"
#include "drivers/display/draw/line_draw.h"
#include "drivers/display/draw/midpoint_circle.h"
#include "drivers/display/draw/span_table.h"

namespace hub::display {
namespace {

// Integer square root of the arcs: Newton's iteration rounded upwards from a
// start value by magnitude, at most 14 rounds. isqrt(0) is 1.
int64_t ArcSqrt(uint64_t n) {
  uint64_t g = n >> 16 ? 0x8000 : n >= 0x4000 ? 0x80 : n >= 0x400 ? 0x20 : n >= 0x40 ? 8 : 2;
  for (int i = 0; i < 14; ++i) {
    const uint64_t next = std::max<uint64_t>((n / g + g + 1) / 2, 1);
    if (next == g) break;
    g = next;
  }
  return int64_t(g);
}

// Integer square root of the wide lines: Newton's iteration with the quotient
// rounded to nearest, from start, at most 8 rounds; at least 1.
int64_t WideSqrt(uint64_t n, int64_t start) {
  int64_t g = std::max<int64_t>(start, 1);
  for (int i = 0; i < 8; ++i) {
    const int64_t q = int64_t((n + uint64_t(g / 2)) / uint64_t(g));
    const int64_t next = std::max<int64_t>((q + g) / 2, 1);
    if (next == g) break;
    g = next;
  }
  return g;
}

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

void FilledCircle(Driver& d, int x, int y, int r) {
  FilledCircleRows(x, y, r, [&](int x1, int y1, int x2, int y2) { Line(d, x1, y1, x2, y2); });
}

void OutlineOval(Driver& d, int x, int y, int rx, int ry) {
  DriverState& s = d.state();
  OvalSides(x, y, rx, ry, [&](int x1, int y1, int x2, int y2) { Line(d, x1, y1, x2, y2); });
  s.curX = int16_t(x);
  s.curY = int16_t(y);
  ByteWriter w(d, ByteOp::Draw);
  auto plot = [&](int px, int py) { PlotLogical(d, w, x + px, y + py); };
  OvalCorners(rx, ry, plot);
}

// The end on the circle of radius q of a direction whose y component is ey
// and whose length is len, on the right half (side 1) or the left (side -1).
struct ArcPoint {
  int x, y;
};
ArcPoint ArcEnd(int ey, int64_t len, int q, int side) {
  int y = int(((2 * int64_t(std::abs(ey)) * q) / len + 1) / 2);
  y = std::min(y, q);
  if (ey < 0) y = -y;
  const int x = int(ArcSqrt(uint64_t(int64_t(q) * q - int64_t(y) * y)));
  return {side * x, y};
}

}  // namespace

void Oval(Driver& d, int x, int y, int rx, int ry, bool filled) {
  DriverState& s = d.state();
  s.curX = int16_t(x);
  s.curY = int16_t(y);
  if (rx <= 0 || ry <= 0) return;
  if (x - rx > s.clipX2 || x + rx < s.clipX1 || y - ry > s.clipY2 || y + ry < s.clipY1) return;
  if (!filled) {
    OutlineOval(d, x, y, rx, ry);
    return;
  }
  const int k = std::abs(rx - ry);
  if (rx == ry)
    FilledCircle(d, x, y, rx);
  else if (rx > ry)
    WideLine(d, x - k, y, x + k, y, 2 * ry + 1, kWideRound);
  else
    WideLine(d, x, y - k, x, y + k, 2 * rx + 1, kWideRound);
}

void Arc(Driver& d, int cx, int cy, int x1, int y1, int x2, int y2, int radius, int width) {
  const DriverState& s = d.state();
  width |= 1;
  const int outer = radius + width - 1;
  if (radius <= 0 || outer <= 0) return;
  if (cx - outer > s.clipX2 || cx + outer < s.clipX1 || cy - outer > s.clipY2 || cy + outer < s.clipY1) return;
  const int e1x = x1 - cx, e1y = y1 - cy, e2x = x2 - cx, e2y = y2 - cy;
  int side;
  if (e1x >= 0 && e2x >= 0 && (e1x || e2x))
    side = 1;
  else if (e1x <= 0 && e2x <= 0 && (e1x || e2x))
    side = -1;
  else if (e1x == 0 && e2x == 0)
    side = e1y > e2y ? -1 : 1;
  else
    return;  // the directions lie on opposite sides of the centre
  auto length = [](int ex, int ey) { return ArcSqrt(uint64_t(int64_t(ex) * ex + int64_t(ey) * ey)); };
  const int64_t len1 = length(e1x, e1y), len2 = length(e2x, e2y);
  const ArcPoint in1 = ArcEnd(e1y, len1, radius, side), out1 = ArcEnd(e1y, len1, outer, side);
  const ArcPoint in2 = ArcEnd(e2y, len2, radius, side), out2 = ArcEnd(e2y, len2, outer, side);

  SpanTable table(d);
  table.AddRoundedEdge(cx + in1.x, cy + in1.y, cx + out1.x, cy + out1.y);
  table.AddRoundedEdge(cx + in2.x, cy + in2.y, cx + out2.x, cy + out2.y);
  auto circle = [&](int q, int ya, int yb) {
    for (int y = std::min(ya, yb), end = std::max(ya, yb); y <= end; ++y)
      table.Add(cx + side * int(ArcSqrt(uint64_t(int64_t(q) * q - int64_t(y) * y))), cy + y);
  };
  circle(radius, in1.y, in2.y);
  circle(outer, out1.y, out2.y);
  table.Fill();
}

void WideLine(Driver& d, int x1, int y1, int x2, int y2, int width, int style) {
  DriverState& s = d.state();
  width |= 1;
  const int h = width / 2, dx = x2 - x1, dy = y2 - y1;
  int ox, oy;
  if (dy == 0) {
    ox = 0, oy = h;
  } else if (dx == 0) {
    ox = -h, oy = 0;
  } else if (std::abs(dx) == std::abs(dy)) {
    const int k = int(((int64_t(width) * 7071 + 5000) / 10000) / 2);
    ox = dy > 0 ? k : -k;
    oy = dx >= 0 ? -k : k;
  } else {
    const int64_t len = WideSqrt(uint64_t(int64_t(dx) * dx + int64_t(dy) * dy), std::max(std::abs(dx), std::abs(dy)));
    const int across = int(((int64_t(width) * std::abs(dy) + len / 2) / len) / 2);
    const int along = int(((int64_t(width) * std::abs(dx) + len / 2) / len) / 2);
    ox = dy >= 0 ? across : -across;
    oy = dx >= 0 ? -along : along;
  }
  // The corners: P1, P2 at the first end, P3, P4 at the second; P1 and P3 on
  // the same side of the line.
  const int p1x = x1 + ox, p1y = y1 + oy, p2x = x1 - ox, p2y = y1 - oy;
  const int p3x = x2 + ox, p3y = y2 + oy, p4x = x2 - ox, p4y = y2 - oy;

  const int minX = std::min({p1x, p2x, p3x, p4x}), maxX = std::max({p1x, p2x, p3x, p4x});
  const int minY = std::min({p1y, p2y, p3y, p4y}), maxY = std::max({p1y, p2y, p3y, p4y});
  const bool visible = minX <= s.clipX2 && maxX >= s.clipX1 && minY <= SpanLastRow(s) && maxY >= s.clipY1;
  if (visible && style == kWideOutline) {
    Line(d, p1x, p1y, p2x, p2y);
    Line(d, p1x, p1y, p3x, p3y);
    Line(d, p4x, p4y, p2x, p2y);
    Line(d, p4x, p4y, p3x, p3y);
  } else if (visible) {
    if (dx == 0 || dy == 0) {
      RectangleOperation(d, ByteOp::Draw, std::min(p1x, p4x), std::min(p1y, p4y), std::max(p1x, p4x),
                         std::max(p1y, p4y));
    } else if (std::abs(dx) == std::abs(dy)) {
      // Diagonal lines side by side from the outer corners in to the middle,
      // each pair closing the gaps a 45-degree step leaves.
      const int sx = -Sign(ox), sy = -Sign(oy);
      for (int a = ox, b = oy; b != 0; a += sx, b += sy) {
        Line(d, x1 - a, y1 - b - sy, x2 - a - sx, y2 - b);
        Line(d, x1 - a, y1 - b, x2 - a, y2 - b);
        Line(d, x1 + a + sx, y1 + b, x2 + a, y2 + b + sy);
        Line(d, x1 + a, y1 + b, x2 + a, y2 + b);
      }
      Line(d, x1, y1, x2, y2);
    } else {
      SpanTable table(d);
      table.AddSteppedEdge(p1x, p1y, p3x, p3y);
      table.AddSteppedEdge(p1x, p1y, p2x, p2y);
      table.AddSteppedEdge(p2x, p2y, p4x, p4y);
      table.AddSteppedEdge(p3x, p3y, p4x, p4y);
      table.Fill();
    }
    if (style == kWideRound && h >= 2) {
      Oval(d, x2, y2, h, h, true);
      Oval(d, x1, y1, h, h, true);
    }
  }
  s.curX = int16_t(x2);
  s.curY = int16_t(y2);
}

}  // namespace hub::display

// The common layer's one-pixel line art in logical coordinates: solid lines
// with clipping, dashed lines, three-pixel bus lines, point lists and dot
// grids, and the dashed device line they end in.
//
// Every operation clips in logical units against the clip window (bounds
// inclusive), maps the survivors to device pixels and draws in the current
// colour and drawing mode. The current position is the driver state's
// curX, curY.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "drivers/display/adapters/byte_writer.h"
#include "drivers/display/adapters/driver_view.h"
#include "platform/machine/farptr.h"

namespace hub::display {

// Solid line from the current position P to P + (dx, dy); the current
// position becomes P + (dx, dy) whether anything is drawn or not.
void LineRel(Driver& driver, int dx, int dy);
// Current position := (x1, y1), then LineRel(x2 - x1, y2 - y1).
void Line(Driver& driver, int x1, int y1, int x2, int y2);

// The same with the two-on, two-off dash pattern counted from the line's
// first drawn end.
void DashedLineRel(Driver& driver, int dx, int dy);
void DashedLine(Driver& driver, int x1, int y1, int x2, int y2);

// Three parallel lines one device pixel apart (a plain line at scales above
// 2); the current position ends at P + (dx, dy).
void BusLineRel(Driver& driver, int dx, int dy);
void BusLine(Driver& driver, int x1, int y1, int x2, int y2);

// count pairs of 16-bit (x, y) at points: pair 0 is the base point, each later
// pair an offset from it, a (0, 0) pair ends the list early. The current
// position is left as it was.
void PointList(Driver& driver, uint16_t count, pc::FarPtr points);

// Dots spacing logical units apart over the clip window, the first one
// shifted by the offsets. A spacing of 0 draws nothing.
void DotGrid(Driver& driver, uint16_t spacing, int xOffset, int yOffset);

// The point routine: a logical point inside the clip window is mapped and set
// through the writer; one outside is skipped.
void PlotLogical(Driver& driver, ByteWriter& writer, int x, int y);

// Device line with the dash pattern, both ends included: Bresenham's
// stepping from the end with the smaller x (flat lines) or the smaller y
// (steep lines), the pattern counted from that end.
void DeviceDashedLine(Driver& driver, int x1, int y1, int x2, int y2);

// Bresenham's stepping from (x1, y1) to (x2, y2) along the longer axis, both
// ends included, 45-degree lines stepping both axes at once: the stepping of
// DeviceLine. Calls plot(x, y) for every point in order.
template <typename Plot>
void StepLine(int x1, int y1, int x2, int y2, Plot&& plot) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  int x = x1, y = y1;
  const int major = dx >= dy ? dx : dy, minor = dx >= dy ? dy : dx;
  int err = major / 2;
  for (int i = 0; i <= major; ++i) {
    plot(x, y);
    if (dx >= dy) x += sx; else y += sy;
    err -= minor;
    if (err < 0) {
      if (dx >= dy) y += sy; else x += sx;
      err += major;
    }
  }
}

}  // namespace hub::display

// The span table that arcs and filled wide lines are painted from: one entry
// per logical row from clipY1 to the last row, 4 bytes each (left x and right
// x, 16-bit signed, logical) at offset 0 of the work buffer.
//
// The last row is the lower of clipY2 and the last logical row that still
// lies on the screen at scale 1 (clipY1 + maxY - originY), and never more than
// the 4096 rows the 16 KB buffer holds. Without a work buffer the table holds
// no rows and nothing is added or drawn.
#pragma once
#include <cstdint>

#include "drivers/display/adapters/driver_view.h"

namespace hub::display {

// The last row a span table serves for the current clip window and origin.
int SpanLastRow(const DriverState& state);

class SpanTable {
 public:
  // Clears every row: left := clipX2 + 2, right := clipX1 - 2 (held in the
  // 16-bit range).
  explicit SpanTable(Driver& driver);

  // Widens row y's entry to x; rows outside the table are ignored.
  void Add(int x, int y);
  // The straight edge from (x1, y1) to (x2, y2), rasterised along its longer
  // axis with the other coordinate rounded to nearest (halves away from the
  // start), both ends included.
  void AddRoundedEdge(int x1, int y1, int x2, int y2);
  // The edge with Bresenham's stepping from (x1, y1), both ends included.
  void AddSteppedEdge(int x1, int y1, int x2, int y2);

  // DrawLine(left, row, right, row) for every row whose entry is not empty
  // and overlaps the clip window's x range, top row first.
  void Fill();

 private:
  uint8_t* Entry(int y) const { return base_ + 4 * (y - firstRow_); }

  Driver& driver_;
  uint8_t* base_ = nullptr;
  int firstRow_ = 0;
  int rows_ = 0;
};

}  // namespace hub::display

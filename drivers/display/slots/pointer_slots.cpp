// The graphics pointer: an arrow sprite kept with what lay under it, or a
// cross-hair drawn by inverting two thin rectangles (so a second inversion
// removes it).
#include <algorithm>

#include "drivers/display/adapters/screen_store.h"
#include "drivers/display/draw/draw_core.h"

namespace hub::display {
namespace {

using pc::GateCall;

// The cross-hair at the logical point (x, y): a vertical and a horizontal
// bar of half-length pointerSize; the centre pixel is inverted twice.
void InvertCross(Driver& d, int x, int y) {
  const int size = d.state().pointerSize;
  if (!size) return;
  RectangleOperation(d, ByteOp::Invert, x, y - size, x, y + size);
  RectangleOperation(d, ByteOp::Invert, x - size, y, x + size, y);
}

void SetPointer(Driver& d, bool show, int x, int y) {
  DriverState& s = d.state();
  if (s.pointerShape) {
    if (s.pointerVisible) {
      InvertCross(d, s.pointerX, s.pointerY);
      s.pointerVisible = 0;
    }
    if (show) {
      s.pointerX = int16_t(x);
      s.pointerY = int16_t(y);
      InvertCross(d, x, y);
      s.pointerVisible = 1;
    }
    return;
  }
  if (s.pointerVisible) {
    DeviceSpriteErase(d);
    s.pointerVisible = 0;
  }
  if (!show) return;
  const int k = x - s.clipX1, m = y - s.clipY1;
  if (k < 0 || m < 0) return;
  const int px = s.originX + d.Map(k), py = s.originY + d.Map(m);
  // An arrow that would not fit on the screen is not shown.
  if (px < 0 || py < 0 || px + 7 > s.maxX || py >= s.maxY) return;
  DeviceSprite(d, std::min(kArrowRows, s.maxY - py), px, py);
  s.pointerVisible = 1;
}

void SetPointerGate(GateCall& c) {
  Driver d(c.cs);
  SetPointer(d, uint8_t(c.Arg(0)) != 0, int16_t(c.Arg(1)), int16_t(c.Arg(2)));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetPointer, SetPointerGate)

void SetPointerShapeGate(GateCall& c) {
  Driver d(c.cs);
  SetPointer(d, false, 0, 0);
  d.state().pointerShape = uint8_t(c.Arg(0));
  d.state().pointerSize = c.Arg(1);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetPointerShape, SetPointerShapeGate)

}  // namespace
}  // namespace hub::display

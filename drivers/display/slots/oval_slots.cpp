// The oval, arc and wide-line slots.
#include "drivers/display/draw/draw_core.h"
#include "drivers/display/draw/oval_draw.h"

namespace hub::display {
namespace {

using pc::GateCall;

int16_t Signed(const GateCall& c, unsigned i) { return int16_t(c.Arg(i)); }
// A byte argument travels in the low half of its word.
uint8_t Byte(const GateCall& c, unsigned i) { return uint8_t(c.Arg(i)); }

// DrawOval(x, y, rx, ry, filled).
void DrawOvalGate(GateCall& c) {
  Driver d(c.cs);
  Oval(d, Signed(c, 0), Signed(c, 1), Signed(c, 2), Signed(c, 3), Byte(c, 4) != 0);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawOval, DrawOvalGate)

// DrawOvalRel(dx, dy, rx, ry, filled): the centre relative to the current position.
void DrawOvalRelGate(GateCall& c) {
  Driver d(c.cs);
  const DriverState& s = d.state();
  Oval(d, int16_t(s.curX + Signed(c, 0)), int16_t(s.curY + Signed(c, 1)), Signed(c, 2), Signed(c, 3), Byte(c, 4) != 0);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawOvalRel, DrawOvalRelGate)

// DrawArc(cx, cy, x1, y1, x2, y2, radius, width).
void DrawArcGate(GateCall& c) {
  Driver d(c.cs);
  Arc(d, Signed(c, 0), Signed(c, 1), Signed(c, 2), Signed(c, 3), Signed(c, 4), Signed(c, 5), Signed(c, 6),
      Signed(c, 7));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawArc, DrawArcGate)

// DrawWideLine(x1, y1, x2, y2, width, style).
void DrawWideLineGate(GateCall& c) {
  Driver d(c.cs);
  WideLine(d, Signed(c, 0), Signed(c, 1), Signed(c, 2), Signed(c, 3), Signed(c, 4), Byte(c, 5));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawWideLine, DrawWideLineGate)

// DrawWideLineRel(dx, dy, width, style): from the current position.
void DrawWideLineRelGate(GateCall& c) {
  Driver d(c.cs);
  const DriverState& s = d.state();
  const int x = s.curX, y = s.curY;
  WideLine(d, x, y, int16_t(x + Signed(c, 0)), int16_t(y + Signed(c, 1)), Signed(c, 2), Byte(c, 3));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawWideLineRel, DrawWideLineRelGate)

}  // namespace
}  // namespace hub::display

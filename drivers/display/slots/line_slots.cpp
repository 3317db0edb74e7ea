// The line slots: solid, dashed and bus lines, point lists and dot grids.
#include "drivers/display/draw/draw_core.h"
#include "drivers/display/draw/line_draw.h"

namespace hub::display {
namespace {

using pc::GateCall;

// Turns far calls on the line slots into calls of the drawing functions. Each gate builds a Driver
// from the code segment it was called in, so the same code serves whichever image is loaded there,
// then reads its argument words in order, draws and ends with RetAll. Signed reads coordinates and
// offsets as two's complement, so FFFDh is -3; counts and spacings are passed on unsigned.
int16_t Signed(const GateCall& c, unsigned i) { return int16_t(c.Arg(i)); }

using LineFn = void (*)(Driver&, int, int, int, int);
using LineRelFn = void (*)(Driver&, int, int);

void Absolute(GateCall& c, LineFn fn) {
  Driver d(c.cs);
  fn(d, Signed(c, 0), Signed(c, 1), Signed(c, 2), Signed(c, 3));
  c.RetAll();
}

void Relative(GateCall& c, LineRelFn fn) {
  Driver d(c.cs);
  fn(d, Signed(c, 0), Signed(c, 1));
  c.RetAll();
}

void DrawLineGate(GateCall& c) { Absolute(c, Line); }
HUB_GATE(pc::kGateDriverDrawLine, DrawLineGate)
void DrawLineRelGate(GateCall& c) { Relative(c, LineRel); }
HUB_GATE(pc::kGateDriverDrawLineRel, DrawLineRelGate)

void DrawDashedLineGate(GateCall& c) { Absolute(c, DashedLine); }
HUB_GATE(pc::kGateDriverDrawDashedLine, DrawDashedLineGate)
void DrawDashedLineRelGate(GateCall& c) { Relative(c, DashedLineRel); }
HUB_GATE(pc::kGateDriverDrawDashedLineRel, DrawDashedLineRelGate)

void DrawBusLineGate(GateCall& c) { Absolute(c, BusLine); }
HUB_GATE(pc::kGateDriverDrawBusLine, DrawBusLineGate)
void DrawBusLineRelGate(GateCall& c) { Relative(c, BusLineRel); }
HUB_GATE(pc::kGateDriverDrawBusLineRel, DrawBusLineRelGate)

// DrawPointList(count, points far address).
void DrawPointListGate(GateCall& c) {
  Driver d(c.cs);
  // The far address takes argument words 1 and 2, after the count.
  PointList(d, c.Arg(0), c.FarArg(1));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawPointList, DrawPointListGate)

// DrawDotGrid(spacing): the grid without offsets.
void DrawDotGridGate(GateCall& c) {
  Driver d(c.cs);
  DotGrid(d, c.Arg(0), 0, 0);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawDotGrid, DrawDotGridGate)

// DrawDotGridAt(spacing, xOffset, yOffset).
void DrawDotGridAtGate(GateCall& c) {
  Driver d(c.cs);
  // The offsets may be negative, but a spacing of FFFFh means 65535, not -1.
  DotGrid(d, c.Arg(0), Signed(c, 1), Signed(c, 2));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawDotGridAt, DrawDotGridAtGate)

}  // namespace
}  // namespace hub::display

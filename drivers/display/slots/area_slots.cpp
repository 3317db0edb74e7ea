// The colour, drawing-mode and rectangle slots.
#include "drivers/display/draw/draw_core.h"

namespace hub::display {
namespace {

using pc::GateCall;

void GetColorGate(GateCall& c) {
  Driver d(c.cs);
  c.regs.set_al(d.state().colour);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverGetColor, GetColorGate)

void SetColorGate(GateCall& c) {
  Driver d(c.cs);
  SetColour(d, c.Arg(0));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetColor, SetColorGate)

void SetNormalModeGate(GateCall& c) {
  Driver d(c.cs);
  SetNormalMode(d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetNormalMode, SetNormalModeGate)

void SetXorModeGate(GateCall& c) {
  Driver d(c.cs);
  SetXorMode(d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetXorMode, SetXorModeGate)

void SetHighlightModeGate(GateCall& c) {
  Driver d(c.cs);
  SetHighlightMode(d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetHighlightMode, SetHighlightModeGate)

void Rectangle(GateCall& c, ByteOp op) {
  Driver d(c.cs);
  RectangleOperation(d, op, int16_t(c.Arg(0)), int16_t(c.Arg(1)), int16_t(c.Arg(2)), int16_t(c.Arg(3)));
  c.RetAll();
}

void ClearRectangleGate(GateCall& c) { Rectangle(c, ByteOp::Clear); }
HUB_GATE(pc::kGateDriverClearRectangle, ClearRectangleGate)
void FillRectangleGate(GateCall& c) { Rectangle(c, ByteOp::Draw); }
HUB_GATE(pc::kGateDriverFillRectangle, FillRectangleGate)
void InvertRectangleGate(GateCall& c) { Rectangle(c, ByteOp::Invert); }
HUB_GATE(pc::kGateDriverInvertRectangle, InvertRectangleGate)

}  // namespace
}  // namespace hub::display

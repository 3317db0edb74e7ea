// PLOTFMT's drawing slots: absolute coordinates only (no current position),
// every point scaled by the plot factors, set in normal mode and cleared in
// highlight mode. The slots it shares with PRNFMT are in band_slots.cpp.
#include "drivers/printer/slots/band_draw.h"
#include "drivers/printer/slots/plotting_draw.h"
#include "platform/machine/gate_numbers.h"
#include "platform/machine/gates.h"

namespace hub::printer::plotting {
namespace {

using pc::GateCall;

// Reads an argument word as signed, so 0xFFFF is -1 and shapes may start left of or above the page
// origin.
int16_t S(const GateCall& c, unsigned i) { return int16_t(c.Arg(i)); }

void SetPlotScaleGate(GateCall& c) {
  Formatter f(c.cs);
  // Kept unsigned, unlike coordinates. The factors start at 0, which puts all points on the band's
  // first pixel until this slot is called.
  f.state().xPerMille = c.Arg(0);
  f.state().yPerMille = c.Arg(1);
  c.RetAll();
}

void SetTextScaleGate(GateCall& c) {
  Formatter f(c.cs);
  // Changes only the distance between characters; the glyph strokes depend on the size argument
  // alone.
  f.state().textPerMille = c.Arg(0);
  c.RetAll();
}

void SetNormalModeGate(GateCall& c) {
  Formatter f(c.cs);
  f.state().highlight = 0;
  c.RetAll();
}

void SetHighlightModeGate(GateCall& c) {
  Formatter f(c.cs);
  // Stays in force for later drawing until SetNormalModeGate resets it.
  f.state().highlight = 1;
  c.RetAll();
}

void DrawLineGate(GateCall& c) {
  Formatter f(c.cs);
  band::Line(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3));
  c.RetAll();
}

void DrawDashedLineGate(GateCall& c) {
  Formatter f(c.cs);
  DashedLine(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3));
  c.RetAll();
}

void DrawOvalGate(GateCall& c) {
  Formatter f(c.cs);
  // Only the low byte of the flag word counts, so 0x0100 is taken as false.
  band::Oval(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3), (c.Arg(4) & 0xFF) != 0);
  c.RetAll();
}

void DrawArcGate(GateCall& c) {
  Formatter f(c.cs);
  Arc(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3), S(c, 4), S(c, 5), S(c, 6));
  c.RetAll();
}

void DrawWideLineGate(GateCall& c) {
  Formatter f(c.cs);
  WideLine(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3), S(c, 4), S(c, 5));
  c.RetAll();
}

void FillRectangleGate(GateCall& c) {
  Formatter f(c.cs);
  FillRectangle(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3));
  c.RetAll();
}

void DrawSizedTextGate(GateCall& c) {
  Formatter f(c.cs);
  // StrokeText wants a length byte before the characters, hence the copy made from the separate
  // count. The far pointer takes two argument words, which is why x is argument 3.
  StrokeText(f, band::CountedCopy(f, c.Arg(0), c.FarArg(1)), S(c, 3), S(c, 4), S(c, 5));
  c.RetAll();
}

void DrawSizedCountedTextGate(GateCall& c) {
  Formatter f(c.cs);
  // The text carries its own length byte, so it is used in place and x moves to argument 2. An
  // empty text followed by 0xFF selects the alternate glyph.
  StrokeText(f, c.FarArg(0), S(c, 2), S(c, 3), S(c, 4));
  c.RetAll();
}

constexpr uint16_t kSlot0 = pc::kGatePlottingSlot0;
// The number added to kSlot0 is the slot index callers use: the tests reach DrawArcGate as slot
// 17.
HUB_GATE(kSlot0 + 17, DrawArcGate)
HUB_GATE(kSlot0 + 21, DrawOvalGate)
HUB_GATE(kSlot0 + 23, DrawDashedLineGate)
HUB_GATE(kSlot0 + 28, DrawLineGate)
HUB_GATE(kSlot0 + 35, DrawSizedTextGate)
HUB_GATE(kSlot0 + 39, DrawSizedCountedTextGate)
HUB_GATE(kSlot0 + 41, DrawWideLineGate)
HUB_GATE(kSlot0 + 44, FillRectangleGate)
HUB_GATE(kSlot0 + 46, SetHighlightModeGate)
HUB_GATE(kSlot0 + 47, SetNormalModeGate)
HUB_GATE(kSlot0 + 55, SetPlotScaleGate)
HUB_GATE(kSlot0 + 56, SetTextScaleGate)

}  // namespace
}  // namespace hub::printer::plotting

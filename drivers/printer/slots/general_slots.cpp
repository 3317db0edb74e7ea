// PRNFMT's drawing slots: lines, dashed and bus lines, ovals, wide lines,
// bitmaps, texts and rectangles into the band. The slots it shares with
// PLOTFMT are in band_slots.cpp.
#include "drivers/printer/slots/band_draw.h"
#include "platform/machine/gate_numbers.h"
#include "platform/machine/gates.h"

namespace hub::printer::band {
namespace {

using pc::GateCall;

// Argument words carry signed coordinates: FFFFh must reach the drawing as -1, not 65535.
int16_t S(const GateCall& c, unsigned i) { return int16_t(c.Arg(i)); }

// Only the low byte of the argument word counts.
void SetColorGate(GateCall& c) {
  Formatter f(c.cs);
  f.state().colour = uint8_t(c.Arg(0));
  c.RetAll();
}

void DrawLineGate(GateCall& c) {
  Formatter f(c.cs);
  Line(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3));
  c.RetAll();
}

// The start is the current position and the arguments are offsets from it. The end is cut to 16
// bits and wraps like the stored position: 32767 + 1 becomes -32768.
void DrawLineRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  // s refers to the live state, which Line changes. The coordinates are passed by value and
  // computed before the call, so the move cannot disturb them.
  Line(f, s.curX, s.curY, int16_t(s.curX + S(c, 0)), int16_t(s.curY + S(c, 1)));
  c.RetAll();
}

// Plots nothing; the relative slots and DrawBitmap start from the position left here.
void MoveToGate(GateCall& c) {
  Formatter f(c.cs);
  f.state().curX = S(c, 0);
  f.state().curY = S(c, 1);
  c.RetAll();
}

void MoveRelGate(GateCall& c) {
  Formatter f(c.cs);
  f.state().curX = int16_t(f.state().curX + S(c, 0));
  f.state().curY = int16_t(f.state().curY + S(c, 1));
  c.RetAll();
}

// The same path as DrawLine with the dash flag set, so both leave the current position at the
// second point.
void DrawDashedLineGate(GateCall& c) {
  Formatter f(c.cs);
  Line(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3), true);
  c.RetAll();
}

void DrawDashedLineRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  Line(f, s.curX, s.curY, int16_t(s.curX + S(c, 0)), int16_t(s.curY + S(c, 1)), true);
  c.RetAll();
}

void DrawBusLineGate(GateCall& c) {
  Formatter f(c.cs);
  BusLine(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3));
  c.RetAll();
}

void DrawBusLineRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  BusLine(f, s.curX, s.curY, int16_t(s.curX + S(c, 0)), int16_t(s.curY + S(c, 1)));
  c.RetAll();
}

void DrawOvalGate(GateCall& c) {
  Formatter f(c.cs);
  // The fill flag is a byte in a word, so the high byte is masked off: 0100h still means an
  // outline.
  Oval(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3), (c.Arg(4) & 0xFF) != 0);
  c.RetAll();
}

void DrawOvalRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  // Only the centre is relative; the radii are taken as given. The centre becomes the new current
  // position.
  Oval(f, int16_t(s.curX + S(c, 0)), int16_t(s.curY + S(c, 1)), S(c, 2), S(c, 3), (c.Arg(4) & 0xFF) != 0);
  c.RetAll();
}

void DrawWideLineGate(GateCall& c) {
  Formatter f(c.cs);
  WideLine(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3), S(c, 4), S(c, 5));
  c.RetAll();
}

void DrawWideLineRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  // The start comes from the state, so width and style move up to words 2 and 3 from words 4 and 5
  // of the absolute form.
  WideLine(f, s.curX, s.curY, int16_t(s.curX + S(c, 0)), int16_t(s.curY + S(c, 1)), S(c, 2), S(c, 3));
  c.RetAll();
}

void DrawBitmapGate(GateCall& c) {
  Formatter f(c.cs);
  // The far pointer takes words 0 and 1. The sizes and last column and row stay unsigned, while
  // the two offsets are signed and may move the bitmap left or up.
  Bitmap(f, c.FarArg(0), c.Arg(2), c.Arg(3), S(c, 4), S(c, 5), c.Arg(6), c.Arg(7), uint8_t(c.Arg(8)));
  c.RetAll();
}

void DrawTextGate(GateCall& c) {
  Formatter f(c.cs);
  // Word 0 is the array's highest index, words 1 and 2 its address, so the position starts at word
  // 3.
  BitmapText(f, CountedCopy(f, c.Arg(0), c.FarArg(1)), S(c, 3), S(c, 4));
  c.RetAll();
}

void DrawTextRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  // The position ends at the text's own origin, not behind its last glyph, so a following relative
  // text is offset from where this one began.
  BitmapText(f, CountedCopy(f, c.Arg(0), c.FarArg(1)), int16_t(s.curX + S(c, 3)), int16_t(s.curY + S(c, 4)));
  c.RetAll();
}

void DrawSizedTextGate(GateCall& c) {
  Formatter f(c.cs);
  SizedText(f, CountedCopy(f, c.Arg(0), c.FarArg(1)), S(c, 3), S(c, 4), S(c, 5), true);
  c.RetAll();
}

void DrawSizedTextRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  SizedText(f, CountedCopy(f, c.Arg(0), c.FarArg(1)), int16_t(s.curX + S(c, 3)), int16_t(s.curY + S(c, 4)),
            S(c, 5), true);
  c.RetAll();
}

void DrawCountedTextGate(GateCall& c) {
  Formatter f(c.cs);
  // The text already carries its length byte, so it is used in place and the position starts at
  // word 2.
  BitmapText(f, c.FarArg(0), S(c, 2), S(c, 3));
  c.RetAll();
}

void DrawCountedTextRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  BitmapText(f, c.FarArg(0), int16_t(s.curX + S(c, 2)), int16_t(s.curY + S(c, 3)));
  c.RetAll();
}

void DrawSizedCountedTextGate(GateCall& c) {
  Formatter f(c.cs);
  SizedText(f, c.FarArg(0), S(c, 2), S(c, 3), S(c, 4), true);
  c.RetAll();
}

void DrawSizedCountedTextRelGate(GateCall& c) {
  Formatter f(c.cs);
  const FormatterState& s = f.state();
  // Unlike the other three sized text slots this one passes false, so SizedText runs without its
  // marker test.
  SizedText(f, c.FarArg(0), int16_t(s.curX + S(c, 2)), int16_t(s.curY + S(c, 3)), S(c, 4), false);
  c.RetAll();
}

void ClearRectangleGate(GateCall& c) {
  Formatter f(c.cs);
  // The colour is not consulted, so this clears even when the current colour is 0.
  Rectangle(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3), Ink::Clear);
  c.RetAll();
}

void FillRectangleGate(GateCall& c) {
  Formatter f(c.cs);
  Rectangle(f, S(c, 0), S(c, 1), S(c, 2), S(c, 3), Ink::Set);
  c.RetAll();
}

constexpr uint16_t kSlot0 = pc::kGateGeneralSlot0;
// The number added is the slot's index in the formatter's table, so it must match the order
// callers use; slots 0, 1, 11 and 52 are registered with the shared ones.
HUB_GATE(kSlot0 + 8, SetColorGate)
HUB_GATE(kSlot0 + 19, DrawBusLineGate)
HUB_GATE(kSlot0 + 20, DrawBusLineRelGate)
HUB_GATE(kSlot0 + 21, DrawOvalGate)
HUB_GATE(kSlot0 + 22, DrawOvalRelGate)
HUB_GATE(kSlot0 + 23, DrawDashedLineGate)
HUB_GATE(kSlot0 + 24, DrawDashedLineRelGate)
HUB_GATE(kSlot0 + 28, DrawLineGate)
HUB_GATE(kSlot0 + 29, DrawLineRelGate)
HUB_GATE(kSlot0 + 30, MoveToGate)
HUB_GATE(kSlot0 + 31, MoveRelGate)
HUB_GATE(kSlot0 + 32, DrawBitmapGate)
HUB_GATE(kSlot0 + 33, DrawTextGate)
HUB_GATE(kSlot0 + 34, DrawTextRelGate)
HUB_GATE(kSlot0 + 35, DrawSizedTextGate)
HUB_GATE(kSlot0 + 36, DrawSizedTextRelGate)
HUB_GATE(kSlot0 + 37, DrawCountedTextGate)
HUB_GATE(kSlot0 + 38, DrawCountedTextRelGate)
HUB_GATE(kSlot0 + 39, DrawSizedCountedTextGate)
HUB_GATE(kSlot0 + 40, DrawSizedCountedTextRelGate)
HUB_GATE(kSlot0 + 41, DrawWideLineGate)
HUB_GATE(kSlot0 + 42, DrawWideLineRelGate)
HUB_GATE(kSlot0 + 43, ClearRectangleGate)
HUB_GATE(kSlot0 + 44, FillRectangleGate)

}  // namespace
}  // namespace hub::printer::band

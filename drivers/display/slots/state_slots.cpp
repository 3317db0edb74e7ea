// The common layer's open and close slots and its state slots.
#include "drivers/display/draw/draw_core.h"

namespace hub::display {
namespace {

using pc::FarPtr;
using pc::GateCall;

// OpenDrawing(in-out workSegment, maxScale, in-out status): the coordinate
// table and the work buffer, without touching the video mode.
uint8_t OpenDrawing(Driver& d, FarPtr workSegment, uint16_t maxScale, FarPtr status) {
  if (EnsureCoordinateTable(d, maxScale)) {
    pc::Poke8(status, 8);
    return 8;
  }
  const uint16_t err = EnsureWorkBuffer(d);
  if (err) {
    pc::Poke8(status, uint8_t(err));
    return uint8_t(err);
  }
  pc::Poke16(workSegment, d.state().workSegment);
  pc::Poke8(status, 0);
  SetNormalMode(d);
  return 0;
}

void OpenDrawingGate(GateCall& c) {
  Driver d(c.cs);
  OpenDrawing(d, c.FarArg(0), c.Arg(2), c.FarArg(3));
  c.regs.ax = 0;
  c.RetAll();
}
HUB_GATE(pc::kGateDriverOpenDrawing, OpenDrawingGate)

// OpenGraphics: OpenDrawing, then the graphics mode the first time only, so a
// program started while another one's graphics are up keeps the screen.
void OpenGraphicsGate(GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  const FarPtr status = c.FarArg(3);
  c.regs.ax = 0;
  c.RetAll();
  if (OpenDrawing(d, c.FarArg(0), c.Arg(2), status)) return;
  if (s.graphicsActive != kGraphicsActive) {
    s.graphicsActive = kGraphicsActive;
    const uint8_t result = DeviceOpen(d);
    // An adapter that was not found or a buffer that was not allocated
    // leaves no graphics mode behind to close later.
    if (result) s.graphicsActive = 0;
    pc::Poke8(status, result);
  } else {
    pc::Poke8(status, 0);
  }
  s.scale = 1;
  SetNormalMode(d);
}
HUB_GATE(pc::kGateDriverOpenGraphics, OpenGraphicsGate)

void CloseDrawing(Driver& d) {
  FreeCoordinateTable(d);
  FreeWorkBuffer(d);
}

void CloseDrawingGate(GateCall& c) {
  Driver d(c.cs);
  CloseDrawing(d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverCloseDrawing, CloseDrawingGate)

void CloseGraphicsGate(GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  if (s.graphicsActive) {
    s.graphicsActive = 0;
    DeviceClose(d);
  }
  CloseDrawing(d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverCloseGraphics, CloseGraphicsGate)

void GetWorkBufferGate(GateCall& c) {
  Driver d(c.cs);
  c.regs.ax = d.state().workOffset;
  c.regs.dx = d.state().workSegment;
  c.RetAll();
}
HUB_GATE(pc::kGateDriverGetWorkBuffer, GetWorkBufferGate)

void GetScreenSizeGate(GateCall& c) {
  Driver d(c.cs);
  pc::Poke16(c.FarArg(0), d.state().maxX);
  pc::Poke16(c.FarArg(2), d.state().maxY);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverGetScreenSize, GetScreenSizeGate)

void GetScaleGate(GateCall& c) {
  Driver d(c.cs);
  c.regs.ax = d.state().scale;
  c.RetAll();
}
HUB_GATE(pc::kGateDriverGetScale, GetScaleGate)

void SetScaleGate(GateCall& c) {
  Driver d(c.cs);
  ApplyScale(d, c.Arg(0));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetScale, SetScaleGate)

void SetClipWindowGate(GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  s.clipX1 = int16_t(c.Arg(0));
  s.clipY1 = int16_t(c.Arg(1));
  s.clipX2 = int16_t(c.Arg(2));
  s.clipY2 = int16_t(c.Arg(3));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetClipWindow, SetClipWindowGate)

void SetOriginGate(GateCall& c) {
  Driver d(c.cs);
  d.state().originX = int16_t(c.Arg(0));
  d.state().originY = int16_t(c.Arg(1));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSetOrigin, SetOriginGate)

void MoveToGate(GateCall& c) {
  Driver d(c.cs);
  d.state().curX = int16_t(c.Arg(0));
  d.state().curY = int16_t(c.Arg(1));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverMoveTo, MoveToGate)

void MoveRelGate(GateCall& c) {
  Driver d(c.cs);
  d.state().curX = int16_t(d.state().curX + int16_t(c.Arg(0)));
  d.state().curY = int16_t(d.state().curY + int16_t(c.Arg(1)));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverMoveRel, MoveRelGate)

void SaveDrawingStateGate(GateCall& c) {
  Driver d(c.cs);
  SaveDrawingState(d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSaveDrawingState, SaveDrawingStateGate)

void RestoreDrawingStateGate(GateCall& c) {
  Driver d(c.cs);
  RestoreDrawingState(d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverRestoreDrawingState, RestoreDrawingStateGate)

}  // namespace
}  // namespace hub::display

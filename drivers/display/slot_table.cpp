#include "drivers/display/slot_table.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine/gate_numbers.h"

namespace hub::display {
namespace {

using namespace hub::pc;

// Slot -> gate -> native function. A slot whose gate is 0 is not implemented
// yet: the image points it at the far-return stub that removes its argument
// bytes. Implementing a slot family means writing the gate functions (with
// HUB_GATE under the gate number given here) and putting the gate number into
// its rows; the image tool then writes the gate into every image.
constexpr SlotInfo kSlots[kDisplaySlotCount] = {
    {"OpenGraphics", 10, kGateDriverOpenGraphics, "state_slots.cpp OpenGraphicsGate"},
    {"CloseGraphics", 0, kGateDriverCloseGraphics, "state_slots.cpp CloseGraphicsGate"},
    {"OpenDrawing", 10, kGateDriverOpenDrawing, "state_slots.cpp OpenDrawingGate"},
    {"CloseDrawing", 0, kGateDriverCloseDrawing, "state_slots.cpp CloseDrawingGate"},
    {"GetWorkBuffer", 0, kGateDriverGetWorkBuffer, "state_slots.cpp GetWorkBufferGate"},
    {"ShowDriverBanner", 0, 0, "text (kGateDriverShowDriverBanner)"},
    {"GetScreenSize", 8, kGateDriverGetScreenSize, "state_slots.cpp GetScreenSizeGate"},
    {"GetColor", 0, kGateDriverGetColor, "area_slots.cpp GetColorGate"},
    {"SetColor", 2, kGateDriverSetColor, "area_slots.cpp SetColorGate"},
    {"GetScale", 0, kGateDriverGetScale, "state_slots.cpp GetScaleGate"},
    {"SetScale", 2, kGateDriverSetScale, "state_slots.cpp SetScaleGate"},
    {"SetClipWindow", 8, kGateDriverSetClipWindow, "state_slots.cpp SetClipWindowGate"},
    {"SetOrigin", 4, kGateDriverSetOrigin, "state_slots.cpp SetOriginGate"},
    {"SetPointer", 6, 0, "pointer (kGateDriverSetPointer)"},
    {"SetPointerShape", 4, 0, "pointer (kGateDriverSetPointerShape)"},
    {"SaveDrawingState", 0, kGateDriverSaveDrawingState, "state_slots.cpp SaveDrawingStateGate"},
    {"RestoreDrawingState", 0, kGateDriverRestoreDrawingState, "state_slots.cpp RestoreDrawingStateGate"},
    {"DrawArc", 16, 0, "ovals and arcs (kGateDriverDrawArc)"},
    {"Reserved18", 6, 0, "none: the stub in every image"},
    {"DrawBusLine", 8, 0, "lines (kGateDriverDrawBusLine)"},
    {"DrawBusLineRel", 4, 0, "lines (kGateDriverDrawBusLineRel)"},
    {"DrawOval", 10, 0, "ovals and arcs (kGateDriverDrawOval)"},
    {"DrawOvalRel", 10, 0, "ovals and arcs (kGateDriverDrawOvalRel)"},
    {"DrawDashedLine", 8, 0, "lines (kGateDriverDrawDashedLine)"},
    {"DrawDashedLineRel", 4, 0, "lines (kGateDriverDrawDashedLineRel)"},
    {"DrawDotGrid", 2, 0, "lines (kGateDriverDrawDotGrid)"},
    {"DrawDotGridAt", 6, 0, "lines (kGateDriverDrawDotGridAt)"},
    {"DrawPointList", 6, 0, "lines (kGateDriverDrawPointList)"},
    {"DrawLine", 8, 0, "lines (kGateDriverDrawLine)"},
    {"DrawLineRel", 4, 0, "lines (kGateDriverDrawLineRel)"},
    {"MoveTo", 4, kGateDriverMoveTo, "state_slots.cpp MoveToGate"},
    {"MoveRel", 4, kGateDriverMoveRel, "state_slots.cpp MoveRelGate"},
    {"DrawBitmap", 18, 0, "bitmaps (kGateDriverDrawBitmap)"},
    {"DrawText", 10, 0, "text (kGateDriverDrawText)"},
    {"DrawTextRel", 10, 0, "text (kGateDriverDrawTextRel)"},
    {"DrawSizedText", 12, 0, "text (kGateDriverDrawSizedText)"},
    {"DrawSizedTextRel", 12, 0, "text (kGateDriverDrawSizedTextRel)"},
    {"DrawCountedText", 8, 0, "text (kGateDriverDrawCountedText)"},
    {"DrawCountedTextRel", 8, 0, "text (kGateDriverDrawCountedTextRel)"},
    {"DrawSizedCountedText", 10, 0, "text (kGateDriverDrawSizedCountedText)"},
    {"DrawSizedCountedTextRel", 10, 0, "text (kGateDriverDrawSizedCountedTextRel)"},
    {"DrawWideLine", 12, 0, "ovals and arcs (kGateDriverDrawWideLine)"},
    {"DrawWideLineRel", 8, 0, "ovals and arcs (kGateDriverDrawWideLineRel)"},
    {"ClearRectangle", 8, kGateDriverClearRectangle, "area_slots.cpp ClearRectangleGate"},
    {"FillRectangle", 8, kGateDriverFillRectangle, "area_slots.cpp FillRectangleGate"},
    {"InvertRectangle", 8, kGateDriverInvertRectangle, "area_slots.cpp InvertRectangleGate"},
    {"SetHighlightMode", 0, kGateDriverSetHighlightMode, "area_slots.cpp SetHighlightModeGate"},
    {"SetNormalMode", 0, kGateDriverSetNormalMode, "area_slots.cpp SetNormalModeGate"},
    {"SetXorMode", 0, kGateDriverSetXorMode, "area_slots.cpp SetXorModeGate"},
    {"SaveScreenArea", 8, 0, "saved area (kGateDriverSaveScreenArea)"},
    {"RestoreScreenArea", 0, 0, "saved area (kGateDriverRestoreScreenArea)"},
    {"ReadScreenRows", 8, 0, "screen rows (kGateDriverReadScreenRows)"},
};

}  // namespace

const SlotInfo& DisplaySlot(unsigned slot) {
  if (slot >= kDisplaySlotCount) {
    std::fprintf(stderr, "display slot %u does not exist\n", slot);
    std::abort();
  }
  return kSlots[slot];
}

void WriteSlotFamilyData(std::span<uint8_t>, Layer) {
  // The text slots add the bitmap font at kBitmapFontOffset and the stroke
  // font at kStrokeFontOffset here.
}

}  // namespace hub::display

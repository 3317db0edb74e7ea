/*
 * Fixes what each of the 52 display slots is: its name, the argument bytes it takes off the stack
 * and the gate that leads to its native function. The position of a row is its slot number, so
 * rows can't be inserted, dropped or reordered without changing what callers reach. DisplaySlot
 * hands out single rows, and WriteSlotFamilyData supplies the font data that the text slots need
 * in the data segment. A row's argument count matters even without a gate, since it then selects
 * the stub.
 */
#include "drivers/display/image/slot_table.h"

#include <cstdio>
#include <cstdlib>

#include "drivers/display/fonts/font_compiler.h"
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
    {"ShowDriverBanner", 0, kGateDriverShowDriverBanner, "text_slots.cpp ShowDriverBannerGate"},
    {"GetScreenSize", 8, kGateDriverGetScreenSize, "state_slots.cpp GetScreenSizeGate"},
    {"GetColor", 0, kGateDriverGetColor, "area_slots.cpp GetColorGate"},
    {"SetColor", 2, kGateDriverSetColor, "area_slots.cpp SetColorGate"},
    {"GetScale", 0, kGateDriverGetScale, "state_slots.cpp GetScaleGate"},
    {"SetScale", 2, kGateDriverSetScale, "state_slots.cpp SetScaleGate"},
    {"SetClipWindow", 8, kGateDriverSetClipWindow, "state_slots.cpp SetClipWindowGate"},
    {"SetOrigin", 4, kGateDriverSetOrigin, "state_slots.cpp SetOriginGate"},
    {"SetPointer", 6, kGateDriverSetPointer, "pointer_slots.cpp SetPointerGate"},
    {"SetPointerShape", 4, kGateDriverSetPointerShape, "pointer_slots.cpp SetPointerShapeGate"},
    {"SaveDrawingState", 0, kGateDriverSaveDrawingState, "state_slots.cpp SaveDrawingStateGate"},
    {"RestoreDrawingState", 0, kGateDriverRestoreDrawingState, "state_slots.cpp RestoreDrawingStateGate"},
    {"DrawArc", 16, kGateDriverDrawArc, "oval_slots.cpp DrawArcGate"},
    {"Reserved18", 6, 0, "none: the stub in every image"},
    {"DrawBusLine", 8, kGateDriverDrawBusLine, "line_slots.cpp DrawBusLineGate"},
    {"DrawBusLineRel", 4, kGateDriverDrawBusLineRel, "line_slots.cpp DrawBusLineRelGate"},
    {"DrawOval", 10, kGateDriverDrawOval, "oval_slots.cpp DrawOvalGate"},
    {"DrawOvalRel", 10, kGateDriverDrawOvalRel, "oval_slots.cpp DrawOvalRelGate"},
    {"DrawDashedLine", 8, kGateDriverDrawDashedLine, "line_slots.cpp DrawDashedLineGate"},
    {"DrawDashedLineRel", 4, kGateDriverDrawDashedLineRel, "line_slots.cpp DrawDashedLineRelGate"},
    {"DrawDotGrid", 2, kGateDriverDrawDotGrid, "line_slots.cpp DrawDotGridGate"},
    {"DrawDotGridAt", 6, kGateDriverDrawDotGridAt, "line_slots.cpp DrawDotGridAtGate"},
    {"DrawPointList", 6, kGateDriverDrawPointList, "line_slots.cpp DrawPointListGate"},
    {"DrawLine", 8, kGateDriverDrawLine, "line_slots.cpp DrawLineGate"},
    {"DrawLineRel", 4, kGateDriverDrawLineRel, "line_slots.cpp DrawLineRelGate"},
    {"MoveTo", 4, kGateDriverMoveTo, "state_slots.cpp MoveToGate"},
    {"MoveRel", 4, kGateDriverMoveRel, "state_slots.cpp MoveRelGate"},
    {"DrawBitmap", 18, kGateDriverDrawBitmap, "bitmap_slots.cpp DrawBitmapGate"},
    {"DrawText", 10, kGateDriverDrawText, "text_slots.cpp DrawTextGate"},
    {"DrawTextRel", 10, kGateDriverDrawTextRel, "text_slots.cpp DrawTextRelGate"},
    {"DrawSizedText", 12, kGateDriverDrawSizedText, "text_slots.cpp DrawSizedTextGate"},
    {"DrawSizedTextRel", 12, kGateDriverDrawSizedTextRel, "text_slots.cpp DrawSizedTextRelGate"},
    {"DrawCountedText", 8, kGateDriverDrawCountedText, "text_slots.cpp DrawCountedTextGate"},
    {"DrawCountedTextRel", 8, kGateDriverDrawCountedTextRel, "text_slots.cpp DrawCountedTextRelGate"},
    {"DrawSizedCountedText", 10, kGateDriverDrawSizedCountedText, "text_slots.cpp DrawSizedCountedTextGate"},
    {"DrawSizedCountedTextRel", 10, kGateDriverDrawSizedCountedTextRel, "text_slots.cpp DrawSizedCountedTextRelGate"},
    {"DrawWideLine", 12, kGateDriverDrawWideLine, "oval_slots.cpp DrawWideLineGate"},
    {"DrawWideLineRel", 8, kGateDriverDrawWideLineRel, "oval_slots.cpp DrawWideLineRelGate"},
    {"ClearRectangle", 8, kGateDriverClearRectangle, "area_slots.cpp ClearRectangleGate"},
    {"FillRectangle", 8, kGateDriverFillRectangle, "area_slots.cpp FillRectangleGate"},
    {"InvertRectangle", 8, kGateDriverInvertRectangle, "area_slots.cpp InvertRectangleGate"},
    {"SetHighlightMode", 0, kGateDriverSetHighlightMode, "area_slots.cpp SetHighlightModeGate"},
    {"SetNormalMode", 0, kGateDriverSetNormalMode, "area_slots.cpp SetNormalModeGate"},
    {"SetXorMode", 0, kGateDriverSetXorMode, "area_slots.cpp SetXorModeGate"},
    {"SaveScreenArea", 8, kGateDriverSaveScreenArea, "screen_area_slots.cpp SaveScreenAreaGate"},
    {"RestoreScreenArea", 0, kGateDriverRestoreScreenArea, "screen_area_slots.cpp RestoreScreenAreaGate"},
    {"ReadScreenRows", 8, kGateDriverReadScreenRows, "screen_area_slots.cpp ReadScreenRowsGate"},
};

}  // namespace

// Returns a reference into the constant table, so it stays valid for the whole run and callers can
// keep it. For a row with gate 0, argBytes goes on to pick the stub: Reserved18 with 6 bytes uses
// the one at 1 + 3 * (6 / 2 - 1) = 7 from the first stub. The count must therefore be even and at
// most 18, the largest a stub removes.
const SlotInfo& DisplaySlot(unsigned slot) {
  // Slot 51 is the last valid one. A negative number passed by mistake arrives as a huge unsigned
  // value and is caught by the same test.
  if (slot >= kDisplaySlotCount) {
    std::fprintf(stderr, "display slot %u does not exist\n", slot);
    // Ends the program instead of returning a substitute row, because a wrong argument count would
    // unbalance the caller's stack far from the real cause.
    std::abort();
  }
  return kSlots[slot];
}

// The layer has no influence: every adapter gets the same fonts. The span must start at offset 0
// of the data segment, since the fonts go to fixed offsets in it. The bitmap font takes 400h to
// 6FFh and the stroke font's area 800h to 1FFFh, which keeps both clear of the drawing state at
// offset 0 and of the row table at 4000h. A new slot family that needs stored data adds its write
// here, outside these ranges.
void WriteSlotFamilyData(std::span<uint8_t> dataSegment, Layer) {
  // The text slots' bitmap font at kBitmapFontOffset and stroke font at
  // kStrokeFontOffset.
  fonts::WriteDriverFonts(dataSegment);
}

}  // namespace hub::display

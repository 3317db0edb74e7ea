#include "lib/driver_interface.h"

#include <string>

#include "lib/exits.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::lib {
namespace {

using hub::pc::GateCall;
using hub::pc::Peek16;
using hub::pc::Peek8;
using hub::pc::Poke16;
using hub::pc::Poke8;
using hub::pc::Regs;

// Layout of the module's part of the data area.
constexpr uint16_t kJumpTableOffset = 0;
constexpr uint16_t kSlotNotSetGate = 288;
constexpr uint16_t kPrinterNotSetGate = 292;
constexpr uint16_t kPlotterNotSetGate = 296;
static_assert(kJumpTableOffset + kDriverSlotCount * kJumpSlotBytes <= kSlotNotSetGate);
static_assert(kPlotterNotSetGate + 4 <= kDriverInterfaceAreaSize);

constexpr uint8_t kFarJump = 0xEA;
constexpr uint8_t kFarCall = 0x9A;

constexpr const char* kSlotNames[kDriverSlotCount] = {
    "OpenGraphics", "CloseGraphics", "OpenDrawing", "CloseDrawing", "GetWorkBuffer", "ShowDriverBanner",
    "GetScreenSize", "GetColor", "SetColor", "GetScale", "SetScale", "SetClipWindow", "SetOrigin",
    "SetPointer", "SetPointerShape", "SaveDrawingState", "RestoreDrawingState", "DrawArc", "Reserved18",
    "DrawBusLine", "DrawBusLineRel", "DrawOval", "DrawOvalRel", "DrawDashedLine", "DrawDashedLineRel",
    "DrawDotGrid", "DrawDotGridAt", "DrawPointList", "DrawLine", "DrawLineRel", "MoveTo", "MoveRel",
    "DrawBitmap", "DrawText", "DrawTextRel", "DrawSizedText", "DrawSizedTextRel", "DrawCountedText",
    "DrawCountedTextRel", "DrawSizedCountedText", "DrawSizedCountedTextRel", "DrawWideLine",
    "DrawWideLineRel", "ClearRectangle", "FillRectangle", "InvertRectangle", "SetHighlightMode",
    "SetNormalMode", "SetXorMode", "SaveScreenArea", "RestoreScreenArea", "ReadScreenRows", "SetRasterBand",
    "Reserved53", "Reserved54", "SetPlotScale", "SetTextScale",
};

struct ModuleState {
  int initCount = 0;
  FarPtr displayTable;
  bool displaySet = false;
  FarPtr printerTable;
  bool printerSet = false;
  bool displayBound = false;  // the jump table carries the display table
  uint16_t printerSegment = 0;
  bool printerDeviceSet = false;
  uint16_t plotterSegment = 0;
  bool plotterSet = false;
};
ModuleState gState;

FarPtr Area(uint16_t offset) { return LibraryArea() + (kDriverInterfaceAreaOffset + offset); }

// Any jump slot called before a binding.
void DriverSlotNotSet(GateCall&) {
  SequenceError("\r\nDisplay/Printer Driver Routine called before SetDriverTo... call. Improper sequence.\r\n");
}
HUB_GATE(hub::pc::kGateLibDriverSlotNotSet, DriverSlotNotSet)

void PrinterDeviceNotSet(GateCall&) {
  SequenceError(
      "\r\nPrinter Device Driver Routine called before SetPrinterDeviceDriver call. Improper sequence.\r\n");
}
HUB_GATE(hub::pc::kGateLibPrinterDeviceNotSet, PrinterDeviceNotSet)

void PlotterDeviceNotSet(GateCall&) {
  SequenceError(
      "\r\nPlotter Device Driver Routine called before SetPlotterDeviceDriver call. Improper sequence.\r\n");
}
HUB_GATE(hub::pc::kGateLibPlotterDeviceNotSet, PlotterDeviceNotSet)

void DriverSequenceError(int which) {
  if (which == 1) {
    SequenceError("\r\nSet Display Driver Routine called before Set Vector call. Improper sequence.\r\n");
  }
  SequenceError("\r\nSet Printer Driver Routine called before Set Vector call. Improper sequence.\r\n");
}

void CloseGraphicsThroughSlot() {
  Regs r;
  CallDriverSlot(DriverSlot::CloseGraphics, r);
}

// Far address of byte i of an area that starts at p, wrapping within p's
// segment as the 8086 string instructions do.
FarPtr At(FarPtr p, uint32_t i) { return FarPtr(p.seg, uint16_t(p.off + i)); }
bool NoWrap(FarPtr p, uint32_t bytes) { return uint32_t(p.off) + bytes <= 0x10000; }

}  // namespace

const char* DriverSlotName(DriverSlot slot) {
  const unsigned k = unsigned(slot);
  return k < kDriverSlotCount ? kSlotNames[k] : "?";
}

FarPtr DriverJumpTable() { return Area(kJumpTableOffset); }

FarPtr DriverJumpSlot(DriverSlot slot) { return DriverJumpTable() + int(unsigned(slot) * kJumpSlotBytes); }

void InitDriverInterface() {
  if (gState.initCount++ > 0) return;
  InitDOSServices();
  InitExits();
  const FarPtr slotNotSet = Area(kSlotNotSetGate);
  hub::pc::WriteGate(slotNotSet, hub::pc::kGateLibDriverSlotNotSet);
  hub::pc::WriteGate(Area(kPrinterNotSetGate), hub::pc::kGateLibPrinterDeviceNotSet);
  hub::pc::WriteGate(Area(kPlotterNotSetGate), hub::pc::kGateLibPlotterDeviceNotSet);
  for (unsigned k = 0; k < kDriverSlotCount; ++k) {
    const FarPtr slot = DriverJumpTable() + int(k * kJumpSlotBytes);
    Poke8(slot, kFarCall);
    hub::pc::PokeFar(slot + 1, slotNotSet);
  }
  gState.displaySet = false;
  gState.printerSet = false;
  gState.displayBound = false;
  gState.printerDeviceSet = false;
  gState.plotterSet = false;
  SetCloseGraphicsProc(CloseGraphicsThroughSlot);
}

void SetDisplayVector(FarPtr table) {
  gState.displayTable = table;
  gState.displaySet = true;
}

void SetPrinterVector(FarPtr table) {
  gState.printerTable = table;
  gState.printerSet = true;
}

uint16_t DriverInterfaceKind() { return 13; }

void SetDriverToDisplay() {
  if (!gState.displaySet) DriverSequenceError(1);
  PatchDriverJumps(gState.displayTable);
  gState.displayBound = true;
}

void SetDriverToPrinter() {
  if (!gState.printerSet) DriverSequenceError(2);
  PatchDriverJumps(gState.printerTable);
  gState.displayBound = false;
}

void PatchDriverJumps(FarPtr table) {
  for (unsigned k = 0; k < kDriverSlotCount; ++k) {
    const FarPtr slot = DriverJumpTable() + int(k * kJumpSlotBytes);
    Poke8(slot, kFarJump);
    Poke16(slot + 1, Peek16(table + int(2 * k)));
    Poke16(slot + 3, table.seg);
  }
  // Any table but the printer formatter's is taken for a display driver's,
  // whose slots end at 51.
  gState.displayBound = !(gState.printerSet && table == gState.printerTable);
}

void CallDriverSlot(DriverSlot slot, Regs& regs, const uint16_t* args, unsigned nargs) {
  const unsigned k = unsigned(slot);
  if (k >= kDisplaySlotCount) {
    if (k >= kDriverSlotCount) {
      SequenceError("\r\nDriver slot " + std::to_string(k) + " does not exist. Improper sequence.\r\n");
    }
    if (gState.displayBound) {
      SequenceError("\r\nPrinter Driver Routine " + std::string(kSlotNames[k]) + " (slot " + std::to_string(k) +
                    ") called while the Display Driver is bound. Improper sequence.\r\n");
    }
  }
  hub::pc::FarCall(DriverJumpTable() + int(k * kJumpSlotBytes), regs, args, nargs);
}

void SetPrinterDeviceDriver(uint16_t segment) {
  gState.printerSegment = segment;
  gState.printerDeviceSet = true;
}

void SetPlotterDeviceDriver(uint16_t segment) {
  gState.plotterSegment = segment;
  gState.plotterSet = true;
}

void PrinterDeviceCall(unsigned entry, Regs& regs, uint16_t argument) {
  if (entry >= kPrinterDeviceEntries) {
    SequenceError("\r\nPrinter Device Driver entry " + std::to_string(entry) + " does not exist. Improper sequence.\r\n");
  }
  // The word argument reaches the device in BX, off the stack.
  if (entry == 3) regs.bx = argument;
  const FarPtr target =
      gState.printerDeviceSet ? FarPtr(gState.printerSegment, uint16_t(3 * entry)) : Area(kPrinterNotSetGate);
  hub::pc::FarCall(target, regs, {});
}

void PlotterDeviceCall(unsigned entry, Regs& regs, uint32_t argument) {
  if (entry >= kPlotterDeviceEntries) {
    SequenceError("\r\nPlotter Device Driver entry " + std::to_string(entry) + " does not exist. Improper sequence.\r\n");
  }
  switch (entry) {
    case 1: case 2: case 8: case 9: case 10: case 11: case 12: case 13:
      regs.es = uint16_t(argument >> 16);
      regs.bx = uint16_t(argument);
      break;
    case 4: case 5: case 6: case 7: case 16: case 17:
      regs.bx = uint16_t(argument);
      break;
    default:
      break;
  }
  const FarPtr target =
      gState.plotterSet ? FarPtr(gState.plotterSegment, uint16_t(3 * entry)) : Area(kPlotterNotSetGate);
  hub::pc::FarCall(target, regs, {});
}

void MoveBytes(FarPtr source, FarPtr destination, uint16_t count) {
  if (count == 0) return;
  if (NoWrap(source, count) && NoWrap(destination, count)) {
    const uint8_t* s = hub::pc::RealAt(source, count);
    uint8_t* d = hub::pc::RealAt(destination, count);
    // One byte at a time, so that an overlapping move repeats the bytes as
    // REP MOVSB does.
    for (uint16_t i = 0; i < count; ++i) d[i] = s[i];
    return;
  }
  for (uint32_t i = 0; i < count; ++i) Poke8(At(destination, i), Peek8(At(source, i)));
}

void MoveBytesBackward(FarPtr source, FarPtr destination, uint16_t count) {
  for (uint32_t i = count; i-- > 0;) Poke8(At(destination, i), Peek8(At(source, i)));
}

void MoveWords(FarPtr source, FarPtr destination, uint16_t wordCount) {
  for (uint32_t i = 0; i < wordCount; ++i) {
    const uint16_t w = uint16_t(Peek8(At(source, 2 * i)) | (Peek8(At(source, 2 * i + 1)) << 8));
    Poke8(At(destination, 2 * i), uint8_t(w));
    Poke8(At(destination, 2 * i + 1), uint8_t(w >> 8));
  }
}

void FillBytes(uint8_t value, FarPtr destination, uint16_t count) {
  for (uint32_t i = 0; i < count; ++i) Poke8(At(destination, i), value);
}

void FillWords(uint16_t value, FarPtr destination, uint16_t wordCount) {
  for (uint32_t i = 0; i < wordCount; ++i) {
    Poke8(At(destination, 2 * i), uint8_t(value));
    Poke8(At(destination, 2 * i + 1), uint8_t(value >> 8));
  }
}

uint16_t CompareBytes(FarPtr a, FarPtr b, uint16_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (Peek8(At(a, i)) != Peek8(At(b, i))) return uint16_t(i);
  }
  return 0xFFFF;
}

}  // namespace hub::lib

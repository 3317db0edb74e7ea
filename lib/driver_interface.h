// The driver interface: the program's 57 five-byte far jumps through which
// every drawing operation is called, bound to a display driver's or a printer
// formatter's slot table; the jump tables of a printer device driver and a
// plotter device driver; and a few byte-move routines on far addresses.
//
// The jump table lives in the program's data area, right behind the library's
// hook area (so a graphics program's declared data size holds
// kLibraryAreaSize + kDriverInterfaceAreaSize bytes before its own data).
// Slot k is EAh, offset, segment once bound; before that it is a far call (9Ah)
// of DriverSlotNotSet, which ends the program with a sequence error.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "lib/dos_services.h"
#include "platform/machine/farptr.h"
#include "platform/machine/regs.h"

namespace hub::lib {

constexpr unsigned kDriverSlotCount = 57;   // jump slots every program binds
constexpr unsigned kDisplaySlotCount = 52;  // slots a display driver implements
constexpr uint16_t kJumpSlotBytes = 5;

// The drawing operations in slot order.
enum class DriverSlot : uint8_t {
  OpenGraphics, CloseGraphics, OpenDrawing, CloseDrawing, GetWorkBuffer, ShowDriverBanner, GetScreenSize,
  GetColor, SetColor, GetScale, SetScale, SetClipWindow, SetOrigin, SetPointer, SetPointerShape,
  SaveDrawingState, RestoreDrawingState, DrawArc, Reserved18, DrawBusLine, DrawBusLineRel, DrawOval,
  DrawOvalRel, DrawDashedLine, DrawDashedLineRel, DrawDotGrid, DrawDotGridAt, DrawPointList, DrawLine,
  DrawLineRel, MoveTo, MoveRel, DrawBitmap, DrawText, DrawTextRel, DrawSizedText, DrawSizedTextRel,
  DrawCountedText, DrawCountedTextRel, DrawSizedCountedText, DrawSizedCountedTextRel, DrawWideLine,
  DrawWideLineRel, ClearRectangle, FillRectangle, InvertRectangle, SetHighlightMode, SetNormalMode,
  SetXorMode, SaveScreenArea, RestoreScreenArea, ReadScreenRows, SetRasterBand, Reserved53, Reserved54,
  SetPlotScale, SetTextScale,
};
const char* DriverSlotName(DriverSlot slot);

// The module's part of the data area: the jump table, then the gates of the
// three "not set" routines.
constexpr uint16_t kDriverInterfaceAreaOffset = kLibraryAreaSize;  // from the data area's start
constexpr uint16_t kDriverInterfaceAreaSize = 304;
FarPtr DriverJumpTable();               // slot 0
FarPtr DriverJumpSlot(DriverSlot slot);

// Module initialisation (once): every jump slot a far call of DriverSlotNotSet,
// every device entry leading to its "not set" routine, both tables unset.
void InitDriverInterface();

void SetDisplayVector(FarPtr table);
void SetPrinterVector(FarPtr table);
uint16_t DriverInterfaceKind();  // always 13, the kind a display driver reports
// Bind the jump table to the remembered table; a sequence error (exit 255)
// when its Set...Vector has not been called.
void SetDriverToDisplay();
void SetDriverToPrinter();
// Jump slot k := EAh, word k of the table, the table's segment (k = 0..56).
void PatchDriverJumps(FarPtr table);

// A drawing call: far call of jump slot `slot` with the argument words in push
// order (a far address as segment, then offset); results in regs. Slots 52-56
// while the display driver is bound are a sequence error (a display driver's
// table ends at slot 51, so those slots would lead into its entry code).
void CallDriverSlot(DriverSlot slot, hub::pc::Regs& regs, const uint16_t* args, unsigned nargs);
inline void CallDriverSlot(DriverSlot slot, hub::pc::Regs& regs, std::initializer_list<uint16_t> args = {}) {
  CallDriverSlot(slot, regs, args.begin(), unsigned(args.size()));
}

// Device drivers outside this system, entry k at segment:3k.
constexpr unsigned kPrinterDeviceEntries = 7;
constexpr unsigned kPlotterDeviceEntries = 19;
void SetPrinterDeviceDriver(uint16_t segment);
void SetPlotterDeviceDriver(uint16_t segment);
// Printer entry 3 takes one word (received in BX); the others none.
void PrinterDeviceCall(unsigned entry, hub::pc::Regs& regs, uint16_t argument = 0);
// Plotter entries 1, 2, 8-13 take a far address (packed segment:offset, received
// in ES:BX); 4-7, 16, 17 a word (in BX); 0, 3, 14, 15, 18 none.
void PlotterDeviceCall(unsigned entry, hub::pc::Regs& regs, uint32_t argument = 0);

// Byte routines on machine memory; a count of 0 does nothing.
void MoveBytes(FarPtr source, FarPtr destination, uint16_t count);          // first byte first
void MoveBytesBackward(FarPtr source, FarPtr destination, uint16_t count);  // last byte first
void MoveWords(FarPtr source, FarPtr destination, uint16_t wordCount);
void FillBytes(uint8_t value, FarPtr destination, uint16_t count);
void FillWords(uint16_t value, FarPtr destination, uint16_t wordCount);
// FFFFh when count is 0 or the areas are equal, else the first differing index.
uint16_t CompareBytes(FarPtr a, FarPtr b, uint16_t count);

}  // namespace hub::lib

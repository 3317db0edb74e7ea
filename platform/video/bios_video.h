// BIOS video services (INT 10h) as the installed card's BIOS gives them:
// 00h set mode, 02h set cursor, 03h read cursor, 05h select page, 0Eh
// teletype, 0Fh read mode, 1002h load palette, 1009h read palette (VGA
// only), FEh (no shadow buffer: ES:DI unchanged). Other functions do nothing.
//
// The BIOS keeps its state where a PC BIOS does: the mode, columns, page size
// and start, cursors, cursor shape, active page and CRTC port in the BIOS data
// area at 0040h (plus rows, character height and the no-clear flag at
// 0484h-0487h on EGA/VGA cards); the card's registers in AdapterState.
#pragma once
#include <cstddef>

#include "platform/machine/regs.h"
#include "platform/video/adapter.h"

namespace hub::pc::video {

void BiosVideo(Regs& r, AdapterState& s, Display& d);

// A run of characters through the teletype (0Eh) in one pass, with the same
// result as one 0Eh call each with BL = colour.
void TeletypeRun(AdapterState& s, Display& d, const uint8_t* text, size_t len, uint8_t colour);

// A card just switched on: all registers from scratch, the equipment word's
// display bits (0410h bits 4-5) and the BIOS start-up mode (03h, or 07h on a
// Hercules card). Display memory is taken as zero already, as a new machine's
// is, and is not cleared (which would make the host allocate all of it).
void PowerOn(AdapterState& s, Display& d, AdapterKind kind);

// BIOS data area addresses the video BIOS keeps.
enum : uint32_t {
  kBdaEquipment = 0x410,
  kBdaMode = 0x449,
  kBdaColumns = 0x44A,
  kBdaPageSize = 0x44C,
  kBdaPageStart = 0x44E,
  kBdaCursor = 0x450,       // 8 pages x (column, row)
  kBdaCursorShape = 0x460,  // end line, start line
  kBdaActivePage = 0x462,
  kBdaCrtPort = 0x463,
  kBdaRows = 0x484,         // rows - 1 (EGA/VGA)
  kBdaCharHeight = 0x485,   // (EGA/VGA)
  kBdaEgaInfo = 0x487,      // bit 7: the last mode set kept display memory (EGA/VGA)
};

}  // namespace hub::pc::video

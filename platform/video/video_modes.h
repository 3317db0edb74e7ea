// The video modes each card's BIOS offers, with their geometry and the
// register values a mode set loads.
#pragma once
#include <cstdint>

#include "platform/video/adapter.h"

namespace hub::pc::video {

// Register values of an EGA/VGA mode (the Hercules text mode has its own).
struct ModeRegisters {
  uint8_t misc;
  uint8_t seq[5];
  uint8_t crtc[25];
  uint8_t gc[9];
  uint8_t attr[21];
};

struct ModeInfo {
  uint8_t mode;
  bool graphics;
  bool mono;              // CRTC at 3B4h, text at B0000h
  uint16_t width, height; // pixels (text modes: the frame drawn)
  uint16_t bytesPerRow;   // graphics modes: bytes per pixel row in each plane
  uint8_t charHeight;     // font height of the mode
  uint8_t columns, rows;  // text cells (graphics modes: teletype cells)
  uint16_t pageSize;      // BIOS data area 044Ch (bytes); 0 when it does not fit a word
  uint32_t pageBytes;     // distance between display pages
  uint8_t pages;
  uint16_t cursorShape;   // BIOS data area 0460h: start line high, end line low
  const ModeRegisters* regs;  // null for the Hercules text mode
};

// The mode as the given card's BIOS sets it, or null when the card has no such mode.
const ModeInfo* FindMode(AdapterKind kind, uint8_t mode);

// CRT controller values of the Hercules text mode (R0-R12), as the BIOS loads them.
extern const uint8_t kHerculesTextCrtc[13];
// The colour an EGA shows for a 6-bit palette value (bits 0-2 blue, green and
// red at two thirds, bits 3-5 the same at one third), as 6-bit components; the
// VGA BIOS loads these into the first 64 DAC entries.
void EgaColour(uint8_t value, uint8_t rgb[3]);
// The grey the VGA BIOS loads for a monochrome mode: bit 3 normal, bit 4 intensified.
void MonoColour(uint8_t value, uint8_t rgb[3]);

// Power-on value of the WD90C00 memory-size register (GC 0Bh).
constexpr uint8_t kWdMemorySizeValue = 0xC0;

}  // namespace hub::pc::video

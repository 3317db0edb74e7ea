// The display slots 0-51 of every display driver image: what the image tool
// puts into each slot and where the native code of each slot lives.
#pragma once
#include <cstdint>
#include <span>

#include "drivers/display/image/image_layout.h"

namespace hub::display {

struct SlotInfo {
  const char* name;
  uint8_t argBytes;    // argument bytes the slot removes
  uint16_t gate;       // the slot's gate; 0 points the slot at the stub for argBytes
  const char* native;  // the native function behind the gate (documentation)
};

// Slot k of the display table, k < kDisplaySlotCount.
const SlotInfo& DisplaySlot(unsigned slot);

// The data that slot families keep in the image's data segment besides the
// drawing state (fonts and the like), written into a fresh data segment of
// kCommonDataBytes bytes.
void WriteSlotFamilyData(std::span<uint8_t> dataSegment, Layer layer);

}  // namespace hub::display

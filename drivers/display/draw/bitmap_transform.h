// TransformBitmap, shared by the display drivers and the printer formatters:
// a stored one-bit bitmap mirrored or turned into a 16 KB work area.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::display {

// Oriented bitmaps go into the first half of the work area, mirrored copies
// into the second.
constexpr uint16_t kWorkHalf = 0x2000;

// The stored bitmap at *bitmap (lastColumn K, lastRow L, rows of K div 8 + 1
// bytes) in orientation code 1-7, written into the work area at work;
// *bitmap becomes the result. False, and nothing written, when work is
// 0000:0000, the code is unknown, or the result or the mirrored copy would
// not fit its 8 KB half.
bool TransformBitmap(pc::FarPtr work, pc::FarPtr* bitmap, unsigned lastColumn, unsigned lastRow, uint8_t code);

}  // namespace hub::display

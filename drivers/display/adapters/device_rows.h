// The adapter layers' shifted byte rows: bitmap-font glyphs and one-bit
// bitmaps written through a ByteWriter in the current colour and mode. A set
// bit combines with the display, a clear bit leaves it as it is; at an x that
// is not a multiple of 8 each byte is shifted right by (x AND 7) across two
// display bytes.
#pragma once
#include <cstdint>

#include "drivers/display/adapters/byte_writer.h"
#include "drivers/display/adapters/driver_view.h"
#include "platform/machine/farptr.h"

namespace hub::display {

// One bitmap-font glyph with (x, y) the left end of its bottom row; its rows go
// upwards. Nothing for a character below 20h once bit 7 is removed; bit 7 set
// adds a full 8-pixel bar two rows above the glyph's top row (row y - 9).
void DeviceGlyph(Driver& driver, ByteWriter& writer, uint8_t character, int x, int y);

// rows rows of bytesPerRow bytes from bitmap, its top-left pixel at (x, y),
// rows going downwards.
void DeviceBitmap(ByteWriter& writer, pc::FarPtr bitmap, int rows, int bytesPerRow, int x, int y);

}  // namespace hub::display

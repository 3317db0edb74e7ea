// The device operations each adapter layer gives the common drawing layer.
// All coordinates are device pixels; parts off the screen are not drawn.
#pragma once
#include <cstdint>

#include "drivers/display/adapters/byte_writer.h"
#include "drivers/display/adapters/driver_view.h"

namespace hub::display {

// Saves the BIOS video mode and page, enters the adapter's graphics mode,
// makes sure the work buffer exists and clears the display memory the mode
// uses. Returns the status: 0, a DOS error code of the work buffer's
// allocation, or 10 when the WD90C00 is not found.
uint8_t DeviceOpen(Driver& driver);
// Puts the saved BIOS mode and page back, cursor to row 0 column 0, frees the
// work buffer.
void DeviceClose(Driver& driver);

// One pixel in the current colour and drawing mode. Many pixels: one
// ByteWriter(driver, ByteOp::Draw) and its Pixel().
void DevicePoint(Driver& driver, int x, int y);
// Solid one-pixel line, both ends included: whole-byte runs for horizontal
// lines, single-bit masks down the rows for vertical ones, Bresenham's
// algorithm along the longer axis for the others.
void DeviceLine(Driver& driver, int x1, int y1, int x2, int y2);
// The rectangle (x1 <= x2, y1 <= y2, ends included) painted in the current
// colour and mode, cleared to colour 0, or inverted in every plane.
void DeviceRect(Driver& driver, ByteOp op, int x1, int y1, int x2, int y2);

constexpr uint8_t kStatusNoAdapter = 10;

}  // namespace hub::display

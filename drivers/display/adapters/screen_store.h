// The adapter layers' stores: the bytes under the arrow pointer, the one
// saved screen area, and the readout of screen rows as one bit per pixel.
//
// Planar adapters keep both stores in display memory beyond the visible rows
// and copy through the latches (all four planes at once); the WD90C00 reaches
// the screen side through the lower half of the window and the stores through
// the upper half. The Hercules card keeps the sprite store in the driver's
// data and the saved area in the work buffer.
#pragma once
#include <cstdint>

#include "drivers/display/adapters/driver_view.h"
#include "platform/machine/farptr.h"

namespace hub::display {

// The arrow: 8 pixels wide, 15 rows, hot spot at its top-left pixel. Mask bit
// 1 and image bit 0 leave the pixel, mask 0 and image 0 give colour 0, image 1
// gives every plane set.
constexpr int kArrowRows = 15;
extern const uint8_t kArrowMask[kArrowRows];
extern const uint8_t kArrowImage[kArrowRows];

// Keeps the bytes under the first `rows` rows of the arrow with its top-left
// pixel at device (x, y) (one byte per row when x is a multiple of 8, else
// two), then draws them. The caller keeps x + 7 <= maxX and y + rows <= maxY.
void DeviceSprite(Driver& driver, int rows, int x, int y);
// Puts back what lay under the arrow.
void DeviceSpriteErase(Driver& driver);

// Bytes per plane the saved-area store holds on this adapter.
unsigned SavedAreaCapacity(const Driver& driver);
// Copies `rows` rows of `bytesPerRow` display bytes, the first at byte column
// byteX of row y, into the store and records the place (areaSaved set). The
// caller keeps the area on the screen; false, with nothing kept, when it does
// not fit the store (or, on the Hercules card, there is no work buffer).
bool SaveArea(Driver& driver, int byteX, int y, int bytesPerRow, int rows);
// Copies the saved area back and clears areaSaved; nothing when none is saved.
void RestoreArea(Driver& driver);

// Rows firstRow to firstRow + rows - 1 (on the screen) to dest, BytesPerRow()
// bytes each: a bit is 1 where the pixel's colour is not 0.
void ReadRows(Driver& driver, unsigned firstRow, unsigned rows, pc::FarPtr dest);

}  // namespace hub::display

// The common layer's colours, drawing modes, rectangle operations and the
// one-level saved drawing state.
//
// A colour number goes through the current colour map to a device colour,
// whose plane-table byte is the drawing pattern. Normal mode ORs the pattern
// into the pixels, the exclusive-or modes XOR it; highlight mode draws every
// colour but 0 as standard colour 15.
#pragma once
#include <cstdint>

#include "drivers/display/adapters/byte_writer.h"
#include "drivers/display/adapters/driver_view.h"

namespace hub::display {

// Colours above 15 are ignored.
void SetColour(Driver& driver, uint16_t colour);
void SetNormalMode(Driver& driver);
void SetXorMode(Driver& driver);
void SetHighlightMode(Driver& driver);

// A rectangle in logical units: nothing when the corners are out of order or
// it misses the clip window; else clamped to the window, mapped and handed to
// the device as a fill, clear or inversion.
void RectangleOperation(Driver& driver, ByteOp op, int x1, int y1, int x2, int y2);

void SaveDrawingState(Driver& driver);
void RestoreDrawingState(Driver& driver);

}  // namespace hub::display

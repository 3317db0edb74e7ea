/*
 * Keeps the colour, mode and clip values that drawing reads from the driver state. The mode
 * functions change the colour map, SetColour turns a number into a pattern through it, and
 * RectangleOperation clips in logical units before mapping to the device.
 */
#include "drivers/display/draw/drawing_state.h"

#include <algorithm>
#include <cstring>

#include "drivers/display/adapters/device_ops.h"
#include "drivers/display/adapters/driver_memory.h"

namespace hub::display {

void SetColour(Driver& d, uint16_t colour) {
  if (colour > 15) return;
  DriverState& s = d.state();
  s.colour = s.currentMap[colour];
  s.pattern = s.planeTable[s.colour & 0x0F];
}

// Leaves the pattern alone; the standard map takes effect at the next SetColour.
void SetNormalMode(Driver& d) {
  DriverState& s = d.state();
  s.combine = kCombineOr;
  std::memcpy(s.currentMap, s.standardMap, sizeof s.currentMap);
}

void SetXorMode(Driver& d) {
  DriverState& s = d.state();
  s.combine = kCombineXor;
  std::memcpy(s.currentMap, s.standardMap, sizeof s.currentMap);
}

void SetHighlightMode(Driver& d) {
  DriverState& s = d.state();
  s.combine = kCombineXor;
  for (int k = 1; k < 16; ++k) s.currentMap[k] = s.standardMap[15];
  // Loaded here so that highlighting applies without another SetColour.
  s.pattern = s.planeTable[s.standardMap[15] & 0x0F];
}

void RectangleOperation(Driver& d, ByteOp op, int x1, int y1, int x2, int y2) {
  const DriverState& s = d.state();
  if (x1 > x2 || y1 > y2) return;
  // Without this test, x 50 to 60 against a window ending at 40 would clamp to 50 to 40, out of
  // order.
  if (x1 > s.clipX2 || x2 < s.clipX1 || y1 > s.clipY2 || y2 < s.clipY1) return;
  x1 = std::max(x1, int(s.clipX1));
  y1 = std::max(y1, int(s.clipY1));
  x2 = std::min(x2, int(s.clipX2));
  y2 = std::min(y2, int(s.clipY2));
  DeviceRect(d, op, d.DeviceX(x1), d.DeviceY(y1), d.DeviceX(x2), d.DeviceY(y2));
}

void SaveDrawingState(Driver& d) {
  DriverState& s = d.state();
  // The combine mode and colour map are not part of the record.
  s.saved = {s.colour, 0, s.scale, s.curX, s.curY, s.clipX1, s.clipY1, s.clipX2, s.clipY2, s.originX, s.originY};
}

void RestoreDrawingState(Driver& d) {
  DriverState& s = d.state();
  const SavedDrawingState saved = s.saved;
  s.colour = saved.colour;
  SetColour(d, saved.colour);
  ApplyScale(d, saved.scale);
  s.curX = saved.curX;
  s.curY = saved.curY;
  s.clipX1 = saved.clipX1;
  s.clipY1 = saved.clipY1;
  s.clipX2 = saved.clipX2;
  s.clipY2 = saved.clipY2;
  s.originX = saved.originX;
  s.originY = saved.originY;
}

}  // namespace hub::display

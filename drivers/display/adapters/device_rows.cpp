#include "drivers/display/adapters/device_rows.h"

#include "platform/machine/memory.h"

namespace hub::display {
namespace {

// One byte of pixels at x: the part in the display byte x div 8 and, when x
// is not a multiple of 8, the bits shifted out into the next one.
void ShiftedByte(ByteWriter& w, uint8_t bits, int x, int y) {
  if (!bits) return;
  const int byteX = x >> 3, shift = x & 7;
  w.Write(byteX, y, uint8_t(bits >> shift));
  if (shift) w.Write(byteX + 1, y, uint8_t(bits << (8 - shift)));
}

}  // namespace

void DeviceGlyph(Driver& d, ByteWriter& w, uint8_t character, int x, int y) {
  const uint8_t c = character & 0x7F;
  if (c < 0x20) return;
  const uint8_t* glyph = pc::RealAt(d.Data(uint16_t(kBitmapFontOffset + 8 * (c - 0x20))), 8);
  for (int row = 0; row < 8; ++row) ShiftedByte(w, glyph[row], x, y - row);
  if (character & 0x80) ShiftedByte(w, 0xFF, x, y - 9);
}

void DeviceBitmap(ByteWriter& w, pc::FarPtr bitmap, int rows, int bytesPerRow, int x, int y) {
  const int byteX = x >> 3, shift = x & 7;
  for (int r = 0; r < rows; ++r) {
    const pc::FarPtr row(bitmap.seg, uint16_t(bitmap.off + unsigned(r) * unsigned(bytesPerRow)));
    // Each byte's shifted-out bits are carried into the next display byte;
    // the last carry is written after the row.
    uint8_t carry = 0;
    for (int i = 0; i < bytesPerRow; ++i) {
      const uint8_t bits = pc::Peek8(row + i);
      const uint8_t here = uint8_t(carry | (bits >> shift));
      if (here) w.Write(byteX + i, y + r, here);
      carry = shift ? uint8_t(bits << (8 - shift)) : 0;
    }
    if (carry) w.Write(byteX + bytesPerRow, y + r, carry);
  }
}

}  // namespace hub::display

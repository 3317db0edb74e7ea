// DrawBitmap: a one-bit bitmap at the current position plus an offset,
// clipped to the clip window in whole bytes, optionally mirrored or turned
// first. Bitmaps are never scaled: one bit is one device pixel at any scale.
#include <cstring>
#include <vector>

#include "drivers/display/adapters/device_rows.h"
#include "drivers/display/draw/draw_core.h"

namespace hub::display {
namespace {

using pc::FarPtr;
using pc::GateCall;

constexpr uint16_t kWorkHalf = 0x2000;  // oriented bitmaps in the first half, mirrored copies in the second

FarPtr Advance(FarPtr p, unsigned bytes) { return FarPtr(p.seg, uint16_t(p.off + bytes)); }

// Logical offsets that may be negative: minus the mapping of their size.
int MapSigned(const Driver& d, int k) { return k < 0 ? -d.Map(-k) : d.Map(k); }

// A logical excess as device pixels, rounded up.
int Cut(long long excess, int scale) { return excess > 0 ? int((excess + scale - 1) / scale) : 0; }

// TransformBitmap: the stored bitmap (lastColumn K, lastRow L, rows of
// K div 8 + 1 bytes) in orientation code, written into the work buffer;
// *bitmap becomes the result. False when there is no work buffer, the code is
// unknown or the result would not fit a half of the buffer.
bool Orient(const Driver& d, FarPtr* bitmap, unsigned K, unsigned L, uint8_t code) {
  const uint16_t work = d.state().workSegment;
  if (!work || code > 7) return false;
  const size_t b = K / 8 + 1;
  const size_t sourceBytes = size_t(L + 1) * b;
  if (sourceBytes > kWorkHalf) return false;
  std::vector<uint8_t> source(sourceBytes);
  pc::CopyFromReal(source.data(), *bitmap, sourceBytes);

  if (code & 4) {
    // Mirrored top to bottom into the second half first.
    std::vector<uint8_t> mirrored(sourceBytes);
    for (size_t i = 0; i <= L; ++i) std::memcpy(&mirrored[i * b], &source[(L - i) * b], b);
    pc::CopyToReal(FarPtr(work, kWorkHalf), mirrored.data(), sourceBytes);
    source.swap(mirrored);
    code = uint8_t((code ^ 2) & 3);
    if (code == 0) {
      *bitmap = FarPtr(work, kWorkHalf);
      return true;
    }
  }

  const size_t turnedRow = L / 8 + 1;  // a quarter turn makes rows of the old columns
  const size_t resultBytes = code == 2 ? sourceBytes : size_t(K + 1) * turnedRow;
  if (resultBytes > kWorkHalf) return false;
  std::vector<uint8_t> result(resultBytes, 0);
  auto pixel = [&](size_t i, size_t j) { return (source[i * b + j / 8] >> (7 - j % 8)) & 1; };
  auto set = [&](size_t row, size_t column, size_t rowBytes) {
    result[row * rowBytes + column / 8] |= uint8_t(0x80 >> (column % 8));
  };
  for (size_t i = 0; i <= L; ++i)
    for (size_t j = 0; j <= K; ++j) {
      switch (code) {
        case 1:
          if (pixel(i, j)) set(K - j, i, turnedRow);
          break;
        case 3:
          if (pixel(i, j)) set(j, L - i, turnedRow);
          break;
        case 2:
          if (pixel(L - i, j)) set(i, K - j, b);
          break;
      }
    }
  pc::CopyToReal(FarPtr(work, 0), result.data(), resultBytes);
  *bitmap = FarPtr(work, 0);
  return true;
}

// rows and bytesPerRow describe the bitmap as drawn, after the orientation.
void DrawBitmap(Driver& d, FarPtr bitmap, int rows, int bytesPerRow, int dx, int dy, unsigned lastColumn,
                unsigned lastRow, uint8_t orientation) {
  DriverState& s = d.state();
  s.curX = int16_t(s.curX + dx);
  s.curY = int16_t(s.curY + dy);
  const int px = s.curX, py = s.curY;
  const int scale = s.scale ? s.scale : 1;
  const long long W = 8LL * bytesPerRow * scale, H = 1LL * rows * scale;
  if (px > s.clipX2 || py > s.clipY2 || px + W < s.clipX1 || py + H < s.clipY1) return;

  const int bottom = Cut(py + H - 1 - s.clipY2, scale);
  const int top = Cut(s.clipY1 - py, scale);
  const int right = Cut(px + W - 1 - s.clipX2, scale);
  const int left = Cut(s.clipX1 - px, scale);
  const int deviceX = s.originX + MapSigned(d, px - s.clipX1);
  const int deviceY = s.originY + MapSigned(d, py - s.clipY1);

  const int drawnRows = rows - top - bottom;
  if (!left && !right) {
    if (drawnRows <= 0) return;
    if (orientation && !Orient(d, &bitmap, lastColumn, lastRow, orientation)) return;
    ByteWriter w(d, ByteOp::Draw);
    DeviceBitmap(w, Advance(bitmap, unsigned(top) * unsigned(bytesPerRow)), drawnRows, bytesPerRow, deviceX,
                 deviceY + top);
    return;
  }
  // Cut at the sides in whole bytes: a partly visible byte is not drawn.
  const int leftBytes = (left + 7) / 8, rightBytes = (right + 7) / 8;
  const int drawnBytes = bytesPerRow - leftBytes - rightBytes;
  if (drawnBytes <= 0 || drawnRows <= 0) return;
  if (orientation && !Orient(d, &bitmap, lastColumn, lastRow, orientation)) return;
  ByteWriter w(d, ByteOp::Draw);
  for (int r = 0; r < drawnRows; ++r)
    DeviceBitmap(w, Advance(bitmap, unsigned(top + r) * unsigned(bytesPerRow) + unsigned(leftBytes)), 1, drawnBytes,
                 deviceX + 8 * leftBytes, deviceY + top + r);
}

void DrawBitmapGate(GateCall& c) {
  Driver d(c.cs);
  DrawBitmap(d, c.FarArg(0), c.Arg(2), c.Arg(3), int16_t(c.Arg(4)), int16_t(c.Arg(5)), c.Arg(6), c.Arg(7),
             uint8_t(c.Arg(8)));
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawBitmap, DrawBitmapGate)

}  // namespace
}  // namespace hub::display

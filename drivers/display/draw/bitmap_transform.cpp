/*
 * Turns a one-bit bitmap by copying it out of far memory, moving its set pixels into a zeroed
 * result and copying that to the work area. Codes with the value 4 in them are first flipped top
 * to bottom, and a turn then starts from the flipped copy. The size checks come before the first
 * write, so a refusal changes nothing.
 */
#include "drivers/display/draw/bitmap_transform.h"

#include <cstring>
#include <vector>

#include "platform/machine/memory.h"

namespace hub::display {

using pc::FarPtr;

bool TransformBitmap(FarPtr work, FarPtr* bitmap, unsigned K, unsigned L, uint8_t code) {
  if ((work.seg == 0 && work.off == 0) || code == 0 || code > 7) return false;
  const size_t b = K / 8 + 1;
  const size_t sourceBytes = size_t(L + 1) * b;
  if (sourceBytes > kWorkHalf) return false;
  const size_t turnedRow = L / 8 + 1;  // a quarter turn makes rows of the old columns
  // Flipping bit 1 fits the turn to the mirrored copy: 4 becomes 2, 5 becomes 3, 6 becomes 0
  // (mirror alone) and 7 becomes 1.
  const uint8_t turn = code & 4 ? uint8_t((code ^ 2) & 3) : code;
  const size_t resultBytes = turn == 2 ? sourceBytes : size_t(K + 1) * turnedRow;
  if (turn != 0 && resultBytes > kWorkHalf) return false;

  // Read out whole before writing, so the bitmap may itself lie in the work area.
  std::vector<uint8_t> source(sourceBytes);
  pc::CopyFromReal(source.data(), *bitmap, sourceBytes);
  const FarPtr second(work.seg, uint16_t(work.off + kWorkHalf));
  if (code & 4) {
    // Mirrored top to bottom into the second half first.
    std::vector<uint8_t> mirrored(sourceBytes);
    for (size_t i = 0; i <= L; ++i) std::memcpy(&mirrored[i * b], &source[(L - i) * b], b);
    pc::CopyToReal(second, mirrored.data(), sourceBytes);
    source.swap(mirrored);
    if (turn == 0) {
      *bitmap = second;
      return true;
    }
  }

  std::vector<uint8_t> result(resultBytes, 0);
  auto pixel = [&](size_t i, size_t j) { return (source[i * b + j / 8] >> (7 - j % 8)) & 1; };
  auto set = [&](size_t row, size_t column, size_t rowBytes) {
    result[row * rowBytes + column / 8] |= uint8_t(0x80 >> (column % 8));
  };
  for (size_t i = 0; i <= L; ++i)
    for (size_t j = 0; j <= K; ++j) {
      switch (turn) {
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
  pc::CopyToReal(work, result.data(), resultBytes);
  *bitmap = work;
  return true;
}

}  // namespace hub::display

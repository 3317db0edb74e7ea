// The header fields of a DOS MZ executable, read from its bytes. Shared by
// DOS's overlay load, the library's driver loader and the driver image code;
// each has its own rule for a header whose sizes do not fit the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace hub::pc::dos {

// The fields up to the relocation table's offset.
constexpr size_t kMzHeaderFieldBytes = 0x1C;

struct MzHeader {
  uint32_t fileBytes = 0;    // the image's end as the page count and last-page bytes give it
  uint32_t headerBytes = 0;  // header paragraphs times 16: where the load image starts
  uint16_t minAlloc = 0;     // paragraphs needed beyond the load image
  uint16_t relocationTable = 0;
  uint16_t relocationCount = 0;
};

inline uint16_t MzWord(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// False when the bytes lack the "MZ" mark or are too few for the fields.
inline bool ReadMzHeader(std::span<const uint8_t> file, MzHeader* header) {
  if (file.size() < kMzHeaderFieldBytes || file[0] != 'M' || file[1] != 'Z') return false;
  const uint32_t pages = MzWord(file, 0x04), last = MzWord(file, 0x02);
  header->fileBytes = pages * 512 - (last ? 512 - last : 0);
  header->headerBytes = uint32_t(MzWord(file, 0x08)) * 16;
  header->minAlloc = MzWord(file, 0x0A);
  header->relocationTable = MzWord(file, 0x18);
  header->relocationCount = MzWord(file, 0x06);
  return true;
}

// Relocation i of the table: the offset and segment words of the place to patch.
inline uint16_t MzRelocationOffset(std::span<const uint8_t> file, const MzHeader& h, size_t i) {
  return MzWord(file, h.relocationTable + 4 * i);
}
inline uint16_t MzRelocationSegment(std::span<const uint8_t> file, const MzHeader& h, size_t i) {
  return MzWord(file, h.relocationTable + 4 * i + 2);
}

}  // namespace hub::pc::dos

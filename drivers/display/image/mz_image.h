// DOS MZ executable files as driver images: writing one from a load image and
// its relocations, and reading the header back.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hub::display {

struct Relocation {
  uint16_t offset;
  uint16_t segment;  // paragraph relative to the load image
};

// An MZ file with a 512-byte header, entry point 0000:0000, the relocations,
// and minAlloc paragraphs needed beyond the load image.
std::vector<uint8_t> WriteMzFile(std::span<const uint8_t> loadImage, const std::vector<Relocation>& relocations,
                                 uint16_t minAlloc);

struct MzInfo {
  uint32_t headerBytes = 0;
  uint32_t loadBytes = 0;       // the load image's size
  uint16_t minAlloc = 0;
  std::vector<Relocation> relocations;
};

// Reads the header of an MZ file; false with a message when it is none.
bool ReadMzInfo(std::span<const uint8_t> file, MzInfo* info, std::string* error);

inline uint16_t Get16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
inline void Put16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

}  // namespace hub::display

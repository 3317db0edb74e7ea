// Bounds-checked access to the real-mode address space through FarPtrs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/machine/farptr.h"

namespace hub::pc {

// Host pointer to `len` bytes at linear address `lin`; ends the program with a
// diagnostic when the range leaves the 1 MB space.
uint8_t* RealAt(uint32_t lin, size_t len);
inline uint8_t* RealAt(FarPtr p, size_t len) { return RealAt(p.linear(), len); }
bool RangeValid(uint32_t lin, size_t len);

inline uint8_t Peek8(FarPtr p) { return *RealAt(p, 1); }
inline uint16_t Peek16(FarPtr p) {
  const uint8_t* b = RealAt(p, 2);
  return uint16_t(b[0] | (b[1] << 8));
}
inline uint32_t Peek32(FarPtr p) {
  const uint8_t* b = RealAt(p, 4);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline FarPtr PeekFar(FarPtr p) { return FarPtr::FromPacked(uint32_t(Peek16(p + 2)) << 16 | Peek16(p)); }
inline void Poke8(FarPtr p, uint8_t v) { *RealAt(p, 1) = v; }
inline void Poke16(FarPtr p, uint16_t v) {
  uint8_t* b = RealAt(p, 2);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
}
inline void Poke32(FarPtr p, uint32_t v) {
  uint8_t* b = RealAt(p, 4);
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
}
inline void PokeFar(FarPtr p, FarPtr v) {
  Poke16(p, v.off);
  Poke16(p + 2, v.seg);
}
inline void CopyToReal(FarPtr dst, const void* src, size_t len) {
  if (len) std::memcpy(RealAt(dst, len), src, len);
}
inline void CopyFromReal(void* dst, FarPtr src, size_t len) {
  if (len) std::memcpy(dst, RealAt(src, len), len);
}
// A NUL-terminated string of at most `max` bytes at p.
std::string PeekString(FarPtr p, size_t max = 256);
// Writes s and a NUL at p.
void PokeString(FarPtr p, const std::string& s);

}  // namespace hub::pc

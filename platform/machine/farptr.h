// A real-mode segment:offset address, stored offset word first as the 8086 does.
// Packed (alignment 1), so a record in machine memory holds it at any offset.
#pragma once
#include <cstdint>

namespace hub::pc {

constexpr uint32_t kRealSpaceSize = 0x100000;  // 1 MB real-mode address space

struct __attribute__((packed)) FarPtr {
  uint16_t off = 0;
  uint16_t seg = 0;

  constexpr FarPtr() = default;
  constexpr FarPtr(uint16_t segment, uint16_t offset) : off(offset), seg(segment) {}

  constexpr uint32_t linear() const { return (uint32_t(seg) << 4) + off; }
  constexpr bool null() const { return off == 0 && seg == 0; }
  // The far address as one 32-bit value: segment times 65536 plus offset.
  constexpr uint32_t packed() const { return (uint32_t(seg) << 16) | off; }
  static constexpr FarPtr FromPacked(uint32_t v) { return FarPtr(uint16_t(v >> 16), uint16_t(v)); }
  constexpr FarPtr operator+(int delta) const { return FarPtr(seg, uint16_t(off + delta)); }
  constexpr bool operator==(const FarPtr&) const = default;
};
static_assert(sizeof(FarPtr) == 4);

}  // namespace hub::pc

// The state of the arrow pointer's sprite and of the saved screen area that
// DriverState does not carry itself. It lives in DriverState::reserved, bytes
// 128 to 255 (bytes 0 to 127 belong to the line, oval and arc slots), so it is
// part of the image's data segment like all driver state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "drivers/display/adapters/driver_view.h"

namespace hub::display {

struct SpriteAreaState {
  int16_t spriteX, spriteY;  // device position of the drawn arrow's top-left pixel
  uint8_t spriteRows;        // rows of the arrow drawn (1 to 15)
  uint8_t spriteWide;        // 1: two bytes per row kept (x not a multiple of 8)
  uint8_t areaHigh;          // WD90C00: the saved area's first byte lies at 64 KB x areaHigh + areaOffset
  uint8_t unused;
};

constexpr size_t kSpriteAreaStateByte = 128;
static_assert(std::is_trivially_copyable_v<SpriteAreaState>);
static_assert(kSpriteAreaStateByte + sizeof(SpriteAreaState) <= sizeof(DriverState::reserved));
static_assert((offsetof(DriverState, reserved) + kSpriteAreaStateByte) % alignof(SpriteAreaState) == 0);

inline SpriteAreaState& SpriteArea(const Driver& driver) {
  return *reinterpret_cast<SpriteAreaState*>(driver.state().reserved + kSpriteAreaStateByte);
}

}  // namespace hub::display

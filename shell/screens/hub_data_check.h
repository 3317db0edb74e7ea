// The loader's soundness check of a data file as read (relative pointers),
// before any pointer is converted: what the walks, the layout and the
// interpreter would otherwise read or write outside the image, convert twice
// or loop on.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace hub::shell {

// Empty when the bytes are a sound version-8 image; else what is wrong.
// Checks: every pointer field is NIL (offset FFFFh) or inside the image with
// its whole record, and has a zero segment word; every text, choice list,
// logo bitmap and ActionCode ends inside the image; no pointer field is
// reached twice (so no list loops and no record is shared); the start-up
// screen is one of the listed screens; no category has width 0.
std::string_view HubDataFault(std::span<const uint8_t> bytes);

}  // namespace hub::shell

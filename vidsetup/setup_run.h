// One run of VIDSETUP: the start screen, the template read, the mode chosen
// from VIDSETUP.DAT or typed in, the palette, the patch and the new driver.
#pragma once
#include <cstdint>

namespace hub::vidsetup {

constexpr uint8_t kExitTableFormat = 13;  // a format error in VIDSETUP.DAT
constexpr uint8_t kExitBadTemplate = 11;  // VIDSETUP.DRV is no template this program can patch

// Runs the program to its end; never returns.
[[noreturn]] void RunVidsetup();

}  // namespace hub::vidsetup

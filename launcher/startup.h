// DRELM's start-up, the run of the shell and the exit path.
#pragma once
#include <cstdint>

namespace hub::launcher {

// Runs the launcher in the current program (its PSP and its data area of
// kDrelmDataSize bytes); ends the program with the shell's exit code or a
// launcher error code.
[[noreturn]] void RunLauncher(uint16_t psp, uint16_t dataSegment);

}  // namespace hub::launcher

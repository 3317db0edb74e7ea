// The AMD fit: strict switch check, placement source, the manual or an
// automatic strategy of fitter runs, and the pin and node update.
#pragma once
#include <cstdint>

#include "packcell/command_line.h"

namespace hub::packcell {

// Runs the fit for the command line; its result code (0 when the last
// program run ended with exit word 0, else 19). Errors end the program.
uint8_t RunFit(const PackcellCommandLine& line);

}  // namespace hub::packcell

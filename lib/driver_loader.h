// Loads a driver image (display driver or printer formatter) into memory the
// caller owns and calls its entry.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::lib {

// Loads the file `name` (NUL-terminated) with DOS 4B03h at loadSegment,
// relocated by `relocation`. On a DOS error, error := the DOS code and nothing
// is called. Otherwise, when callEntry, far-calls loadSegment:0000, pushing
// `argument` (segment, then offset) when passArgument; error := 0. The value
// the entry returns is not used.
void LoadDriverImage(hub::pc::FarPtr name, uint16_t loadSegment, uint16_t relocation, bool callEntry,
                     hub::pc::FarPtr argument, bool passArgument, uint8_t& error);

}  // namespace hub::lib

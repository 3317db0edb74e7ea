// DOS's overlay load (4B03h) of an MZ image or a plain image.
#pragma once
#include <cstdint>
#include <string>

namespace hub::pc::dos {

// Loads the file at path at loadSeg, its segment words relocated by
// `relocation`; 0 or the DOS error.
uint16_t LoadOverlay(const std::string& path, uint16_t loadSeg, uint16_t relocation);

}  // namespace hub::pc::dos

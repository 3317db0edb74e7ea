// Counted texts: a slot's character array (highest index, far address) taken
// up to its first NUL, at most 255 characters, as a length byte and the
// characters in a driver's or formatter's own text buffer.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::display {

constexpr unsigned kLongestText = 255;

// Copies the characters into `buffer` as a counted text and returns `buffer`.
// A NUL follows a shorter text, so a copy never reads as the marker text
// (length 0, then FFh).
pc::FarPtr CopyCountedText(pc::FarPtr buffer, uint16_t highestIndex, pc::FarPtr chars);

}  // namespace hub::display

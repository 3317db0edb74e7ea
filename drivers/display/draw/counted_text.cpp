/*
 * Measures a text up to its NUL, the array's end or 255 characters, then writes it behind a length
 * byte.
 */
#include "drivers/display/draw/counted_text.h"

#include <algorithm>

#include "platform/machine/memory.h"

namespace hub::display {

pc::FarPtr CopyCountedText(pc::FarPtr buffer, uint16_t highestIndex, pc::FarPtr chars) {
  const unsigned limit = std::min(kLongestText, unsigned(highestIndex) + 1);
  unsigned n = 0;
  while (n < limit && pc::Peek8(chars + int(n))) ++n;
  pc::Poke8(buffer, uint8_t(n));
  for (unsigned i = 0; i < n; ++i) pc::Poke8(buffer + int(1 + i), pc::Peek8(chars + int(i)));
  // With 255 characters the buffer's 256 bytes are full.
  if (n < kLongestText) pc::Poke8(buffer + int(1 + n), 0);
  return buffer;
}

}  // namespace hub::display

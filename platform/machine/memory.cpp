#include "platform/machine/memory.h"

#include "platform/machine/fault.h"
#include "platform/machine/machine.h"

#include <cstdio>

namespace hub::pc {

bool RangeValid(uint32_t lin, size_t len) { return lin <= kRealSpaceSize && len <= kRealSpaceSize - lin; }

uint8_t* RealAt(uint32_t lin, size_t len) {
  if (!RangeValid(lin, len)) {
    // The full linear address: past 1 MB it has six hex digits (FFFF:FFFF is 10FFEF).
    char at[16];
    std::snprintf(at, sizeof at, "%05X", unsigned(lin));
    Fault("memory access outside the 1 MB address space at linear " + std::string(at) + ", " + std::to_string(len) +
          " bytes");
  }
  return Machine::Real() + lin;
}

std::string PeekString(FarPtr p, size_t max) {
  std::string s;
  for (size_t i = 0; i < max; ++i) {
    uint8_t c = Peek8(p + int(i));
    if (!c) break;
    s.push_back(char(c));
  }
  return s;
}

void PokeString(FarPtr p, const std::string& s) {
  CopyToReal(p, s.data(), s.size());
  Poke8(p + int(s.size()), 0);
}

}  // namespace hub::pc

#include "platform/machine/scratch.h"

#include <cstring>

#include "platform/machine/fault.h"
#include "platform/machine/gates.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory.h"

namespace hub::pc {

Scratch::Scratch(size_t bytes) : size_(bytes) {
  uint32_t& top = Machine::Header().scratchTop;
  saved_ = top;
  uint32_t start = (top + 15) & ~15u;
  if (bytes > kScratchSize || start > kScratchSize - bytes) Fault("platform transfer area exhausted");
  top = start + uint32_t(bytes);
  ptr_ = FarPtr(uint16_t(kScratchSegment + (start >> 4)), 0);
}

Scratch::~Scratch() { Machine::Header().scratchTop = saved_; }

uint8_t* Scratch::host() const { return RealAt(ptr_, size_); }

FarPtr Scratch::PutString(Scratch& s, const std::string& text) {
  if (text.size() + 1 > s.size()) Fault("string too long for the transfer area");
  std::memcpy(s.host(), text.data(), text.size());
  s.host()[text.size()] = 0;
  return s.ptr();
}

}  // namespace hub::pc

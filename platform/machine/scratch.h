// The platform's transfer area in machine memory (F800:0000, 32 KB), used as a
// stack: host buffers are bounced through it into DOS calls. The stack top is
// machine-wide, so a child program or a hook never overwrites what a caller
// still has there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/farptr.h"

namespace hub::pc {

class Scratch {
 public:
  explicit Scratch(size_t bytes);
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  FarPtr ptr() const { return ptr_; }
  uint8_t* host() const;
  size_t size() const { return size_; }
  // Copies a string with its NUL into the area (it must fit).
  static FarPtr PutString(Scratch& s, const std::string& text);

 private:
  FarPtr ptr_;
  size_t size_;
  uint32_t saved_;
};

}  // namespace hub::pc

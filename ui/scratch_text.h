// A counted text (a length byte, then at most 255 characters) in the
// platform's transfer area, for the toolkit's and the driver's text
// arguments; it lives as long as the holder.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/machine/farptr.h"
#include "platform/machine/scratch.h"

namespace hub::ui {

class ScratchText {
 public:
  explicit ScratchText(std::string_view text) : area_(std::min<size_t>(text.size(), 255) + 1) {
    const size_t n = std::min<size_t>(text.size(), 255);
    area_.host()[0] = uint8_t(n);
    std::copy(text.begin(), text.begin() + long(n), area_.host() + 1);
  }
  hub::pc::FarPtr ptr() const { return area_.ptr(); }

 private:
  hub::pc::Scratch area_;
};

}  // namespace hub::ui

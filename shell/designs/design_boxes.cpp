#include "shell/designs/design_boxes.h"

#include <algorithm>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "ui/alert_boxes.h"

namespace hub::shell {

DesignBoxObserver DesignBoxHook = nullptr;

namespace {

// A counted text in the transfer area for the life of one box.
class Counted {
 public:
  explicit Counted(std::string_view text) : s_(std::min<size_t>(text.size(), 255) + 1) {
    const size_t n = s_.size() - 1;
    pc::Poke8(s_.ptr(), uint8_t(n));
    pc::CopyToReal(s_.ptr() + 1, text.data(), n);
  }
  pc::FarPtr ptr() const { return s_.ptr(); }

 private:
  pc::Scratch s_;
};

}  // namespace

void ShowDesignMessage(int16_t width, int16_t height, std::string_view line1, std::string_view line2) {
  if (DesignBoxHook) DesignBoxHook(line1, line2);
  Counted a(line1);
  Counted b(line2);
  const pc::FarPtr lines[3] = {a.ptr(), line2.empty() ? lib::kNilPtr : b.ptr(), lib::kNilPtr};
  ui::AlertBox(0, 0, width, height, lines, lib::kNilPtr, 1);
}

bool AskContinue(int16_t width, int16_t height, std::string_view line1, std::string_view line2, bool okLabel) {
  if (DesignBoxHook) DesignBoxHook(line1, line2);
  Counted a(line1);
  Counted b(line2);
  Counted go(okLabel ? "OK" : "Continue");
  Counted cancel("Cancel");
  return ui::AskChoice(0, 0, width, height, go.ptr(), cancel.ptr(), lib::kNilPtr, a.ptr(),
                       line2.empty() ? lib::kNilPtr : b.ptr(), lib::kNilPtr) == 0;
}

}  // namespace hub::shell

/*
 * Shows a message or a two-button question by copying its texts to scratch memory and handing
 * their far pointers to the alert boxes, once the observer has been told.
 */
#include "shell/designs/design_boxes.h"

#include <algorithm>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "ui/alert_boxes.h"
#include "ui/scratch_text.h"

namespace hub::shell {

DesignBoxObserver DesignBoxHook = nullptr;

void ShowDesignMessage(int16_t width, int16_t height, std::string_view line1, std::string_view line2) {
  if (DesignBoxHook) DesignBoxHook(line1, line2);
  ui::ScratchText a(line1);
  ui::ScratchText b(line2);
  // An empty second line goes as a nil pointer, not as an empty text.
  const pc::FarPtr lines[3] = {a.ptr(), line2.empty() ? lib::kNilPtr : b.ptr(), lib::kNilPtr};
  ui::AlertBox(0, 0, width, height, lines, lib::kNilPtr, 1);
}

// The first button passed is Continue or OK, so choice 0 becomes TRUE.
bool AskContinue(int16_t width, int16_t height, std::string_view line1, std::string_view line2, bool okLabel) {
  if (DesignBoxHook) DesignBoxHook(line1, line2);
  ui::ScratchText a(line1);
  ui::ScratchText b(line2);
  ui::ScratchText go(okLabel ? "OK" : "Continue");
  ui::ScratchText cancel("Cancel");
  return ui::AskChoice(0, 0, width, height, go.ptr(), cancel.ptr(), lib::kNilPtr, a.ptr(),
                       line2.empty() ? lib::kNilPtr : b.ptr(), lib::kNilPtr) == 0;
}

}  // namespace hub::shell

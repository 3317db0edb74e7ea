// UI object kind 10, the labelled value: a caption and a value text that
// never take the focus; the manager gives it only Draw and SetEnabled.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// LabelledValueObject: 23 bytes.
struct LabelledValueObject {
  static constexpr uint16_t caption = 11;  // far pointer, counted text or NIL
  static constexpr uint16_t x = 15;
  static constexpr uint16_t y = 17;
  static constexpr uint16_t value = 19;    // far pointer, counted text of the caller's or NIL
  static constexpr uint16_t kSize = 23;
};

// Module initialisation (once): the kind-10 procedures.
void InitLabelledValueClass();

FarPtr CreateLabelledValue(int16_t x, int16_t y, FarPtr caption, FarPtr value);
void DrawLabelledValue(FarPtr object, bool erase);
bool SetLabelledValueEnabled(FarPtr object, bool enable);

}  // namespace hub::ui

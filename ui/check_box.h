// UI object kind 6, the check box: a 14 x 14 box with a caption to its
// right that toggles a caller-owned Boolean and enables the dependents whose
// record state matches it.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// CheckBoxObject: 29 bytes.
struct CheckBoxObject {
  static constexpr uint16_t caption = 11;  // far pointer, counted text or NIL
  static constexpr uint16_t x = 15;
  static constexpr uint16_t y = 17;
  static constexpr uint16_t checked = 19;  // far pointer to the caller's byte Boolean
  static constexpr uint16_t dependents = 23;
  static constexpr uint16_t dependentCount = 27;
  static constexpr uint16_t kSize = 29;
};

// Module initialisation (once): the kind-6 procedures.
void InitCheckBoxClass();

FarPtr CreateCheckBox(int16_t x, int16_t y, FarPtr caption, FarPtr checked, FarPtr dependents,
                      uint16_t dependentCount);
void DrawCheckBox(FarPtr object, bool erase);
void ToggleCheckBox(FarPtr object);
bool SetCheckBoxEnabled(FarPtr object, bool enable);
void PlacePointerOnCheckBox(FarPtr object);

}  // namespace hub::ui

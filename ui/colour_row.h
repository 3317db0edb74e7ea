// UI object kind 8, the colour row (a choice kind): sixteen ring cells, one
// per colour number 0 to 15 in its own colour; the caller's colour byte is
// marked by a dot in its cell.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// ColourRowObject: 23 bytes.
struct ColourRowObject {
  static constexpr uint16_t caption = 11;
  static constexpr uint16_t x = 15;
  static constexpr uint16_t y = 17;
  static constexpr uint16_t colour = 19;  // far pointer to the caller's byte, 0-15
  static constexpr uint16_t kSize = 23;
};

// Module initialisation (once): the kind-8 procedures (no SetEnabled slot).
void InitColourRowClass();

FarPtr CreateColourRow(int16_t x, int16_t y, FarPtr caption, FarPtr colour);
void DrawColourRow(FarPtr object, bool erase);
void CycleColourRow(FarPtr object, uint16_t& choice);
void SelectColourAtPointer(FarPtr object, uint16_t& choice);
// Stores the enabled byte and draws nothing; TRUE when it changed.
bool SetColourRowEnabled(FarPtr object, bool enable);

}  // namespace hub::ui

// UI object kind 5, the push button: a label of one to four lines ("/"
// separates them) in one of two widths and two heights, a normal and a
// highlighted (pressed) look; activating it flashes it.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// ButtonObject: 16 bytes.
struct ButtonObject {
  static constexpr uint16_t label = 11;        // far pointer, counted text
  static constexpr uint16_t highlighted = 15;  // byte Boolean: the look last drawn
  static constexpr uint16_t kSize = 16;
};

// Module initialisation (once): the kind-5 procedures.
void InitButtonClass();

FarPtr CreateButton(int16_t x, int16_t y, FarPtr label);
void DrawButton(FarPtr object, bool erase);
void DrawButtonNormal(FarPtr object, bool erase);
void DrawButtonHighlighted(FarPtr object, bool erase);
bool SetButtonEnabled(FarPtr object, bool enable);
void PlacePointerOnButton(FarPtr object);
void ActivateButton(FarPtr object);
// The label's lines centred in the rectangle.
void DrawButtonCaption(FarPtr label, bool enabled, bool highlighted, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace hub::ui

// The UI colour variables and the small drawing routines every widget uses:
// text in the normal and the disabled look, frames, two-colour bevels and
// the text cursor of editable fields.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

extern uint8_t ColourCount;
extern uint8_t DialogDarkColour;
extern uint8_t DialogLightColour;
extern uint8_t DialogFaceColour;
extern uint8_t BoxFrameColour;
extern uint8_t TextColour;
extern uint8_t DisabledTextColour;

// Shared by every editable field: TRUE insert, FALSE overwrite.
extern bool InsertMode;

// Module initialisation (once): the default colours.
void InitUIColours();

// Counted texts (a length byte, then the characters) at (x, y).
void DrawNormalText(FarPtr text, int16_t x, int16_t y);
// The disabled look; on 4 colours or fewer also struck through.
void DrawDisabledText(FarPtr text, int16_t x, int16_t y);
// Top, right, bottom, left in the current colour.
void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawBevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t topLeftColour, uint8_t bottomRightColour);
// Inverts the cursor's cell; drawn twice it is gone.
void DrawTextCursor(int16_t x, int16_t y, int16_t column);

}  // namespace hub::ui

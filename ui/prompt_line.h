// The prompt line (the top 10 pixel rows of the screen): one-line messages,
// a line of text read and edited there, and the pick menu opened below it.
// The driver's drawing state is saved and restored around each operation.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

constexpr uint8_t kLineBufferChars = 125;   // characters an InputLine text may hold
constexpr uint16_t kLineBufferBytes = 127;  // length byte, 125 characters, one working position
constexpr uint8_t kEndMarker = 0x7F;        // DEL: the end of the text while it is edited

extern uint8_t PromptColour;

// Module initialisation (once).
void InitPromptLine();
// Shows a counted text on the prompt line.
void ShowPromptMessage(FarPtr text);
// Shows the prompt and, unless buffer is NIL, edits the counted text there.
// ESC leaves an empty text with ESC (1Bh) in its first position, ENTER on an
// empty text a CR (0Dh) there.
void InputLine(FarPtr prompt, FarPtr buffer);
// The number of the entry chosen (1 = first) or 0 for ESC; prompt may be NIL.
uint16_t PickFromList(FarPtr list, FarPtr prompt);
// Kept for callers; changes nothing on the screen.
void ClearPromptLine();
uint16_t UpperCaseKey(uint16_t key);

// The first position DrawInputText shows of a text of n characters (end
// marker included) with the cursor at `cursor` in `visible` cells.
uint16_t FirstShownPosition(uint16_t n, uint16_t cursor, int16_t visible);

}  // namespace hub::ui

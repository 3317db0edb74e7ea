// VIDSETUP's console: direct writes into the text-mode video memory at a
// current position with a current attribute, key reading with the cursor
// keys translated, and the text and number fields. DOS character output is
// used beside it for whole lines; since DOS moves the hardware cursor on its
// own, every console write sets its position first.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "vidsetup/field_editor.h"

namespace hub::vidsetup {

constexpr int kConsoleRows = 25;
constexpr uint8_t kAttrNormal = 0x07;
constexpr uint8_t kAttrReverse = 0x70;
constexpr char kCancelledText = '\x01';

// Module initialisation (once): the video buffer (B000h in BIOS mode 7, else
// B800h; DESQview's shadow buffer when it is present), 25 rows, the BIOS
// column count, position (0,0), attribute 07h, no hot keys.
void InitConsole();
int ConsoleColumns();

// Sets the BIOS video mode again, which clears the screen; position (0,0).
void ClearScreen();
void SetCursorAt(int row, int column);
void SetTextAttribute(uint8_t attribute);
// Each character through PutScreenChar, then the hardware cursor to the new position.
void WriteConsoleText(std::string_view text);
void PutScreenChar(char c);
uint8_t ReadConsoleKey();
void ConsoleBeep();

// Up to 32 pairs; further pairs are ignored. Results are not 0 (callers use
// negative ones, so that a negative field value is a command).
void AddHotKey(uint8_t key, int16_t value);
void ClearHotKeys();

// The prompt at (row, column), the field right after it. Answers the field's
// characters, or the text holding only kCancelledText after Esc.
std::string ReadTextField(int row, int column, std::string_view prompt, int maxLength, const std::string& value);
// The prompt at (row, column), then up to 5 digits. Enter on digits sets
// value to their number; Esc or Enter on an empty field leaves it; a hot key
// (while the field is empty or untouched) sets it to the hot key's result.
// The hot keys are cleared afterwards.
void ReadNumberField(int row, int column, std::string_view prompt, int32_t& value, bool showValue);

// A 16-bit value right-aligned in 5 characters, and its signed variant.
std::string NumberText(uint16_t value);
std::string SignedNumberText(int16_t value);

}  // namespace hub::vidsetup

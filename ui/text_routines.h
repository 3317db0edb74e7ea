// The three edits of counted texts (a length byte, then the characters;
// positions count from 0 for the first character) and decimal conversion of
// 16-bit and 32-bit numbers. The texts live in machine memory.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// Insert mode shifts the rest right; overwrite replaces (the length grows
// only at the end). The cursor moves right. The caller keeps the capacity.
void InsertCharAtCursor(FarPtr text, uint16_t& cursor, uint8_t ch);
// Backspace (cursor above 0) and Del (cursor before the end): the removed
// character is returned and the position past the new end becomes a blank.
void DeleteCharBeforeCursor(FarPtr text, uint16_t& cursor, uint8_t& removed);
void DeleteCharAtCursor(FarPtr text, uint16_t cursor, uint8_t& removed);

// Digits up to a blank or the end; FALSE for anything else, no digit, or a
// value past 65535. The value holds the digits accumulated in every case.
bool ParseCardinal(FarPtr text, uint16_t& value);
// Digits without leading zeros; blanks after them to the 6th (CardinalToText)
// or the 12th (LongIntToText) position.
bool CardinalToText(uint16_t value, FarPtr text);
bool LongIntToText(int32_t value, FarPtr text);

}  // namespace hub::ui

/*
 * Edits counted texts in place and writes numbers as such texts, one byte at a time in machine
 * memory. CharAt skips the length byte for all of them. The edits move the characters behind the
 * cursor and store the new length; the conversions build their digits in a std::string first and
 * hand them to PutDigits. No buffer size is checked, so CardinalToText needs 7 bytes and
 * LongIntToText 13.
 */
#include "ui/text_routines.h"

#include <string>

#include "platform/machine/memory.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using pc::Peek8;
using pc::Poke8;

// Byte offset of character position i.
FarPtr CharAt(FarPtr text, unsigned i) { return text + int(i + 1); }

// The length counts the digits alone: 7 padded to 6 stores length 1, the digit and five blanks.
void PutDigits(const std::string& digits, FarPtr text, unsigned blanksTo) {
  Poke8(text, uint8_t(digits.size()));
  for (unsigned i = 0; i < digits.size(); ++i) Poke8(CharAt(text, i), uint8_t(digits[i]));
  for (unsigned i = unsigned(digits.size()); i < blanksTo; ++i) Poke8(CharAt(text, i), ' ');
}

}  // namespace

void InsertCharAtCursor(FarPtr text, uint16_t& cursor, uint8_t ch) {
  const uint8_t length = Peek8(text);
  if (InsertMode) {
    // Goes from the end down, so that each character is copied before its place is overwritten.
    for (unsigned i = length; i > cursor; --i) Poke8(CharAt(text, i), Peek8(CharAt(text, i - 1)));
    Poke8(text, uint8_t(length + 1));
  } else if (cursor >= length) {
    Poke8(text, uint8_t(length + 1));
  }
  Poke8(CharAt(text, cursor), ch);
  ++cursor;
}

void DeleteCharBeforeCursor(FarPtr text, uint16_t& cursor, uint8_t& removed) {
  const uint8_t length = Peek8(text);
  // A cursor out of range leaves the text, the cursor and removed as they were.
  if (cursor == 0 || cursor > length) return;
  removed = Peek8(CharAt(text, cursor - 1u));
  for (unsigned i = cursor; i < length; ++i) Poke8(CharAt(text, i - 1), Peek8(CharAt(text, i)));
  --cursor;
  Poke8(text, uint8_t(length - 1));
  // length is still the old one, so this is the place the last character left.
  Poke8(CharAt(text, length - 1u), ' ');
}

void DeleteCharAtCursor(FarPtr text, uint16_t cursor, uint8_t& removed) {
  const uint8_t length = Peek8(text);
  if (cursor >= length) return;
  removed = Peek8(CharAt(text, cursor));
  for (unsigned i = cursor + 1u; i < length; ++i) Poke8(CharAt(text, i - 1), Peek8(CharAt(text, i)));
  Poke8(text, uint8_t(length - 1));
  Poke8(CharAt(text, length - 1u), ' ');
}

bool ParseCardinal(FarPtr text, uint16_t& value) {
  value = 0;
  bool digits = false;
  const uint8_t length = Peek8(text);
  for (unsigned i = 0; i < length; ++i) {
    const uint8_t c = Peek8(CharAt(text, i));
    if (c == ' ') return digits;
    if (c < '0' || c > '9') return false;
    const uint16_t d = uint16_t(c - '0');
    // Tested before multiplying, as value would wrap: 6553 takes a 5 to make 65535, but a 6 is
    // refused and value stays 6553.
    if (value > 6553 || (value == 6553 && d >= 6)) return false;
    value = uint16_t(value * 10 + d);
    digits = true;
  }
  return digits;
}

bool CardinalToText(uint16_t value, FarPtr text) {
  PutDigits(std::to_string(value), text, 6);
  return true;
}

bool LongIntToText(int32_t value, FarPtr text) {
  // The magnitude in 64 bits, so that the smallest value has its digits too.
  const int64_t wide = value;
  std::string digits = std::to_string(wide < 0 ? -wide : wide);
  if (wide < 0) digits.insert(digits.begin(), '-');
  PutDigits(digits, text, 12);
  return true;
}

}  // namespace hub::ui

/*
 * Applies one key at a time to a field's characters and edit position, and reports whether the
 * field stays open. Both editors test Esc and Enter first, then the characters they accept, and
 * leave Backspace and the cursor keys to a shared helper. A value starts out fresh: the first
 * accepted character replaces it, while an editing key keeps it for changing. The position stays
 * between 0 and the text's length.
 */
#include "vidsetup/field_editor.h"

#include <algorithm>
#include <cstdlib>

namespace hub::vidsetup {
namespace {

constexpr int kTextFieldLimit = 127;

// Backspace and the cursor keys, the same in both kinds of field; false for
// any other key.
bool EditKey(uint8_t key, std::string& text, int& pos) {
  switch (key) {
    case kKeyBackspace:
      // With nothing before the position no character goes, yet the key still counts as editing
      // and ends the fresh state.
      if (pos > 0) text.erase(size_t(--pos), 1);
      return true;
    case kKeyLeft:
      pos = std::max(0, pos - 1);
      return true;
    case kKeyRight:
      pos = std::min(int(text.size()), pos + 1);
      return true;
    case kKeyHome:
      pos = 0;
      return true;
    case kKeyEnd:
      pos = int(text.size());
      return true;
    default:
      return false;
  }
}

}  // namespace

TextFieldEditor::TextFieldEditor(std::string value, int maxLength)
    : max_(std::clamp(maxLength, 0, kTextFieldLimit)) {
  // text_ is declared before max_ and so initialised earlier; it is cut here, once max_ has its
  // value.
  text_ = value.substr(0, size_t(max_));
}

FieldEnd TextFieldEditor::Key(uint8_t key) {
  if (key == kKeyEsc) return FieldEnd::Cancelled;
  if (key == kKeyEnter) return FieldEnd::Done;
  if (key >= 0x20 && key <= 0x7E) {
    if (fresh_) {
      text_.clear();
      pos_ = 0;
      fresh_ = false;
    }
    // A full field drops the character and leaves the position where it is.
    if (int(text_.size()) < max_) text_.insert(size_t(pos_++), 1, char(key));
    return FieldEnd::Open;
  }
  if (EditKey(key, text_, pos_)) fresh_ = false;
  return FieldEnd::Open;
}

NumberFieldEditor::NumberFieldEditor(uint16_t value, bool showValue) {
  if (showValue) digits_ = std::to_string(value);
}

// An empty field gives 0 here, so HasNumber is needed to tell it from a typed 0.
uint16_t NumberFieldEditor::Number() const { return uint16_t(std::strtoul(digits_.c_str(), nullptr, 10)); }

FieldEnd NumberFieldEditor::Key(uint8_t key) {
  if (key == kKeyEsc) return FieldEnd::Cancelled;
  if (key == kKeyEnter) return FieldEnd::Done;
  if (key >= '0' && key <= '9') {
    if (fresh_) {
      digits_.clear();
      pos_ = 0;
      fresh_ = false;
    }
    if (int(digits_.size()) < kDigits) {
      // The digit is tried on a copy, because its place decides the number: 7000 with a 0 added
      // would be 70000, so the field keeps 7000.
      std::string next = digits_;
      next.insert(size_t(pos_), 1, char(key));
      if (std::strtoul(next.c_str(), nullptr, 10) <= 65535) {
        digits_ = next;
        ++pos_;
      }
    }
    return FieldEnd::Open;
  }
  if (EditKey(key, digits_, pos_)) fresh_ = false;
  return FieldEnd::Open;
}

}  // namespace hub::vidsetup

// The editing rules of the console's text and number fields, apart from the
// screen: each key changes the field's characters and edit position or ends
// the field. The console shows the field after every key.
#pragma once
#include <cstdint>
#include <string>

namespace hub::vidsetup {

// Key codes of ReadConsoleKey: characters as typed (a-z upper-cased, TAB a
// blank), the cursor keys as these control codes, every other extended key 0.
enum ConsoleKeyCode : uint8_t {
  kKeyBackspace = 8,
  kKeyHome = 11,
  kKeyEnd = 12,
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeyRight = 28,
  kKeyLeft = 29,
  kKeyUp = 30,
  kKeyDown = 31,
};

enum class FieldEnd { Open, Done, Cancelled };

// A text field of at most maxLength (cut to 127) characters.
class TextFieldEditor {
 public:
  TextFieldEditor(std::string value, int maxLength);
  FieldEnd Key(uint8_t key);
  const std::string& Text() const { return text_; }
  int Position() const { return pos_; }
  int MaxLength() const { return max_; }

 private:
  std::string text_;
  int max_;
  int pos_ = 0;
  bool fresh_ = true;  // the first printable character replaces the value
};

// The digits of a number field: up to 5, their number at most 65535.
class NumberFieldEditor {
 public:
  static constexpr int kDigits = 5;
  NumberFieldEditor(uint16_t value, bool showValue);
  FieldEnd Key(uint8_t key);
  // Hot keys end the field while it is empty or untouched.
  bool TakesHotKeys() const { return fresh_ || digits_.empty(); }
  const std::string& Digits() const { return digits_; }
  int Position() const { return pos_; }
  // The number typed, when Enter ended the field on some digits.
  bool HasNumber() const { return !digits_.empty(); }
  uint16_t Number() const;

 private:
  std::string digits_;
  int pos_ = 0;
  bool fresh_ = true;
};

}  // namespace hub::vidsetup

// The window's keyboard: SDL key presses and text input as PC key strokes.
//
// SDL reports a key that types a character twice, as a key press and then as
// text input. Printable keys without Ctrl or Alt come through their text (so
// the host's layout decides the character); every other key comes through its
// press, and the text SDL may send for that same press (Space, the keypad's
// characters, Alt with a letter) is dropped, so each key is typed once.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/input/pc_key_names.h"

namespace hub::pc::runner {

class WindowKeys {
 public:
  // A key press: SDL key code and modifier state (KMOD_*).
  std::vector<input::KeyStroke> KeyDown(int32_t sym, uint16_t mod);
  void KeyUp();
  // Text input (UTF-8); only the US layout's ASCII characters are typed.
  std::vector<input::KeyStroke> Text(std::string_view utf8);

 private:
  bool pressTyped_ = false;  // the last press gave a stroke: its text is not typed again
};

}  // namespace hub::pc::runner

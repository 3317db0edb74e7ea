// The Key command: a dialog listing the named commands with their keys, in
// which a key pressed on a command binds it there; Okay keeps the bindings.
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::typist {

void KeyBindingDialog();

// The name the dialog shows for a key byte; empty when the byte has none.
std::string_view KeyName(uint8_t keyByte);

}  // namespace hub::typist

// Keys by name and by character, as the PC keyboard (101 keys, US layout)
// and its BIOS turn them into key words: scan code in the high byte,
// character in the low byte (00h for extended keys, E0h for the grey keys
// of the enhanced keyboard).
//
// Names: an optional run of the prefixes "Shift-", "Ctrl-" and "Alt-" (any
// case) before a key. Keys: a single character (alone it is typed as that
// character, so "A" is Shift-a; with a prefix it names its key, so "Ctrl-a"
// and "Ctrl-A" are the same), "Enter" ("Return"), "Esc" ("Escape"),
// "Backspace", "Tab", "Space", "F1"-"F12", the grey keys "Ins" ("Insert"),
// "Del" ("Delete"), "Home", "End", "PgUp" ("PageUp"), "PgDn" ("PageDown"),
// "Up", "Down", "Left", "Right", the keypad with Num Lock off "Keypad0"-
// "Keypad9", "Keypad.", "Keypad*", "Keypad/", "Keypad-", "Keypad+",
// "KeypadEnter", and the actions "Ctrl-Break" and "PrtSc" ("PrintScreen").
// Multi-letter names are case-insensitive. With several prefixes the BIOS
// rule holds: Alt before Ctrl before Shift.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace hub::pc::input {

enum class KeyAction : uint8_t { Key = 0, Break = 1, PrintScreen = 2 };

// Shift flags as the BIOS keeps them at 0040:0017h.
enum : uint8_t { kShiftRight = 0x01, kShiftLeft = 0x02, kShiftCtrl = 0x04, kShiftAlt = 0x08 };

struct KeyStroke {
  KeyAction action = KeyAction::Key;
  uint16_t word = 0;  // the key word as INT 16h 10h returns it
  uint8_t shift = 0;  // shift flags while the key goes down
};

// nullopt for an unknown name or a combination the keyboard does not produce.
std::optional<KeyStroke> KeyFromName(std::string_view name);
// The key that types character c: printable ASCII by the US layout, CR and LF
// as Enter, the control characters as their Ctrl keys, 80h-FFh as the BIOS
// delivers a character entered with Alt and the keypad (scan code 0).
std::optional<KeyStroke> KeyFromChar(uint8_t c);

// The key word as the 84-key functions (INT 16h 00h/01h) deliver it: grey
// keys in their keypad form; nullopt for the keys those functions discard.
std::optional<uint16_t> CompatibleKeyWord(uint16_t word);
// The key word as DOS reads it: the grey keys' E0h becomes 00h.
uint16_t DosKeyWord(uint16_t word);

}  // namespace hub::pc::input

#include "platform/input/pc_key_names.h"

#include <cctype>
#include <utility>

namespace hub::pc::input {
namespace {

// One key and its words alone, with Shift, with Ctrl and with Alt (0: the
// combination gives nothing).
struct KeyRow {
  const char* name;
  uint16_t normal, shift, ctrl, alt;
};

constexpr KeyRow kKeys[] = {
    {"Esc", 0x011B, 0x011B, 0x011B, 0x0100},
    {"1", 0x0231, 0x0221, 0, 0x7800},
    {"2", 0x0332, 0x0340, 0x0300, 0x7900},
    {"3", 0x0433, 0x0423, 0, 0x7A00},
    {"4", 0x0534, 0x0524, 0, 0x7B00},
    {"5", 0x0635, 0x0625, 0, 0x7C00},
    {"6", 0x0736, 0x075E, 0x071E, 0x7D00},
    {"7", 0x0837, 0x0826, 0, 0x7E00},
    {"8", 0x0938, 0x092A, 0, 0x7F00},
    {"9", 0x0A39, 0x0A28, 0, 0x8000},
    {"0", 0x0B30, 0x0B29, 0, 0x8100},
    {"-", 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {"=", 0x0D3D, 0x0D2B, 0, 0x8300},
    {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"[", 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {"]", 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {";", 0x273B, 0x273A, 0, 0x2700},
    {"'", 0x2827, 0x2822, 0, 0x2800},
    {"`", 0x2960, 0x297E, 0, 0x2900},
    {"\\", 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {",", 0x332C, 0x333C, 0, 0x3300},
    {".", 0x342E, 0x343E, 0, 0x3400},
    {"/", 0x352F, 0x353F, 0, 0x3500},
    {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The grey keys of the enhanced keyboard.
    {"Ins", 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {"Del", 0x53E0, 0x53E0, 0x93E0, 0xA300},
    {"Home", 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {"End", 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {"PgUp", 0x49E0, 0x49E0, 0x84E0, 0x9900},
    {"PgDn", 0x51E0, 0x51E0, 0x76E0, 0xA100},
    {"Up", 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {"Down", 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {"Left", 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {"Right", 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    // The keypad with Num Lock off (Shift gives the digits; Alt with a digit
    // enters a character code and is no key of its own).
    {"Keypad7", 0x4700, 0x4737, 0x7700, 0},
    {"Keypad8", 0x4800, 0x4838, 0x8D00, 0},
    {"Keypad9", 0x4900, 0x4939, 0x8400, 0},
    {"Keypad4", 0x4B00, 0x4B34, 0x7300, 0},
    {"Keypad5", 0x4C00, 0x4C35, 0x8F00, 0},
    {"Keypad6", 0x4D00, 0x4D36, 0x7400, 0},
    {"Keypad1", 0x4F00, 0x4F31, 0x7500, 0},
    {"Keypad2", 0x5000, 0x5032, 0x9100, 0},
    {"Keypad3", 0x5100, 0x5133, 0x7600, 0},
    {"Keypad0", 0x5200, 0x5230, 0x9200, 0},
    {"Keypad.", 0x5300, 0x532E, 0x9300, 0},
    {"Keypad*", 0x372A, 0x372A, 0x9600, 0x3700},
    {"Keypad-", 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {"Keypad+", 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {"Keypad/", 0xE02F, 0xE02F, 0x9500, 0xA400},
    {"KeypadEnter", 0xE00D, 0xE00D, 0xE00A, 0xA600},
};

struct Alias {
  const char* alias;
  const char* name;
};
constexpr Alias kAliases[] = {
    {"Escape", "Esc"}, {"Return", "Enter"}, {"Insert", "Ins"},   {"Delete", "Del"},
    {"PageUp", "PgUp"}, {"PageDown", "PgDn"}, {"PrintScreen", "PrtSc"},
};

// Scan codes of the letter keys A to Z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Alt and Ctrl combinations with a scan code below 85h that only the
// enhanced keyboard produces; the 84-key functions discard them.
bool EnhancedOnlyScan(uint8_t scan) {
  switch (scan) {
    case 0x01: case 0x0E: case 0x1A: case 0x1B: case 0x1C: case 0x27: case 0x28: case 0x29:
    case 0x33: case 0x34: case 0x35: case 0x37: case 0x4A: case 0x4C: case 0x4E:
      return true;
    default:
      return false;
  }
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

KeyRow LetterRow(char c) {
  int i = std::tolower(static_cast<unsigned char>(c)) - 'a';
  uint16_t scan = uint16_t(kLetterScan[i] << 8);
  return KeyRow{nullptr, uint16_t(scan | ('a' + i)), uint16_t(scan | ('A' + i)), uint16_t(scan | (i + 1)), scan};
}

// The row of a key name (aliases resolved, case-insensitive).
std::optional<KeyRow> FindRow(std::string_view name) {
  for (const Alias& a : kAliases) {
    if (SameName(name, a.alias)) name = a.name;
  }
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) return LetterRow(name[0]);
  for (const KeyRow& row : kKeys) {
    if (SameName(name, row.name)) return row;
  }
  return std::nullopt;
}

bool OnKeypad(const KeyRow& row) { return std::string_view(row.name).starts_with("Keypad"); }

// The main-keyboard row whose unshifted or shifted character is c (printable ASCII).
std::optional<KeyRow> RowOfChar(uint8_t c, bool* shifted) {
  if (std::isalpha(c)) {
    *shifted = std::isupper(c);
    return LetterRow(char(c));
  }
  for (const KeyRow& row : kKeys) {
    if (uint8_t(row.normal) == c && !OnKeypad(row)) {
      *shifted = false;
      return row;
    }
  }
  for (const KeyRow& row : kKeys) {
    if (uint8_t(row.shift) == c && !OnKeypad(row)) {
      *shifted = true;
      return row;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> KeyFromChar(uint8_t c) {
  switch (c) {
    case 0x0D: case 0x0A: return KeyStroke{KeyAction::Key, 0x1C0D, 0};
    case 0x09: return KeyStroke{KeyAction::Key, 0x0F09, 0};
    case 0x08: return KeyStroke{KeyAction::Key, 0x0E08, 0};
    case 0x1B: return KeyStroke{KeyAction::Key, 0x011B, 0};
    case 0x00: return KeyStroke{KeyAction::Key, 0x0300, kShiftCtrl};
    case 0x1C: return KeyStroke{KeyAction::Key, 0x2B1C, kShiftCtrl};
    case 0x1D: return KeyStroke{KeyAction::Key, 0x1B1D, kShiftCtrl};
    case 0x1E: return KeyStroke{KeyAction::Key, 0x071E, kShiftCtrl};
    case 0x1F: return KeyStroke{KeyAction::Key, 0x0C1F, kShiftCtrl};
    case 0x7F: return KeyStroke{KeyAction::Key, 0x0E7F, kShiftCtrl};
    case ' ': return KeyStroke{KeyAction::Key, 0x3920, 0};
    default: break;
  }
  if (c >= 0x01 && c <= 0x1A) return KeyStroke{KeyAction::Key, LetterRow(char('a' + c - 1)).ctrl, kShiftCtrl};
  if (c >= 0x80) return KeyStroke{KeyAction::Key, c, 0};
  bool shifted = false;
  std::optional<KeyRow> row = RowOfChar(c, &shifted);
  if (!row) return std::nullopt;
  return KeyStroke{KeyAction::Key, shifted ? row->shift : row->normal, uint8_t(shifted ? kShiftLeft : 0)};
}

std::optional<KeyStroke> KeyFromName(std::string_view name) {
  uint8_t mods = 0;
  for (;;) {
    bool stripped = false;
    for (auto [prefix, flag] : {std::pair<std::string_view, uint8_t>{"Shift-", kShiftLeft},
                                {"Ctrl-", kShiftCtrl},
                                {"Alt-", kShiftAlt}}) {
      if (name.size() > prefix.size() && SameName(name.substr(0, prefix.size()), prefix)) {
        mods |= flag;
        name.remove_prefix(prefix.size());
        stripped = true;
      }
    }
    if (!stripped) break;
  }
  if (name.empty()) return std::nullopt;
  if (SameName(name, "Break")) {
    if (mods != kShiftCtrl) return std::nullopt;
    return KeyStroke{KeyAction::Break, 0, mods};
  }
  if (SameName(name, "PrtSc") || SameName(name, "PrintScreen")) {
    if (mods & kShiftAlt) return std::nullopt;
    if (mods & kShiftCtrl) return KeyStroke{KeyAction::Key, 0x7200, mods};
    return KeyStroke{KeyAction::PrintScreen, 0, mods};
  }
  if (name.size() == 1 && mods == 0) return KeyFromChar(uint8_t(name[0]));

  std::optional<KeyRow> row = FindRow(name);
  if (!row && name.size() == 1) {
    bool shifted = false;
    row = RowOfChar(uint8_t(name[0]), &shifted);
    if (shifted) mods |= kShiftLeft;
  }
  if (!row) return std::nullopt;
  uint16_t word = (mods & kShiftAlt) ? row->alt : (mods & kShiftCtrl) ? row->ctrl : (mods & kShiftLeft) ? row->shift
                                                                                                          : row->normal;
  if (word == 0) return std::nullopt;
  return KeyStroke{KeyAction::Key, word, mods};
}

std::optional<uint16_t> CompatibleKeyWord(uint16_t word) {
  uint8_t scan = uint8_t(word >> 8), ch = uint8_t(word);
  // Grey Enter and grey slash carry E0h as their scan code.
  if (scan == 0xE0) return uint16_t(((ch == 0x2F ? 0x35 : 0x1C) << 8) | ch);
  if (scan == 0) return word;  // a character entered on the keypad
  if (ch == 0xE0) ch = 0;
  if (ch == 0 && (scan >= 0x85 || EnhancedOnlyScan(scan))) return std::nullopt;
  return uint16_t((scan << 8) | ch);
}

uint16_t DosKeyWord(uint16_t word) {
  if ((word & 0xFF) == 0xE0 && (word >> 8) != 0) return uint16_t(word & 0xFF00);
  return word;
}

}  // namespace hub::pc::input

// Key codes and key names: the 175-entry name table with its 64 hash chains,
// and the translation of what DOS delivers (a character, or 00h and a scan
// code) into a KeyCode.
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::ui {

// 0-255 characters, 256 an extended key without a name, 257-430 named keys.
using KeyCode = uint16_t;
constexpr KeyCode kNoKey = 0xFFFF;  // inside the input module only

// The named keys the toolkit acts on.
enum : KeyCode {
  kKeyCtrlC = 3,
  kKeyRubout = 8,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyUnnamed = 256,
  kKeyTab = 265,       // ^I
  kKeyF1 = 288,
  kKeyBacktab = 416,
  kKeyIns = 417,
  kKeyMiddleButton = 418,  // MMB
  kKeyPgDn = 419,
  kKeyPgUp = 420,
  kKeyCenter = 421,
  kKeyMacroEnd = 422,
  kKeyMacroBreak = 423,
  kKeyHome = 424,
  kKeyEnd = 425,
  kKeyDel = 426,
  kKeyDown = 427,
  kKeyLeft = 428,
  kKeyRight = 429,
  kKeyUp = 430,
};

constexpr uint16_t kKeyNameEntries = 175;  // entry 0 is the empty name
constexpr uint16_t kKeyNameChains = 64;

// Module initialisation (once): the hash chains.
void InitKeyNames();

// The key code of table entry k (1-31 control characters, 32-174 codes 288-430).
KeyCode KeyCodeOfEntry(uint16_t entry);
// The table entry of a key code; 0 when the code has no name.
uint16_t EntryOfKeyCode(KeyCode code);

struct KeyNameRecord {
  uint16_t entry = 0;     // out: the entry found, 0 when none
  std::string_view name;  // in: the name, as written (compared exactly)
};
// Looks the name up through its hash chain; the entry is 0 when not found.
bool FindKeyName(KeyNameRecord& record);
// The name of entry k; the empty name for 0 and entries past the table.
std::string_view KeyNameOfIndex(uint16_t entry);

// What DOS function 06h delivered: a character, or 00h followed by the scan
// code. Character 255 cannot be told from "no character" and gives kNoKey.
KeyCode KeyCodeOfCharacter(uint8_t ch);
KeyCode KeyCodeOfScan(uint8_t scan);

// The chain order: entries longer, or as long and greater by character codes
// from the first character on, come first. Negative when a comes first.
int CompareKeyNames(std::string_view a, std::string_view b);
uint16_t KeyNameHash(std::string_view name);

}  // namespace hub::ui

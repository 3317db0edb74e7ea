// Hot keys: the table of the current screen's assigned keys (rebuilt at every
// main-screen draw), its lookup, and the two INTERNAL commands "HotKey"
// (assign or clear the key of a button) and "ShowHotKeys" (list them).
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"
#include "shell/screens/hub_data_file.h"

namespace hub::shell {

constexpr unsigned kHotKeyEntries = 50;

struct HotKeyEntry {
  uint16_t key;
  hub::pc::FarPtr button;
};

void ClearHotKeyTable();
// Appends (key, button); an entry past the table's 50 is dropped.
void AddHotKey(uint16_t key, hub::pc::FarPtr button);
unsigned HotKeyCount();
const HotKeyEntry& HotKeyAt(unsigned index);  // from 0
// The button of the first entry whose key is key; NIL when none.
hub::pc::FarPtr FindHotKey(uint16_t key);

// "HotKey" for button: reads the key to assign (ESC keeps, DEL clears) and
// marks the local configuration changed. Result 0.
uint8_t AssignHotKey(hub::pc::FarPtr button);
// "ShowHotKeys": the hot keys of the current screen in a box until OK.
uint8_t ShowHotKeys();
// The INTERNAL entries "HotKey" (for the button the action belongs to) and
// "ShowHotKeys" (then the main area redrawn).
uint8_t HotKeyCommand(const HubDataImage& image, FarPtr button);
uint8_t ShowHotKeysCommand(const HubDataImage& image, FarPtr button);
// The text listed for a key: the character for 32 to 256, else its name.
void HotKeyText(uint16_t key, char* out, unsigned size);

}  // namespace hub::shell

#include "shell/screens/hot_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/scratch.h"
#include "shell/screens/main_screen.h"
#include "ui/driver_slots.h"
#include "ui/key_names.h"
#include "ui/keyboard.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using pc::FarPtr;

struct Table {
  HotKeyEntry entries[kHotKeyEntries] = {};
  unsigned count = 0;
};
Table gTable;

}  // namespace

void ClearHotKeyTable() { gTable.count = 0; }

void AddHotKey(uint16_t key, FarPtr button) {
  if (gTable.count >= kHotKeyEntries) return;
  gTable.entries[gTable.count++] = {key, button};
}

unsigned HotKeyCount() { return gTable.count; }
const HotKeyEntry& HotKeyAt(unsigned index) { return gTable.entries[index]; }

FarPtr FindHotKey(uint16_t key) {
  for (unsigned i = 0; i < gTable.count; ++i) {
    if (gTable.entries[i].key == key) return gTable.entries[i].button;
  }
  return lib::kNilPtr;
}

void HotKeyText(uint16_t key, char* out, unsigned size) {
  std::string text;
  if (key >= 32 && key <= 256) {
    text = std::string(1, char(key));
  } else {
    // The key-name table: codes below 32 by their code, the others by code - 256
    // (an entry past the table names nothing).
    text = std::string(ui::KeyNameOfIndex(key < 32 ? key : uint16_t(key - 256)));
  }
  std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace hub::shell

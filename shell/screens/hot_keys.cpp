/*
 * Keeps a fixed table of keys and their buttons, lets the user give a button a key, and lists the
 * current screen's keys in a dialog. Lookups search the table, while the dialog walks the category
 * and button records instead, so a button's hotKey field is the lasting copy of its assignment.
 * Assigning a key writes that field and then appends to the table, which makes the key findable
 * before the table is next rebuilt.
 */
#include "shell/screens/hot_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/scratch.h"
#include "ui/scratch_text.h"
#include "shell/screens/local_configuration.h"
#include "shell/screens/main_screen.h"
#include "shell/screens/shell_boxes.h"
#include "ui/button.h"
#include "ui/object_manager.h"
#include "ui/driver_slots.h"
#include "ui/key_names.h"
#include "ui/keyboard.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using pc::FarPtr;

struct Table {
  HotKeyEntry entries[kHotKeyEntries] = {};
  // Only the first count entries are valid: clearing resets this number alone and leaves the old
  // entries in place.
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
// index must be below HotKeyCount(); it is not checked here.
const HotKeyEntry& HotKeyAt(unsigned index) { return gTable.entries[index]; }

FarPtr FindHotKey(uint16_t key) {
  for (unsigned i = 0; i < gTable.count; ++i) {
    if (gTable.entries[i].key == key) return gTable.entries[i].button;
  }
  return lib::kNilPtr;
}

void HotKeyText(uint16_t key, char* out, unsigned size) {
  std::string text;
  // 256 passes this test but becomes a zero character, so the text printed below is empty. Key 288
  // goes the other way and is looked up at index 288 - 256 = 32.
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

namespace hub::shell {
namespace {

constexpr char kAssignPrompt[] = "Press the key/key-combination assignment for this button (ESC to cancel)";
constexpr unsigned kListedLabel = 20;
constexpr int kLastListLine = 15;  // the lines above the OK button

bool IgnoredWhileAssigning(uint16_t key) {
  // The range test covers the four arrow keys, so it depends on their codes lying between kKeyDown
  // and kKeyUp.
  return key == ui::kKeyHome || key == ui::kKeyEnd || (key >= ui::kKeyDown && key <= ui::kKeyUp) ||
         key == ui::kKeyEnter || key == ui::kKeySpace;
}

void ErasePromptLine() { ui::slots::ClearRectangle(0, 0, 600, 9); }

void DrawAt(std::string_view text, int x, int y) {
  // The scratch copy has to live until the draw call returns, because the call gets only a pointer
  // to it.
  const ui::ScratchText t(text);
  ui::slots::DrawCountedText(t.ptr(), x, y);
}

// The listed entries of the current screen: key and label, in category and
// button order.
void DrawHotKeyList(bool erase) {
  DrawDesignManagerFrame(erase);
  const ShellArea& box = DialogArea();
  ui::slots::SetColor(ui::TextColour);
  DrawAt("Hot key assignments", box.x1 + 180, box.y1 + 18);
  const int half = (box.x2 - box.x1) / 2;
  int n = 0;
  const FarPtr screen = CurrentScreen();
  if (!lib::IsNil(screen)) {
    for (FarPtr c = lib::ScreenRecordAt(screen).firstCategory; !lib::IsNil(c); c = lib::CategoryRecordAt(c).next) {
      for (FarPtr b = lib::CategoryRecordAt(c).firstButton; !lib::IsNil(b); b = lib::ButtonRecordAt(b).next) {
        const lib::ButtonRecord& r = lib::ButtonRecordAt(b);
        if (!r.hotKey) continue;
        const int line = n / 2;
        if (line > kLastListLine) return;  // only what the box holds
        const int dx = (n % 2) * half, y = box.y1 + 54 + 10 * line;
        char key[24];
        HotKeyText(r.hotKey, key, sizeof key);
        DrawAt(key, box.x1 + 10 + dx, y);
        DrawAt(MachineText(r.label, kListedLabel), box.x1 + 88 + dx, y);
        ++n;
      }
    }
  }
  if (n == 0) DrawAt("No hot key assignments are in effect for this screen", box.x1 + 10, box.y1 + 54);
}

}  // namespace

uint8_t AssignHotKey(FarPtr button) {
  // The prompt uses the top rows of the screen, above the usual origin of (0, 10), which is put
  // back before returning.
  ui::slots::SetOrigin(0, 0);
  ErasePromptLine();
  ui::slots::SetColor(ui::TextColour);
  DrawAt(kAssignPrompt, 0, 8);
  uint16_t key = 0;
  do {
    key = ui::GetKey();
  } while (IgnoredWhileAssigning(key));
  lib::ButtonRecord& b = lib::ButtonRecordAt(button);
  if (key == ui::kKeyDel) {
    b.hotKey = 0;
  } else if (key != ui::kKeyEscape) {
    b.hotKey = key;
    AddHotKey(key, button);
  }
  ErasePromptLine();
  ui::slots::SetOrigin(0, 10);
  // Set on every path, ESC included.
  SetLocalConfigurationsChanged(true);
  return 0;
}

uint8_t ShowHotKeys() {
  SetFramedBox(DialogArea());
  ui::OpenDialogScope(DrawHotKeyList);
  ui::PointerOff();
  DrawHotKeyList(true);
  const ShellArea& box = DialogArea();
  const ui::ScratchText okLabel("OK");
  const FarPtr ok = ui::CreateButton(int16_t(box.x1 + 25), int16_t(box.y1 + 211), okLabel.ptr());
  ui::DrawUIObject(ok);
  ui::PlacePointerOnObject(ok);
  ui::PointerOn();
  while (ui::DialogKeyLoop() != ok) {
  }
  ui::CloseDialogScope();
  return 0;
}

// The INTERNAL table's entries.
uint8_t HotKeyCommand(const HubDataImage&, FarPtr button) {
  // Without a button there is nothing to assign to, so no key is read.
  if (lib::IsNil(button)) return 0;
  return AssignHotKey(button);
}

uint8_t ShowHotKeysCommand(const HubDataImage&, FarPtr) {
  ShowHotKeys();
  // The main screen drawn again over an erased screen: drawn without erasing,
  // the closed box would stay, and faces drawn over faces change colour.
  ui::RedrawAllObjects(true);
  return 0;
}

}  // namespace hub::shell

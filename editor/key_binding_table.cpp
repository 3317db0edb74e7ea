#include "editor/key_binding_table.h"

namespace hub::typist {
namespace {

// Key bytes: control codes as themselves, extended keys as scan code + 20h.
constexpr uint8_t kDefaultKeys[kCommandSlots] = {
    0x67, 0x6F, 0x69, 0x71, 0xA4, 0x96, 0x73, 0x60,  // Home End PgUp PgDn ^PgUp ^PgDn Del F6
    0x74, 0x5C, 0x5B, 0x77, 0x5E, 0x75, 0x62, 0x5D,  // S-F1 F2 F1 S-F4 F4 S-F2 F8 F3
    0x5F, 0x61, 0x7C, 0x7D, 0x78, 0x7A, 0x13, 0x04,  // F5 F7 S-F9 S-F10 S-F5 S-F7 ^S ^D
    0x05, 0x18, 0x01, 0x06, 0x16, 0x0D, 0x0E, 0x14,  // ^E ^X ^A ^F ^V Enter ^N ^T
    0x15, 0x0C, 0x0B, 0x11, 0x19, 0x08, 0x07, 0x12,  // ^U ^L ^K ^Q ^Y ^H ^G ^R
    0x03, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00,        // ^C ^O, slots 42 to 46 free
};

KeyBindingTable gWorking = DefaultKeyBindingTable();

}  // namespace

KeyBindingTable DefaultKeyBindingTable() {
  KeyBindingTable t{};
  for (int i = 0; i < kCommandSlots; ++i) t.keys[i] = kDefaultKeys[i];
  t.reserved = 0;
  t.options = EditorOptions{kForward, kScopeToEnd, 1, 1, 0, 1, {0, 0}};
  return t;
}

KeyBindingTable& WorkingKeyTable() { return gWorking; }
EditorOptions& Options() { return gWorking.options; }

}  // namespace hub::typist

#include "editor/key_binding_table.h"

#include <gtest/gtest.h>

namespace hub::typist {
namespace {

TEST(KeyBindingTable, DefaultsAsStoredInTheKeyFile) {
  const KeyBindingTable t = DefaultKeyBindingTable();
  const auto* bytes = reinterpret_cast<const uint8_t*>(&t);
  // A few slots across the table, each by its key byte.
  struct Slot {
    int slot;
    uint8_t key;
  } slots[] = {{kCmdBeginningOfLine, 0x67}, {kCmdBottomOfFile, 0x96}, {kCmdSearchString, 0x74},
               {kCmdFindError, 0x62},       {kCmdShiftLineRight, 0x7D}, {kCmdInsertAtCursor, 0x0D},
               {kCmdRepeatSearch, 0x0C},    {kCmdBlockPrefix, 0x0B},    {kCmdNone37, 0x08},
               {kCmdOptionsPrefix, 0x0F},   {42, 0},                    {46, 0}};
  for (const Slot& s : slots) EXPECT_EQ(bytes[s.slot], s.key) << "slot " << s.slot;
  // Bytes 47 to 55: reserved, then Forward, To end, prompt, ignore case, not
  // whole words, Cancel, two spares.
  const uint8_t tail[] = {0, 0, 0, 1, 1, 0, 1, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bytes[47 + i], tail[i]) << "byte " << 47 + i;
}

}  // namespace
}  // namespace hub::typist

// The editor's key bindings and search options: the 56-byte record kept as
// the key file, its built-in defaults and the working copy of the program.
#pragma once
#include <cstddef>
#include <cstdint>

namespace hub::typist {

constexpr int kCommandSlots = 47;

// Slot numbers of the commands (the slot a key byte is looked for in).
enum EditorCommand : uint8_t {
  kCmdBeginningOfLine = 0,
  kCmdEndOfLine = 1,
  kCmdPageUp = 2,
  kCmdPageDown = 3,
  kCmdTopOfFile = 4,
  kCmdBottomOfFile = 5,
  kCmdDeleteCharacter = 6,
  kCmdDeleteLine = 7,
  kCmdSearchString = 8,
  kCmdSearchForward = 9,
  kCmdSearchBackward = 10,
  kCmdReplaceString = 11,
  kCmdReplaceNext = 12,
  kCmdFindLine = 13,
  kCmdFindError = 14,
  kCmdMarkText = 15,
  kCmdCutText = 16,
  kCmdPasteText = 17,
  kCmdShiftLineLeft = 18,
  kCmdShiftLineRight = 19,
  kCmdShiftPrevLine = 20,
  kCmdShiftNextLine = 21,
  kCmdPrevChar = 22,
  kCmdNextChar = 23,
  kCmdPrevLine = 24,
  kCmdNextLine = 25,
  kCmdPrevWord = 26,
  kCmdNextWord = 27,
  kCmdToggleOverwrite = 28,
  kCmdInsertAtCursor = 29,
  kCmdInsertAbove = 30,
  kCmdDeleteWord = 31,
  kCmdMakeUpperCase = 32,
  kCmdRepeatSearch = 33,
  kCmdBlockPrefix = 34,
  kCmdQuickPrefix = 35,
  kCmdDeleteLine2 = 36,
  kCmdNone37 = 37,
  kCmdDeleteCharacter2 = 38,
  kCmdPageUp2 = 39,
  kCmdPageDown2 = 40,
  kCmdOptionsPrefix = 41,
};

// Option values (bytes 48 to 55 of the record).
enum SearchDirection : uint8_t { kForward = 0, kBackward = 1 };
enum ReplaceScope : uint8_t { kScopeToEnd = 0, kScopeGlobal = 1, kScopeBlock = 2 };

#pragma pack(push, 1)
struct EditorOptions {
  uint8_t direction;     // SearchDirection
  uint8_t scope;         // ReplaceScope
  uint8_t prompt;        // 1: ask before each replacement
  uint8_t ignoreCase;    // 1: ASCII letters compared case-folded
  uint8_t wholeWords;    // 1: a match must stand between separators
  uint8_t dialogLastRow; // 0 Okay, 1 Cancel
  uint8_t spare[2];
};

struct KeyBindingTable {
  uint8_t keys[kCommandSlots];  // key byte of each slot, 0 for none
  uint8_t reserved;
  EditorOptions options;
};
#pragma pack(pop)

static_assert(sizeof(EditorOptions) == 8);
static_assert(sizeof(KeyBindingTable) == 56);
static_assert(offsetof(KeyBindingTable, reserved) == 47);
static_assert(offsetof(KeyBindingTable, options) == 48);

// The built-in bindings and options.
KeyBindingTable DefaultKeyBindingTable();

// The working table of the program: the defaults until something replaces
// them; the dialogs and the commands read and change it in place.
KeyBindingTable& WorkingKeyTable();
EditorOptions& Options();

}  // namespace hub::typist

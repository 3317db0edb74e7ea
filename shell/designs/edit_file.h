// Edit File, the shell's file chooser for the text editor (the entries that
// match the wildcards in the current directory, subdirectories walked into,
// the editor run on the chosen file through the launcher), and the pick-list
// dialog that the design and file commands choose their names with.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::shell {

using hub::pc::FarPtr;

// Module initialisation (once): the wildcard slots "*.*", "*.*" and "*.TOL".
void InitEditFile();

// The wildcard slots: 0 File_Window and Edit_File, 1 the design manager,
// 2 Tool_File.
constexpr int kWildcardSlots = 3;
std::string WildcardSlot(int slot);
void SetWildcardSlot(int slot, std::string_view wildcard);

// The dialog; startName preselects the line of that name (empty: none).
// Ends in the design directory; result 2.
uint8_t EditFile(std::string_view startName, int wildcardSlot);

// Runs the configured editor on the file: 2 when it ended with code 0, 1
// when not (or the command does not fit), 0 when no editor is configured.
uint8_t LaunchEditor(std::string_view fileName);

// The entries the wildcard matches in the current directory: names of
// patterns separated by commas, each listed once, sorted, hidden files left
// out, at most 1600.
struct EditFileEntry {
  std::string name;
  bool directory = false;
};
void BuildEditFileList(std::string_view wildcard);
uint16_t EditFileCount();
EditFileEntry EditFileAt(uint16_t index);  // 1-based
void FreeEditFileList();

// The pick-list dialog over a list of counted-text items (the design or the
// file list with its lines cut by the caller).
struct PickList {
  std::string_view title;
  std::string_view listCaption;
  FarPtr items;     // element k - 1 points at item k
  FarPtr count;     // the 16-bit count
  uint16_t itemsHigh = 0;
  uint16_t selection = 0;  // in-out
  uint16_t scrollTop = 1, scrollBottom = 10;  // in-out
  std::string_view field1Caption, field2Caption;
  std::string* field1 = nullptr;  // in-out; none when null
  std::string* field2 = nullptr;
  uint8_t field1Width = 8, field2Width = 8;
  std::string_view checkCaption;  // none when empty
  bool* checked = nullptr;
  bool confirmDelete = false;
};
// TRUE for OK (and a deletion confirmed); field 1 comes back cut at its first blank.
bool PickListDialog(PickList& pick);

// The pick-list rectangle: 440 x 228 centred, or (99, 60)-(540, 289) on a
// screen smaller than 640 x 350.
struct PickRect {
  int16_t x1, y1, x2, y2;
};
PickRect PickListRect();

}  // namespace hub::shell

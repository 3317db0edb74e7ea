/*
 * Runs a modal dialog in which keys are assigned to the editor's commands. KeyBindingDialog copies
 * the working bindings into a local Dialog, draws them, then handles input until Enter, Escape or
 * the mouse on the button row ends the loop. Arrows and the mouse change the current entry through
 * MoveTo; other keys pass through KeyByte and KeyName and land in the slot of that entry. The
 * working table is written once, after the loop, and only when okay is set.
 */
#include "editor/key_binding_dialog.h"

#include <cctype>
#include <cstring>
#include <string>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/editor_help_viewer.h"
#include "editor/key_binding_table.h"
#include "editor/text_windows.h"

namespace hub::typist {
namespace {

using editor::EditorAttribute;
using editor::InputEvent;
using editor::MouseAction;

constexpr int kNamedSlots = 34;
constexpr int kRowsPerColumn = 17;
// One past the last command: entries 1 to 34 are commands, 35 is the row with Okay and Cancel.
constexpr int kButtonEntry = 35;
constexpr int kNameWidth = 18;
constexpr int kLeftColumn = 2, kRightColumn = 35;
constexpr int kLeftKeyColumn = 22, kRightKeyColumn = 57;
constexpr int kButtonRow = 20;
constexpr int kDialogLeft = 5, kDialogTop = 1;
constexpr int kBoundBytes = kCommandSlots + 1;  // the slots and the reserved byte

// In slot order: entry n shows name n - 1 and edits keys[n - 1], so reordering the names alone
// would bind keys to the wrong commands.
constexpr const char* kCommandNames[kNamedSlots] = {
    "Beginning of line", "End of line",        "Page up",          "Page down",         "Top of file",
    "Bottom of file",    "Delete character",   "Delete line",      "Search string",     "Search forward",
    "Search backward",   "Replace string",     "Replace next",     "Find line",         "Find error",
    "Mark text",         "Cut text",           "Paste text",       "Shift line left",   "Shift line right",
    "Shift prev line",   "Shift next line",    "Move to prev char", "Move to next char", "Move to prev line",
    "Move to next line", "Move to prev word",  "Move to next word", "Toggle Overwrite",  "Insert at cursor",
    "Insert above",      "Delete word",        "Make upper case",  "Repeat search/repl"};

struct KeyNameEntry {
  uint8_t key;
  const char* name;
};

constexpr KeyNameEntry kKeyNames[] = {
    {0x01, "Ctrl/A"},    {0x02, "Ctrl/B"},    {0x03, "Ctrl/C"},    {0x04, "Ctrl/D"},     {0x05, "Ctrl/E"},
    {0x06, "Ctrl/F"},    {0x07, "Ctrl/G"},    {0x0A, "Ctrl/J"},    {0x0B, "Ctrl/K"},     {0x0C, "Ctrl/L"},
    {0x0D, "Ctrl/M"},    {0x0E, "Ctrl/N"},    {0x0F, "Ctrl/O"},    {0x10, "Ctrl/P"},     {0x11, "Ctrl/Q"},
    {0x12, "Ctrl/R"},    {0x13, "Ctrl/S"},    {0x14, "Ctrl/T"},    {0x15, "Ctrl/U"},     {0x16, "Ctrl/V"},
    {0x17, "Ctrl/W"},    {0x18, "Ctrl/X"},    {0x19, "Ctrl/Y"},    {0x1A, "Ctrl/Z"},     {0x67, "Home"},
    {0x6F, "End"},       {0x69, "PgUp"},      {0x71, "PgDn"},      {0x72, "Ins"},        {0x73, "Del"},
    {0xA4, "Ctrl/PgUp"}, {0x96, "Ctrl/PgDn"}, {0x97, "Ctrl/Home"}, {0x95, "Ctrl/End"},   {0x5B, "F1"},
    {0x5C, "F2"},        {0x5D, "F3"},        {0x5E, "F4"},        {0x5F, "F5"},         {0x60, "F6"},
    {0x61, "F7"},        {0x62, "F8"},        {0x63, "F9"},        {0x64, "F10"},        {0x65, "F11"},
    {0x66, "F12"},       {0x74, "Shift F1"},  {0x75, "Shift F2"},  {0x76, "Shift F3"},   {0x77, "Shift F4"},
    {0x78, "Shift F5"},  {0x79, "Shift F6"},  {0x7A, "Shift F7"},  {0x7B, "Shift F8"},   {0x7C, "Shift F9"},
    {0x7D, "Shift F10"}, {0x93, "Ctrl \x1B"}, {0x94, "Ctrl \x1A"}};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == 58);

std::string Padded(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// The state of one run: keys is the copy being edited, entry counts from 1, and okay tells which
// button is chosen.
struct Dialog {
  editor::Window window;
  uint8_t keys[kBoundBytes] = {};
  int entry = 1;
  bool okay = true;
};

// Entry 17 lies in row 18, entry 18 back in row 2 beside entry 1.
int EntryRow(int entry) { return entry <= kRowsPerColumn ? entry + 1 : entry - kRowsPerColumn + 1; }
int EntryColumn(int entry) { return entry <= kRowsPerColumn ? kLeftColumn : kRightColumn; }

void Write(Dialog& d, int column, int row, std::string_view text, uint8_t attribute) {
  editor::SetCursor(*d.window, column, row);
  editor::WriteText(*d.window, text, attribute);
}

void ShowKey(Dialog& d, int entry) {
  const int column = entry <= kRowsPerColumn ? kLeftKeyColumn : kRightKeyColumn;
  // A byte without a name is shown as nine blanks, and the padding wipes what is left of a longer
  // name shown before.
  Write(d, column, EntryRow(entry), Padded(KeyName(d.keys[entry - 1]), 9), EditorAttribute(editor::kDialogText));
}

void ShowEntry(Dialog& d, int entry, bool current) {
  const uint8_t a = EditorAttribute(current ? editor::kDialogSelection : editor::kDialogText);
  // The button entry has no name to write, so only the attribute of its blank name field changes.
  if (entry == kButtonEntry) {
    editor::SetAttribute(*d.window, kButtonRow, kLeftColumn, kLeftColumn + kNameWidth - 1, a);
    return;
  }
  Write(d, EntryColumn(entry), EntryRow(entry), Padded(kCommandNames[entry - 1], kNameWidth), a);
}

void ShowButtons(Dialog& d) {
  const uint8_t text = EditorAttribute(editor::kDialogText);
  const uint8_t chosen = EditorAttribute(editor::kDialogSelection);
  // The button not chosen keeps the background of the dialog text but gets bright white letters.
  const uint8_t other = uint8_t((text & 0xF0) | 0x0F);
  Write(d, kLeftKeyColumn, kButtonRow, "Okay", d.okay ? chosen : other);
  Write(d, kRightKeyColumn, kButtonRow, "Cancel", d.okay ? other : chosen);
}

void MoveTo(Dialog& d, int entry) {
  // A drag within one entry arrives here again and again and draws nothing.
  if (entry == d.entry) return;
  ShowEntry(d, d.entry, false);
  d.entry = entry;
  ShowEntry(d, d.entry, true);
}

// Extended codes start at 0x100 and are folded into the byte form of the table: 0x147 becomes 0x47
// + 0x20 = 0x67, the byte named Home.
uint8_t KeyByte(uint16_t code) { return code < 0x100 ? uint8_t(code) : uint8_t((code - 0x100 + 0x20) & 0xFF); }

// A left press or a drag with it held; true when it ends the dialog.
bool MouseOnDialog(Dialog& d, const InputEvent& e) {
  const int x = e.column, y = e.row;
  // The mouse reports screen positions, while EntryRow counts inside the window, whose top is row
  // 1; entry 1 in window row 2 is therefore y = 3. A press at x = 40, y = 5 gives 2 + 1 + 17 =
  // entry 20.
  if (x >= 6 && x <= 72 && y >= 3 && y <= 19) {
    MoveTo(d, (y - 3) + 1 + (x >= 38 ? kRowsPerColumn : 0));
    return false;
  }
  // Screen row 21 is kButtonRow plus the window's top; here any column counts, and the left part
  // up to 37 means Okay.
  if (y == 21) {
    d.okay = x < 38;
    return true;
  }
  return false;
}

}  // namespace

std::string_view KeyName(uint8_t keyByte) {
  for (const KeyNameEntry& k : kKeyNames)
    if (k.key == keyByte) return k.name;
  return {};
}

void KeyBindingDialog() {
  Dialog d;
  // Editing a copy lets Cancel leave the working table as it was.
  std::memcpy(d.keys, WorkingKeyTable().keys, kBoundBytes);
  d.window = editor::OpenWindow(kDialogLeft, kDialogTop, 68, 23, EditorAttribute(editor::kDialogText), true);
  editor::DrawWindowFrame(*d.window, EditorAttribute(editor::kDialogFrame));
  Write(d, 25, 0, "Editor function keys", EditorAttribute(editor::kDialogFrame));
  for (int entry = 1; entry <= kNamedSlots; ++entry) {
    ShowEntry(d, entry, entry == d.entry);
    ShowKey(d, entry);
  }
  // Lays down the blanks that ShowEntry later recolours when entry 35 becomes current.
  Write(d, kLeftColumn, kButtonRow, Padded("", kNameWidth), EditorAttribute(editor::kDialogText));
  ShowButtons(d);
  editor::HideCursor();
  for (bool done = false; !done;) {
    const InputEvent e = editor::GetInput(true);
    if (e.kind == editor::EventKind::Mouse) {
      if (e.Is(MouseAction::LeftPressed) || (e.Is(MouseAction::Moved) && (e.buttons & editor::kButtonLeft)))
        done = MouseOnDialog(d, e);
      else if (e.Is(MouseAction::RightPressed))
        editor::ShowHelp("Editor", "Key", "");
      continue;
    }
    switch (e.key) {
      case editor::kKeyUp:
        if (d.entry > 1) MoveTo(d, d.entry - 1);
        break;
      case editor::kKeyDown:
        if (d.entry < kButtonEntry) MoveTo(d, d.entry + 1);
        break;
      case editor::kKeyLeft:
      case editor::kKeyRight: {
        const bool right = e.key == editor::kKeyRight;
        // On the button row the arrows choose a button; on a command they cross to the other
        // column in the same row, so Right on entry 3 goes to 20. An arrow towards a column that
        // is not there does nothing.
        if (d.entry == kButtonEntry) {
          d.okay = !right;
          ShowButtons(d);
        } else if (right && d.entry <= kRowsPerColumn) {
          MoveTo(d, d.entry + kRowsPerColumn);
        } else if (!right && d.entry > kRowsPerColumn) {
          MoveTo(d, d.entry - kRowsPerColumn);
        }
        break;
      }
      // Enter ends the dialog from any entry with the button last chosen, which is Okay at the
      // start.
      case editor::kKeyEnter:
        done = true;
        break;
      case editor::kKeyEscape:
        d.okay = false;
        done = true;
        break;
      default: {
        // Printable codes must be refused before the name lookup, because their values overlap the
        // extended key bytes: "g" is 0x67 and would otherwise be bound as Home.
        const bool printable = e.key >= 0x20 && e.key <= 0xFF;
        const uint8_t key = KeyByte(e.key);
        if (printable || KeyName(key).empty()) {
          editor::Beep();
        } else if (d.entry != kButtonEntry) {
          d.keys[d.entry - 1] = key;
          ShowKey(d, d.entry);
        }
        break;
      }
    }
  }
  // Slots past the 34 named ones go back unchanged, and the search options are not touched.
  if (d.okay) std::memcpy(WorkingKeyTable().keys, d.keys, kBoundBytes);
  editor::CloseWindow(d.window);
}

}  // namespace hub::typist

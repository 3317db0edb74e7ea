/*
 * Lets the user pick a file and run the text editor on it, and offers a general pick-list dialog
 * in the same frame. Directory entries are scanned per wildcard, sorted, and stored as records in
 * heap blocks; a table of far pointers and a count word give the scrolling list its view of them.
 * That list is shared state: running the editor frees it and changes the directory, so the edit
 * dialog restores its directory and rebuilds the list afterwards. The wildcard of each slot
 * outlives the dialog.
 */
#include "shell/designs/edit_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/heaps.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_directory.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/dialog_support.h"
#include "shell/designs/directory_scan.h"
#include "shell/designs/program_runs.h"
#include "ui/alert_boxes.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/labelled_value.h"
#include "ui/object_manager.h"
#include "ui/scrolling_list.h"
#include "ui/ui_colours.h"

namespace hub::shell {

namespace {

constexpr uint16_t kMaxEntries = 1600;
// A length byte, 12 characters of name and the directory flag at offset 13. A 2000-byte block
// holds 142 of these and leaves 12 bytes over.
constexpr uint16_t kEntrySize = 14;
constexpr uint16_t kBlockSize = 2000;
constexpr size_t kWildcardMax = 48;
constexpr size_t kPatternMax = 12;
constexpr uint8_t kListRows = 10;
constexpr uint8_t kListWidth = 15;
// The hidden attribute is left out, so the search does not ask for hidden files.
constexpr uint16_t kAttrListed = kAttrReadOnly | kAttrSystem | kAttrDirectory | kAttrArchive;

std::array<std::string, kWildcardSlots> gSlots;

// The list: a table of far pointers to 14-byte records (length, name, the
// directory flag) in 2000-byte Heap blocks.
struct EditList {
  FarPtr table = lib::kNilPtr;
  FarPtr countWord = lib::kNilPtr;
  std::vector<FarPtr> blocks;
  uint16_t left = 0;  // bytes left in the last block
  uint16_t count = 0;
} gList;

// Hands out the next 14 bytes of the last block, opening a new block when fewer remain; the offset
// counts up as left counts down (left 1986 gives offset 14). Returns nil when the heap has no room
// for a block. Records are not freed singly, only with their blocks.
FarPtr NewRecord() {
  if (gList.blocks.empty() || gList.left < kEntrySize) {
    if (!lib::HeapAvailable(kBlockSize)) return lib::kNilPtr;
    uint8_t status = 0;
    gList.blocks.push_back(lib::HeapAllocate(kBlockSize, status));
    gList.left = kBlockSize;
  }
  const FarPtr at = gList.blocks.back() + (kBlockSize - gList.left);
  gList.left = uint16_t(gList.left - kEntrySize);
  return at;
}

// The count lives twice: here for this code and in the machine word that the scrolling list was
// given. The word is nil until the first build has allocated the table.
void SetCount(uint16_t n) {
  gList.count = n;
  if (!lib::IsNil(gList.countWord)) pc::Poke16(gList.countWord, n);
}

std::string EntryName(FarPtr record) {
  std::string s(std::min<uint8_t>(pc::Peek8(record), 12), '\0');
  pc::CopyFromReal(s.data(), record + 1, s.size());
  return s;
}

std::string CurrentDirectory() {
  std::string dir;
  pc::DosCurrentDirectory(pc::DosCurrentDrive(), &dir);
  return dir;
}

char CurrentDriveLetter() { return char('A' + pc::DosCurrentDrive()); }

// DOS reports the root as an empty directory name, which is turned back into "\" here.
void ChangeToDirectory(std::string_view path) { pc::DosChangeDirectory(path.empty() ? "\\" : path); }

// The pick-list rectangle's double frame.
PickRect gFrame{};
// The frame stops 3 pixels short of the rectangle on the right and bottom, but the clearing covers
// all of it.
void DrawPickFrame(bool erase) {
  const PickRect& r = gFrame;
  if (erase) ui::slots::ClearRectangle(r.x1, r.y1, r.x2, r.y2);
  ui::slots::SetColor(ui::BoxFrameColour);
  ui::DrawFrame(r.x1, r.y1, int16_t(r.x2 - 3), int16_t(r.y2 - 3));
  ui::DrawFrame(int16_t(r.x1 + 1), int16_t(r.y1 + 1), int16_t(r.x2 - 4), int16_t(r.y2 - 4));
}

void OpenPickScope(const PickRect& r) {
  // The redraw callback is told only whether to erase, so the rectangle has to be in place before
  // the scope opens.
  gFrame = r;
  ui::OpenDialogScope(DrawPickFrame);
}

void ClosePickScope(const PickRect& r) {
  ui::CloseDialogScope();
  ui::RedrawTopScope(r.x1, r.y1, r.x2, r.y2, true);
}

void Redraw(FarPtr object) {
  // The mouse pointer is taken off the screen while the object is drawn and put back after.
  ui::PointerOff();
  ui::DrawUIObject(object);
  ui::PointerOn();
}

FarPtr PrintableChars(DialogData& d) {
  const FarPtr set = d.Bytes(32);
  for (int c = 32; c <= 126; ++c) pc::Poke8(set + c / 8, uint8_t(pc::Peek8(set + c / 8) | (1 << (c % 8))));
  return set;
}

// The item's counted text.
std::string ItemLine(FarPtr items, uint16_t k) { return CountedText(pc::PeekFar(items + 4u * (k - 1))); }

// The list's top row at index - 5 once the index passes 5.
void ScrollTo(FarPtr list, uint16_t index, uint16_t count) {
  if (index <= 5) return;
  // Index 12 of 40 gives rows 7 to 16; with only 14 entries the last row is held at 14.
  const uint16_t top = uint16_t(index - 5);
  pc::Poke16(list + ui::ScrollingListObject::firstVisible, top);
  pc::Poke16(list + ui::ScrollingListObject::lastVisible, std::min<uint16_t>(uint16_t(top + 9), count));
}

}  // namespace

void InitEditFile() {
  static int initCount = 0;
  // Later calls return at once, so wildcards the user has changed since are not reset.
  if (initCount++ > 0) return;
  lib::InitHeap();
  gSlots = {"*.*", "*.*", "*.TOL"};
}

std::string WildcardSlot(int slot) { return gSlots.at(size_t(slot)); }
void SetWildcardSlot(int slot, std::string_view wildcard) {
  gSlots.at(size_t(slot)) = std::string(wildcard.substr(0, kWildcardMax));
}

// The table itself is kept for the next build. Its pointers now lead to freed blocks, and the zero
// count is what keeps the list from following them.
void FreeEditFileList() {
  uint8_t status = 0;
  for (FarPtr b : gList.blocks) lib::HeapFree(b, status);
  gList.blocks.clear();
  gList.left = 0;
  SetCount(0);
}

// Fills the list from the current directory with a comma-separated wildcard. "*.SCH,*.TOL" is cut
// at 5 and then at its end, 11; empty parts are skipped and each part is cut to 12 characters. An
// empty wildcard gives an empty list.
void BuildEditFileList(std::string_view wildcard) {
  FreeEditFileList();
  if (lib::IsNil(gList.table)) {
    uint8_t status = 0;
    gList.table = lib::HeapAllocate(4u * kMaxEntries + 2, status);
    // The count word sits right behind the 1600 pointers, at offset 6400, and both stay allocated
    // for later builds.
    gList.countWord = gList.table + 4u * kMaxEntries;
    SetCount(0);
  }
  std::vector<std::pair<std::string, FarPtr>> sorted;
  size_t from = 0;
  while (from <= wildcard.size() && !wildcard.empty()) {
    const size_t comma = std::min(wildcard.find(',', from), wildcard.size());
    const std::string pattern(wildcard.substr(from, std::min(comma - from, kPatternMax)));
    from = comma + 1;
    if (pattern.empty()) continue;
    std::vector<FoundEntry> found;
    ScanDirectory(pattern, kAttrListed, found);
    for (const FoundEntry& e : found) {
      if ((e.attributes & kAttrHidden) != 0) continue;
      const auto at = std::lower_bound(sorted.begin(), sorted.end(), e.name,
                                       [](const auto& a, const std::string& n) { return a.first < n; });
      // A name that matches two of the patterns is listed once.
      if (at != sorted.end() && at->first == e.name) continue;
      if (sorted.size() >= kMaxEntries) break;
      const FarPtr record = NewRecord();
      // When the heap or the table is full the list simply ends up shorter; no error is reported.
      if (lib::IsNil(record)) break;
      const std::string name = e.name.substr(0, 12);
      pc::Poke8(record, uint8_t(name.size()));
      pc::CopyToReal(record + 1, name.data(), name.size());
      pc::Poke8(record + 13, e.IsDirectory() ? 1 : 0);
      sorted.insert(at, {name, record});
    }
  }
  // The records stay where they were allocated, and only the pointers are put in name order.
  for (size_t k = 0; k < sorted.size(); ++k) pc::PokeFar(gList.table + 4u * k, sorted[k].second);
  SetCount(uint16_t(sorted.size()));
}

uint16_t EditFileCount() { return gList.count; }

// The index counts from 1 and is not checked, so callers keep it between 1 and EditFileCount().
EditFileEntry EditFileAt(uint16_t index) {
  const FarPtr record = pc::PeekFar(gList.table + 4u * (index - 1));
  return EditFileEntry{EntryName(record), pc::Peek8(record + 13) != 0};
}

// Returns 0 when there is no editor to run, 1 when the run failed and 2 when it succeeded. The
// command line is the program, the file name and the editor's options, separated by blanks.
uint8_t LaunchEditor(std::string_view fileName) {
  const std::string program = lib::EditorProgram();
  if (!lib::EditorFound() || program.empty()) {
    ShowDesignMessage(409, 76, "Text editor not found", program);
    return 0;
  }
  // From here on the caller's list is empty and must be built again; the early return above leaves
  // it alone.
  FreeEditFileList();
  std::string command = program;
  command += ' ';
  command += fileName;
  command += ' ';
  command += lib::EditorOptions();
  const int result = RunOneProgram("HUBEDIT", "", 1, command, ProgramScreen::kReopen);
  if (result != kProgramRefused) ui::RedrawAllObjects(true);
  if (result != 0) ShowProgramFailure(program);
  // This leaves the current directory at the design, whichever directory the file was picked in.
  GoToDesignOrExit();
  return result == 0 ? 2 : 1;
}

PickRect PickListRect() {
  int16_t maxX = 0, maxY = 0;
  ui::slots::GetScreenSize(maxX, maxY);
  if (maxX + 1 < 640 || maxY + 1 < 350) return PickRect{99, 60, 540, 289};
  PickRect r{0, 0, 440, 228};
  ui::CentreAlertBox(r.x1, r.y1, r.x2, r.y2);
  return r;
}

// Runs the edit dialog until Cancel; OK starts the editor and then returns to the dialog. The
// directory of entry is noted first because the user can walk through others. The result is 2 in
// every case.
uint8_t EditFile(std::string_view startName, int wildcardSlot) {
  std::string back = "\\";
  back += CurrentDirectory();
  const PickRect r = PickListRect();
  OpenPickScope(r);
  DialogData d(1024);
  const int16_t x = r.x1, y = r.y1;
  const FarPtr ok = ui::CreateButton(int16_t(x + 320), int16_t(y + 68), d.Counted("OK"));
  const FarPtr cancel = ui::CreateButton(int16_t(x + 320), int16_t(y + 108), d.Counted("Cancel"));
  std::string working = WildcardSlot(wildcardSlot);
  if (working.empty()) working = "*.*";
  const FarPtr wildcardText = d.Counted(working, 43);
  const FarPtr pathText = d.Counted("", 66);
  const FarPtr editText = d.Counted("", 12);
  const FarPtr selection = d.Bytes(2);
  const FarPtr printable = PrintableChars(d);
  const FarPtr fileChars = d.Bytes(32);
  // The file name field takes a dot but no backslash or colon, so a path cannot be typed there.
  for (int c = 1; c < 256; ++c)
    if (c == '.' || IsDesignNameChar(char(c)))
      pc::Poke8(fileChars + c / 8, uint8_t(pc::Peek8(fileChars + c / 8) | (1 << (c % 8))));
  ui::CreateLabelledValue(int16_t(x + 177), y, d.Counted("Edit File"), lib::kNilPtr);
  const FarPtr wildcard = ui::CreateEntryField(int16_t(x + 10), int16_t(y + 30), d.Counted("Wildcard"),
                                               wildcardText, printable, 43, lib::kNilPtr, 0);
  const FarPtr path = ui::CreateLabelledValue(int16_t(x + 10), int16_t(y + 48), d.Counted("Current Path:"), pathText);
  // Must come before the list is created: until the first build, the table and the count word
  // handed over below are nil.
  BuildEditFileList(working);
  const FarPtr list = ui::CreateList(int16_t(x + 30), int16_t(y + 68), d.Counted("Files"), lib::kNilPtr, kListWidth,
                                     kListRows, selection, gList.table, kMaxEntries - 1, gList.countWord,
                                     lib::kNilPtr, 0);
  const FarPtr edit = ui::CreateEntryField(int16_t(x + 30), int16_t(y + 204), d.Counted("File to Edit"), editText,
                                           fileChars, 12, lib::kNilPtr, 0);
  auto showPath = [&] {
    std::string shown(1, CurrentDriveLetter());
    shown += ":\\";
    shown += CurrentDirectory();
    SetCountedText(pathText, shown, 66);
  };
  // Shows the new path and reads the directory again. The selection and file name are dropped when
  // the entries are no longer the same set, and kept after an editor run.
  auto refresh = [&](bool keepSelection) {
    showPath();
    BuildEditFileList(CountedText(wildcardText));
    if (!keepSelection) {
      pc::Poke16(selection, 0);
      SetCountedText(editText, "", 12);
    }
  };
  showPath();
  SetCountedText(editText, "", 12);
  pc::Poke16(selection, 0);
  // The start line found by its name: the list may hold subdirectories and
  // names that sort before ".", so no index from another list fits it.
  if (!startName.empty()) {
    for (uint16_t k = 1; k <= gList.count; ++k) {
      if (EditFileAt(k).name != startName) continue;
      pc::Poke16(selection, k);
      SetCountedText(editText, startName, 12);
      ScrollTo(list, k, gList.count);
      break;
    }
  }
  ui::RedrawTopScope(r.x1, r.y1, r.x2, r.y2, true);
  // The row last acted on. A list event that reports this row again is ignored, and the start line
  // counts as already handled.
  uint16_t previous = pc::Peek16(selection);
  for (;;) {
    const FarPtr chosen = ui::DialogKeyLoop();
    if (chosen == cancel) break;
    if (chosen == wildcard) {
      const std::string text = CountedText(wildcardText);
      const size_t slash = text.rfind('\\');
      // The part before the last backslash becomes the current directory and is taken from the
      // root: "SUB\*.TOL" changes to "\SUB", and "\*.TOL" to "\".
      if (slash != std::string::npos) {
        std::string dir = text.substr(0, slash);
        if (dir.empty() || dir[0] != '\\') dir.insert(0, 1, '\\');
        ChangeToDirectory(dir);
      }
      refresh(false);
      ui::DrawList(list, true, true);
      Redraw(path);
      Redraw(edit);
      previous = 0;
    } else if (chosen == list) {
      const uint16_t k = pc::Peek16(selection);
      if (k == 0 || k == previous || k > gList.count) continue;
      previous = k;
      const EditFileEntry e = EditFileAt(k);
      if (!e.directory) {
        SetCountedText(editText, e.name, 12);
        Redraw(edit);
        continue;
      }
      const std::string current = CurrentDirectory();
      // The root's name is empty, so adding a separator there would double the backslash. In
      // PROJ\ALPHA, choosing SUB gives "\PROJ\ALPHA\SUB", and choosing ".." goes up one level.
      std::string next = "\\";
      if (!current.empty()) {
        next += current;
        next += '\\';
      }
      next += e.name;
      ChangeToDirectory(next);
      refresh(false);
      previous = 0;
      ui::DrawList(list, true, true);
      Redraw(path);
      Redraw(edit);
    } else if (chosen == ok) {
      // Drive and directory are noted because LaunchEditor ends in the design's directory.
      const uint8_t drive = pc::DosCurrentDrive();
      std::string here = "\\";
      here += CurrentDirectory();
      const std::string name = CountedText(editText);
      LaunchEditor(name);
      // The noted path has no drive letter, so the drive must be selected first.
      pc::DosSelectDrive(drive);
      ChangeToDirectory(here);
      refresh(true);
      ScrollTo(list, pc::Peek16(selection), gList.count);
      ui::RedrawTopScope(r.x1, r.y1, r.x2, r.y2, true);
    }
  }
  // Cancel is the only way out of the loop, so the wildcard in the field is remembered however the
  // dialog was used.
  SetWildcardSlot(wildcardSlot, CountedText(wildcardText));
  FreeEditFileList();
  ChangeToDirectory(back);
  ClosePickScope(r);
  GoToDesign();
  return 2;
}

// Shows the caller's items with up to two entry fields and a check box, and returns true for OK.
// Cancel still writes back the selection, the fields and the check box; only the scroll position
// is saved for OK alone. Callers must therefore go by the result before using the values.
bool PickListDialog(PickList& pick) {
  const PickRect r = PickListRect();
  OpenPickScope(r);
  DialogData d(1024);
  const int16_t x = r.x1, y = r.y1;
  const FarPtr ok = ui::CreateButton(int16_t(x + 320), int16_t(y + 68), d.Counted("OK"));
  const FarPtr cancel = ui::CreateButton(int16_t(x + 320), int16_t(y + 108), d.Counted("Cancel"));
  const FarPtr selection = d.Bytes(2);
  pc::Poke16(selection, pick.selection);
  const FarPtr list = ui::CreateList(int16_t(x + 30), int16_t(y + 10), d.Counted(pick.listCaption), lib::kNilPtr,
                                     kListWidth, kListRows, selection, pick.items, pick.itemsHigh, pick.count,
                                     lib::kNilPtr, 0);
  // The list reopens where the caller left it, ten rows from scrollTop: 1 shows rows 1 to 10.
  pc::Poke16(list + ui::ScrollingListObject::firstVisible, pick.scrollTop);
  pc::Poke16(list + ui::ScrollingListObject::lastVisible, uint16_t(pick.scrollTop + kListRows - 1));
  ui::CreateLabelledValue(int16_t(x + 177), y, d.Counted(pick.title), lib::kNilPtr);
  const FarPtr printable = PrintableChars(d);
  const uint16_t count = pc::Peek16(pick.count);
  FarPtr text1 = lib::kNilPtr, text2 = lib::kNilPtr, field1 = lib::kNilPtr;
  if (pick.field1) {
    // The first field starts with the selected line, or empty when the selection is 0 or past the
    // end.
    const std::string start =
        pick.selection >= 1 && pick.selection <= count ? ItemLine(pick.items, pick.selection) : std::string();
    text1 = d.Counted(start.substr(0, pick.field1Width), pick.field1Width);
    field1 = ui::CreateEntryField(int16_t(x + 10), int16_t(y + 160), d.Counted(pick.field1Caption), text1, printable,
                                  pick.field1Width, lib::kNilPtr, 0);
  }
  if (pick.field2) {
    text2 = d.Counted("", pick.field2Width);
    ui::CreateEntryField(int16_t(x + 10), int16_t(y + 178), d.Counted(pick.field2Caption), text2, printable,
                         pick.field2Width, lib::kNilPtr, 0);
  }
  FarPtr checked = lib::kNilPtr;
  // Without both a caption and a place for the answer there is no box; checked then stays nil and
  // the write-back below is skipped.
  if (!pick.checkCaption.empty() && pick.checked) {
    checked = d.Bytes(1);
    pc::Poke8(checked, *pick.checked ? 1 : 0);
    ui::CreateCheckBox(int16_t(x + 10), int16_t(y + 201), d.Counted(pick.checkCaption), checked, lib::kNilPtr, 0);
  }
  ui::RedrawTopScope(r.x1, r.y1, r.x2, r.y2, true);
  bool result = false;
  for (;;) {
    const FarPtr chosen = ui::DialogKeyLoop();
    if (chosen == list) {
      const uint16_t k = pc::Peek16(selection);
      // The new row replaces whatever was typed in the first field.
      if (k >= 1 && k <= pc::Peek16(pick.count)) {
        pick.selection = k;
        if (pick.field1) {
          SetCountedText(text1, ItemLine(pick.items, k), pick.field1Width);
          Redraw(field1);
        }
      }
    } else if (chosen == ok) {
      result = true;
      break;
    } else if (chosen == cancel) {
      break;
    }
  }
  std::string first = pick.field1 ? CountedText(text1) : std::string();
  // Only the first word counts, so a list line "TEMPLATE  First board" gives "TEMPLATE"; a text
  // without a blank is kept whole.
  first = first.substr(0, first.find(' '));
  if (result) {
    pick.scrollTop = pc::Peek16(list + ui::ScrollingListObject::firstVisible);
    pick.scrollBottom = pc::Peek16(list + ui::ScrollingListObject::lastVisible);
    if (pick.confirmDelete) {
      std::string question = "WARNING:  This will delete all files from ";
      question += first;
      question += '.';
      // Asked while the pick list is still open. A refusal turns OK into false and closes the
      // dialog instead of going back to the list.
      result = AskContinue(460, 65, question, {}, true);
    }
  }
  if (pick.field1) *pick.field1 = first;
  if (pick.field2) *pick.field2 = CountedText(text2);
  if (pick.checked && !lib::IsNil(checked)) *pick.checked = pc::Peek8(checked) != 0;
  ClosePickScope(r);
  return result;
}

}  // namespace hub::shell

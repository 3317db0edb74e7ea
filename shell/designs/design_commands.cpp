/*
 * Carries out the commands that create, copy, rename and delete designs and files. The pick-list
 * commands gather names through PickRounds, which reopens the dialog after each action and hands
 * the names to a function that does the disk work without it. That work moves between the project
 * and design directories, so the commands leave through Finish, which calls GoToDesign. A copy,
 * rename or deletion that succeeds also reloads its list, so the next round shows the change. The
 * message rectangle is shared through gMessage with the callback that draws it.
 */
#include "shell/designs/design_commands.h"

#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_copy.h"
#include "shell/designs/design_directory.h"
#include "shell/designs/design_list_record.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/dialog_support.h"
#include "shell/designs/directory_scan.h"
#include "shell/designs/edit_file.h"
#include "shell/designs/file_copy.h"
#include "shell/designs/restore.h"
#include "ui/alert_boxes.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/scrolling_list.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/labelled_value.h"
#include "ui/object_manager.h"
#include "ui/option_group.h"
#include "ui/ui_colours.h"

namespace hub::shell {

namespace {

constexpr int16_t kMessageWidth = 529, kMessageHeight = 76;
constexpr char kTemplate[] = "TEMPLATE";

// DOS names ignore case, so "template" has to be protected just like TEMPLATE. Only a to z are
// folded, and other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    const char x = a[k] >= 'a' && a[k] <= 'z' ? char(a[k] - 32) : a[k];
    const char y = b[k] >= 'a' && b[k] <= 'z' ? char(b[k] - 32) : b[k];
    if (x != y) return false;
  }
  return true;
}

// The alert of the message rectangle with one or two names; TRUE when
// "Recover incomplete commands" was taken.
bool Alert(std::string_view text, std::string_view name1, std::string_view name2 = {}, bool recover = false) {
  if (DesignBoxHook) DesignBoxHook(text, name1);
  // A counted text is a length byte followed by the characters, hence one byte more than the text:
  // "Unable to copy the design" takes 1 + 25 = 26. The length byte limits a text to 255
  // characters.
  pc::Scratch counted(uint16_t(text.size() + 1));
  pc::Poke8(counted.ptr(), uint8_t(text.size()));
  pc::CopyToReal(counted.ptr() + 1, text.data(), text.size());
  const uint16_t flags = recover ? ui::kAlertRecoverCheckBox : 0;
  if (name2.empty()) return ui::ShowMessageWithName(0, 0, kMessageWidth, kMessageHeight, counted.ptr(), name1, flags);
  return ui::ShowMessageWithTwoNames(0, 0, kMessageWidth, kMessageHeight, counted.ptr(), name1, name2, flags);
}

// The message rectangle's scope: cleared, the rectangle and the rectangle
// shrunk by 1 pixel framed.
struct MessageRect {
  // The frame callback receives only the erase flag, so the rectangle has to reach it through this
  // global, which holds the one opened last.
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
} gMessage;

void DrawMessageFrame(bool erase) {
  const MessageRect& r = gMessage;
  if (erase) ui::slots::ClearRectangle(r.x1, r.y1, r.x2, r.y2);
  ui::slots::SetColor(ui::BoxFrameColour);
  ui::DrawFrame(r.x1, r.y1, r.x2, r.y2);
  ui::DrawFrame(int16_t(r.x1 + 1), int16_t(r.y1 + 1), int16_t(r.x2 - 1), int16_t(r.y2 - 1));
}

// gMessage is set after the centring and before the scope opens, because DrawMessageFrame reads
// it. The returned copy places the controls and goes back to CloseMessageScope.
MessageRect OpenMessageScope() {
  MessageRect r{0, 0, kMessageWidth, kMessageHeight};
  ui::CentreAlertBox(r.x1, r.y1, r.x2, r.y2);
  gMessage = r;
  ui::OpenDialogScope(DrawMessageFrame);
  return r;
}

void CloseMessageScope(const MessageRect& r) {
  ui::CloseDialogScope();
  ui::RedrawTopScope(r.x1, r.y1, r.x2, r.y2, true);
}

// Makes a set of 256 bits in 32 bytes, where character c is bit c % 8 of byte c / 8: "A" is 65 and
// so bit 1 of byte 8. The bits are ORed in, so the block must start as zeros. The loop begins at
// 1, which keeps NUL out of the set.
FarPtr CharSet(DialogData& d, bool (*take)(char)) {
  const FarPtr set = d.Bytes(32);
  for (int c = 1; c < 256; ++c)
    if (take(char(c))) pc::Poke8(set + c / 8, uint8_t(pc::Peek8(set + c / 8) | (1 << (c % 8))));
  return set;
}
bool FileNameChar(char c) { return c == '.' || IsDesignNameChar(c); }
bool PathChar(char c) { return c == '\\' || FileNameChar(c); }

// Width 12 is a DOS name of 8 + 1 + 3 and is tested first, so a second field of that width takes a
// dot but no backslash. Only a wider second field accepts a path; other fields take design name
// characters.
FarPtr FieldChars(DialogData& d, uint8_t width, bool secondLine) {
  if (width == 12) return CharSet(d, FileNameChar);
  if (secondLine && width > 12) return CharSet(d, PathChar);
  return CharSet(d, IsDesignNameChar);
}

bool EmptyDirectory(std::string_view dir, bool progress) {
  std::string pattern;
  if (!JoinPath(pattern, {dir, "\\*.*"})) return false;
  std::vector<FoundEntry> found;
  ScanDirectory(pattern, 0, found);
  bool ok = true;
  for (const FoundEntry& e : found) {
    std::string path;
    // ok stands last on purpose: one failure keeps the result false, but the remaining files are
    // still deleted. With ok in front, the first failure would stop the deletions through &&.
    ok = JoinPath(path, {dir, "\\", e.name}) && pc::DosDelete(path) == 0 && ok;
    if (progress) ShowWorkingDot();
  }
  return ok;
}

// Returns an empty string for a name that is no design name or a path that does not fit, and
// callers must stop on that. The name is joined directly, so the project directory has to end in a
// separator.
std::string DesignDirectory(std::string_view name) {
  std::string dir;
  if (!IsDesignName(name) || !JoinPath(dir, {lib::ProjectDirectory(), name})) return {};
  return dir;
}

// A path in the current design's directory.
bool InDesign(std::string& out, std::string_view name) {
  return JoinPath(out, {lib::ProjectDirectory(), CurrentDesign(), "\\", name});
}

uint8_t Finish(uint8_t result) {
  GoToDesign();
  return result;
}

PickList DesignPick(std::string_view title) {
  PickList p;
  p.title = title;
  p.listCaption = "Designs";
  p.items = ListItems(ListKind::Designs);
  p.count = ListCountPtr(ListKind::Designs);
  p.itemsHigh = kMaxDesigns - 1;
  p.selection = CurrentDesignIndex();
  return p;
}

PickList FilePick(std::string_view title) {
  PickList p;
  p.title = title;
  p.listCaption = "Files";
  p.items = ListItems(ListKind::Files);
  p.count = ListCountPtr(ListKind::Files);
  p.itemsHigh = kMaxFiles - 1;
  p.selection = SelectedFileIndex();
  return p;
}

// The rounds of one pick-list command: the dialog comes back after each
// action, with the list's scroll kept, until Cancel; the result is the last
// action's. dialog sets up the pick for the two fields it is given.
template <class Dialog, class Act>
uint8_t PickRounds(uint8_t cutWidth, Dialog dialog, Act act) {
  uint8_t result = kCommandNone;
  uint16_t top = 1, bottom = 10;
  for (;;) {
    // Cut afresh in each round, since the action before may have reloaded the list.
    CutListLines(cutWidth);
    // The pick holds pointers to these two, so they must outlive the dialog; declared inside the
    // loop, they start each round empty.
    std::string field1, field2;
    PickList pick = dialog(field1, field2);
    pick.scrollTop = top;
    pick.scrollBottom = bottom;
    if (!PickListDialog(pick)) break;
    top = pick.scrollTop;
    bottom = pick.scrollBottom;
    result = act(field1, field2);
  }
  return Finish(result);
}

}  // namespace

void InitDesignCommands() {
  static int initCount = 0;
  // The count rises before the work is done, so a second call returns at once, even one made
  // during the first.
  if (initCount++ > 0) return;
  lib::InitEnvironment();
  InitDesignLists();
  InitEditFile();
  ui::InitUIObjects();
  ui::InitButtonClass();
  ui::InitEntryFieldClass();
  ui::InitOptionGroupClass();
  ui::InitListClass();
  ui::InitLabelledValueClass();
  ui::InitCheckBoxClass();
  ui::InitAlerts();
  CheckRestoredDesignHook = CheckRestoredDesign;
}

// Each text goes in as the caption and comes back as what was typed, cut to 12 characters. A width
// of 0 shows plain text instead of a field and returns an empty string. The texts are replaced on
// Cancel too, so the caller must look at the result.
bool MessageBox2(std::string& text1, uint8_t width1, std::string& text2, uint8_t width2, bool withCancel) {
  if (DesignBoxHook) DesignBoxHook(text1, text2);
  const MessageRect r = OpenMessageScope();
  DialogData d(512);
  const FarPtr ok = ui::CreateButton(int16_t(r.x1 + 419), int16_t(r.y1 + 10), d.Counted("OK"));
  const FarPtr cancel =
      withCancel ? ui::CreateButton(int16_t(r.x1 + 419), int16_t(r.y1 + 39), d.Counted("Cancel")) : lib::kNilPtr;
  FarPtr values[2] = {lib::kNilPtr, lib::kNilPtr};
  std::string* texts[2] = {&text1, &text2};
  const uint8_t widths[2] = {width1, width2};
  for (int k = 0; k < 2; ++k) {
    const int16_t y = int16_t(r.y1 + (k == 0 ? 19 : 37));
    if (widths[k] == 0) {
      ui::CreateLabelledValue(int16_t(r.x1 + 40), y, d.Counted(*texts[k]), lib::kNilPtr);
      continue;
    }
    values[k] = d.Counted("", widths[k]);
    ui::CreateEntryField(int16_t(r.x1 + 40), y, d.Counted(*texts[k]), values[k], FieldChars(d, widths[k], k == 1),
                         widths[k], lib::kNilPtr, 0);
  }
  ui::RedrawTopScope(r.x1, r.y1, r.x2, r.y2, true);
  // Keeps asking until one of the buttons is chosen. The nil test matters in a box without Cancel:
  // chosen starts as nil and would equal the missing button, ending the loop before it had run.
  FarPtr chosen = lib::kNilPtr;
  while (chosen != ok && (lib::IsNil(cancel) || chosen != cancel)) chosen = ui::DialogKeyLoop();
  for (int k = 0; k < 2; ++k)
    *texts[k] = lib::IsNil(values[k]) ? std::string() : CountedText(values[k]).substr(0, 12);
  CloseMessageScope(r);
  return chosen == ok;
}

// Returns 0 for Cancel and leaves the caption in place; on OK the string holds the typed name and
// the result is the copy mode.
uint8_t AskNewDesign(std::string& captionAndName, uint8_t width) {
  const MessageRect r = OpenMessageScope();
  DialogData d(512);
  const FarPtr ok = ui::CreateButton(int16_t(r.x1 + 419), int16_t(r.y1 + 10), d.Counted("OK"));
  const FarPtr cancel = ui::CreateButton(int16_t(r.x1 + 419), int16_t(r.y1 + 39), d.Counted("Cancel"));
  const FarPtr name = d.Counted("", width);
  ui::CreateEntryField(int16_t(r.x1 + 40), int16_t(r.y1 + 19), d.Counted(captionAndName), name,
                       width == 12 ? CharSet(d, FileNameChar) : CharSet(d, IsDesignNameChar), width, lib::kNilPtr, 0);
  // The chosen option counted from 1, so "Copy all files" is preset and 2 means all but the
  // configuration files.
  const FarPtr selected = d.Bytes(1);
  pc::Poke8(selected, 1);
  const FarPtr items = d.Bytes(2 * ui::OptionItem::kSize);
  const char* texts[2] = {"Copy all files", "Copy all files except configuration files"};
  for (uint16_t k = 0; k < 2; ++k) {
    const FarPtr item = items + k * ui::OptionItem::kSize;
    pc::PokeFar(item + ui::OptionItem::text, d.Counted(texts[k]));
    pc::Poke16(item + ui::OptionItem::spacing, 150);
    pc::PokeFar(item + ui::OptionItem::dependents, lib::kNilPtr);
  }
  ui::CreateOptionGroup(int16_t(r.x1 + 40), int16_t(r.y1 + 38), lib::kNilPtr, 1, 150, selected, items, 2);
  ui::RedrawTopScope(r.x1, r.y1, r.x2, r.y2, true);
  FarPtr chosen = lib::kNilPtr;
  while (chosen != ok && chosen != cancel) chosen = ui::DialogKeyLoop();
  uint8_t result = 0;
  if (chosen == ok) {
    captionAndName = CountedText(name);
    result = pc::Peek8(selected) == 2 ? kCopyAllButConfiguration : kCopyAll;
  }
  CloseMessageScope(r);
  return result;
}

void RemoveDesignDirectory(std::string_view name) {
  // TEMPLATE is never removed, not even after a failed copy over it.
  if (SameName(name, kTemplate)) return;
  const std::string dir = DesignDirectory(name);
  // With an empty path EmptyDirectory would search for "\*.*", the root of the current drive.
  if (dir.empty()) return;
  EmptyDirectory(dir, false);
  // DOS does not remove the current directory, so the project's is entered first.
  GoToProject();
  pc::DosRemoveDirectory(dir);
}

uint8_t CreateDesignNamed(std::string_view name, uint8_t mode) {
  if (name.empty()) return Finish(kCommandNone);
  const std::string remembered = CurrentDesign();
  const std::string dir = DesignDirectory(name);
  if (dir.empty()) {
    Alert("Unable to create the new design", name);
    return Finish(kCommandFailed);
  }
  GoToProject();
  // Entering the directory doubles as the test for an existing design.
  if (EnterDesign(name)) {
    Alert("A design with this name already exists", name);
    return Finish(kCommandDone);
  }
  GoToProject();
  bool ok = pc::DosMakeDirectory(dir) == 0;
  ok = ok && CopyDesignFiles(mode, kTemplate, name);
  // The new design becomes current even when the copy failed, and an incomplete one stays so
  // unless the user chooses to recover. Then its directory is removed and the remembered design
  // comes back.
  SetCurrentDesign(name);
  if (!ok) {
    if (Alert("Unable to create the new design", name, {}, true)) {
      ui::RedrawAllObjects(false);
      RemoveDesignDirectory(name);
      SetCurrentDesign(remembered);
    }
    return Finish(kCommandFailed);
  }
  return Finish(kCommandDone);
}

uint8_t NewDesign() {
  // Passed in as the caption and replaced by the name only on OK; mode 0 is tested first, so the
  // caption is never taken for a design name.
  std::string name = "New design name";
  const uint8_t mode = AskNewDesign(name, 8);
  if (mode == 0 || name.empty()) return Finish(kCommandNone);
  return CreateDesignNamed(name, mode);
}

uint8_t DeleteDesignNamed(std::string_view name, std::string& entryDesign) {
  if (name.empty()) return Finish(kCommandNone);
  if (SameName(name, kTemplate)) {
    Alert("The files in this design must not be deleted", kTemplate);
    return Finish(kCommandDone);
  }
  const std::string dir = DesignDirectory(name);
  if (dir.empty()) {
    Alert("No such design exists", name);
    return Finish(kCommandDone);
  }
  // Deleting the current design makes TEMPLATE current first, so that Finish does not return to a
  // directory that is gone. entryDesign is changed in this case only.
  if (SameName(name, CurrentDesign())) {
    SetCurrentDesign(kTemplate);
    entryDesign = kTemplate;
  }
  GoToProject();
  if (!EnterDesign(name)) {
    Alert("No such design exists", name);
    return Finish(kCommandDone);
  }
  ShowWorking();
  // The result can be ignored: DOS removes only an empty directory, so a file left behind makes
  // the removal below fail and brings the alert.
  EmptyDirectory(dir, true);
  GoToProject();
  const bool removed = pc::DosRemoveDirectory(dir) == 0;
  ClearWorking();
  if (!removed) {
    Alert("Unable to completely delete the design", name);
    return Finish(kCommandFailed);
  }
  LoadDesignList(false);
  return Finish(kCommandDone);
}

uint8_t DeleteDesign(std::string& entryDesign) {
  return PickRounds(
      kDesignPickWidth,
      [](std::string& name, std::string&) {
        PickList pick = DesignPick("Delete Design");
        pick.field1Caption = "Design to delete";
        pick.field1 = &name;
        pick.field1Width = 8;
        pick.confirmDelete = true;
        return pick;
      },
      [&](const std::string& name, const std::string&) { return DeleteDesignNamed(name, entryDesign); });
}

uint8_t CopyDesignNamed(std::string_view source, std::string_view destination) {
  if (source.empty() || destination.empty()) return Finish(kCommandNone);
  const std::string dir = DesignDirectory(destination);
  if (dir.empty() || DesignDirectory(source).empty()) {
    Alert("Unable to copy the design", source, destination);
    return Finish(kCommandFailed);
  }
  GoToProject();
  bool ok = false;
  // A destination that cannot be entered is new and gets its directory made. An existing one is
  // refused if it is the source itself; otherwise it is overwritten after a question.
  if (!EnterDesign(destination)) {
    GoToProject();
    ok = pc::DosMakeDirectory(dir) == 0 && CopyDesignFiles(kCopyAll, source, destination);
  } else if (SameName(source, destination)) {
    AskContinue(500, 85, "ERROR:  Source and destination are the same.", "        Cannot copy a design to itself.",
                true);
    return Finish(kCommandNone);
  } else {
    if (!AskContinue(500, 85, "WARNING:  Target design already exists.  This operation",
                     "          will overwrite the design", true))
      return Finish(kCommandNone);
    CutListLines(kDesignViewWidth);
    ok = CopyDesignFiles(kCopyAll, source, destination);
  }
  if (!ok) {
    // Recovering removes the destination even when it existed before the copy;
    // RemoveDesignDirectory spares TEMPLATE.
    if (Alert("Unable to copy the design", source, destination, true)) RemoveDesignDirectory(destination);
    return Finish(kCommandFailed);
  }
  LoadDesignList(false);
  return Finish(kCommandDone);
}

uint8_t CopyDesign() {
  return PickRounds(
      kDesignPickWidth,
      [](std::string& source, std::string& destination) {
        PickList pick = DesignPick("Copy Design");
        pick.field1Caption = "Source design     ";
        pick.field2Caption = "Destination design";
        pick.field1 = &source;
        pick.field2 = &destination;
        return pick;
      },
      [](const std::string& source, const std::string& destination) { return CopyDesignNamed(source, destination); });
}

uint8_t CopyFileNamed(std::string_view source, std::string_view destination) {
  if (source.empty()) return Finish(kCommandNone);
  // The names are used as typed, so the design's directory must be current before the destination
  // is looked up.
  GoToDesign();
  lib::FileRecord existing;
  lib::OpenFile(existing, destination, 0);
  if (existing.result == 0) {
    lib::CloseFile(existing);
    // Variables rather than literals, because MessageBox2 writes back through both; width 0 makes
    // them plain text.
    std::string line1 = "Destination file exists.", line2 = "File will be overwritten.";
    if (!MessageBox2(line1, 0, line2, 0, true)) return Finish(kCommandNone);
  }
  if (!CopyFileKeepDate(source, destination)) return Finish(kCommandFailed);
  LoadFileList(false);
  return Finish(kCommandDone);
}

uint8_t CopyFileCommand() {
  return PickRounds(
      kFilePickWidth,
      [](std::string& source, std::string& destination) {
        PickList pick = FilePick("Copy File");
        pick.field1Caption = "Source file name";
        pick.field2Caption = "Destination     ";
        pick.field1 = &source;
        pick.field2 = &destination;
        pick.field1Width = pick.field2Width = 30;
        return pick;
      },
      [](const std::string& source, const std::string& destination) { return CopyFileNamed(source, destination); });
}

uint8_t RenameFileNamed(std::string_view original, std::string_view newName) {
  std::string from;
  // The original must be a plain name and is given its full path, while the new name goes on as
  // typed. A refused or failed rename ends as kCommandNone without an alert.
  if (!IsPlainFileName(original) || newName.empty() || !InDesign(from, original)) return Finish(kCommandNone);
  GoToDesign();
  uint8_t result = 0;
  lib::RenameFile(from, newName, result);
  if (result != 0) return Finish(kCommandNone);
  LoadFileList(false);
  return Finish(kCommandDone);
}

uint8_t RenameFileCommand() {
  return PickRounds(
      kFilePickWidth,
      [](std::string& original, std::string& newName) {
        PickList pick = FilePick("Rename File");
        pick.field1Caption = "Original filename";
        pick.field2Caption = "New filename     ";
        pick.field1 = &original;
        pick.field2 = &newName;
        pick.field1Width = pick.field2Width = 12;
        return pick;
      },
      [](const std::string& original, const std::string& newName) { return RenameFileNamed(original, newName); });
}

uint8_t DeleteFileNamed(std::string_view name) {
  if (SameName(CurrentDesign(), kTemplate)) {
    Alert("The files in this design must not be deleted", CurrentDesign());
    return Finish(kCommandNone);
  }
  std::string path;
  if (!IsPlainFileName(name) || !InDesign(path, name)) return Finish(kCommandNone);
  if (pc::DosDelete(path) != 0) return Finish(kCommandNone);
  LoadFileList(false);
  return Finish(kCommandDone);
}

uint8_t DeleteFileCommand() {
  // The empty name is never used: DeleteFileNamed tests for TEMPLATE first, so this shows the
  // refusal without opening the pick list.
  if (SameName(CurrentDesign(), kTemplate)) return DeleteFileNamed({});
  return PickRounds(
      kFilePickWidth,
      [](std::string& name, std::string&) {
        PickList pick = FilePick("Delete File");
        pick.field1Caption = "File to Delete";
        pick.field1 = &name;
        pick.field1Width = 12;
        return pick;
      },
      [](const std::string& name, const std::string&) { return DeleteFileNamed(name); });
}

}  // namespace hub::shell

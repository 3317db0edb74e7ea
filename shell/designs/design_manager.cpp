/*
 * Runs the design manager as a modal dialog with two views over the same design and file lists.
 * DesignManager creates the controls of both views, shows one set at a time and acts on whatever
 * object the key loop returns. The controls point at the list tables, at texts in a DialogData and
 * at selection words, and the pointers to them are kept in g for the run. Edits to a description
 * change only the records in memory, so a changed list must be saved before it is freed or loaded
 * again. After a reload the selections are set anew, because indices move.
 */
#include "shell/designs/design_manager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/exits.h"
#include "platform/machine/memory.h"
#include "shell/designs/backup_dialog.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_commands.h"
#include "shell/designs/design_directory.h"
#include "shell/designs/design_list_record.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/dialog_support.h"
#include "shell/designs/directory_scan.h"
#include "shell/designs/edit_file.h"
#include "shell/designs/restore_dialog.h"
#include "shell/designs/suspend_and_simplify.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/local_configuration.h"
#include "shell/screens/shell_boxes.h"
#include "ui/button.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/labelled_value.h"
#include "ui/object_manager.h"
#include "ui/option_group.h"
#include "ui/scrolling_list.h"

namespace hub::shell {

namespace {

// Returned when the dialog ends on another design than it began with; in the other case the result
// is 2.
constexpr uint8_t kResultNewDesign = 7;
constexpr uint8_t kDescriptionChars = 48;
constexpr uint8_t kFileViewWidth = 62;
constexpr char kTemplate[] = "TEMPLATE";

// The enumerators index both the button arrays in g and the tables in CreateObjects, so a new
// button needs the same place in all of them.
enum DesignButton { kCreate, kDelete, kBackup, kRestore, kCopy, kUpdateD, kComplex, kSuspendD, kOkD, kCancelD };
enum FileButton { kCopyFile, kDeleteFile, kRenameFile, kUpdateF, kEditFile, kSuspendF, kOkF, kCancelF };

// The state of one run. DesignManager resets it on entry, and the far pointers mean nothing once
// the dialog's data is gone.
struct Manager {
  DialogRect rect{};
  FarPtr designButtons[10]{};
  FarPtr fileButtons[8]{};
  FarPtr designList, designFiles, totalSize, lastModified, designDescription;
  FarPtr fileList, fileSize, fileDate, fileDescription;
  FarPtr currentDesign, viewGroup;
  FarPtr designText, fileText, currentText, view;
  FarPtr designSelection, designFilesSelection, fileSelection;
  // The design that was current at the opening. Cancel goes back to it, Update compares with it,
  // and the result depends on it.
  std::string entry;
  // Set by choosing or creating a design and by Cancel, and not cleared during the run. It decides
  // how much of the screen is redrawn at the end.
  bool changed = false;
  // The index of the design whose description is on display. ChooseDesign does nothing when the
  // selection still equals it.
  uint16_t lastShown = 0;
  // 1 is the design view and 2 the file view, the same values as the option group's byte; both
  // start at 1.
  uint8_t shownView = 1;
  // True only while the controls exist, so that RedrawList cannot draw through pointers that are
  // not set.
  bool open = false;
} g;

// The mouse pointer is off while anything is drawn, here and in the other helpers. An early return
// between the two calls would leave it off.
void Redraw(FarPtr object) {
  ui::PointerOff();
  ui::DrawUIObject(object);
  ui::PointerOn();
}

// A shown value over what it showed before.
void RedrawValue(FarPtr value) {
  ui::PointerOff();
  ui::DrawLabelledValue(value, true);
  ui::PointerOn();
}

void RedrawDialog() {
  ui::PointerOff();
  ui::RedrawTopScope(g.rect.x1, g.rect.y1, g.rect.x2, g.rect.y2, true);
  ui::PointerOn();
}

// Visibility and enabling go together: the views overlap, and a hidden control must not take keys
// or clicks.
void Show(FarPtr object, bool show) {
  ui::SetObjectVisible(object, show);
  ui::SetUIObjectEnabled(object, show);
}

// Uses the full length, not the shown one, so the description comes back whole even while the
// design view has the line cut.
std::string FullLine(ListKind kind, uint16_t index) {
  const DesignListRecord& r = ListRecord(kind, index);
  return std::string(r.line, std::min<uint8_t>(r.full, kLineMax));
}

void ShowCurrentDesign() {
  SetCountedText(g.currentText, CurrentDesign(), 8);
  RedrawValue(g.currentDesign);
}

void DesignDescriptionFromLine() {
  const uint16_t k = CurrentDesignIndex();
  // Index 0 means the current design is not in the list; the description is then shown empty.
  const std::string line = k >= 1 && k <= ListCount(ListKind::Designs) ? FullLine(ListKind::Designs, k) : "";
  SetCountedText(g.designText, DesignDescription(line), kDescriptionChars);
  // The selection and lastShown move to the current design together, so the next pass through
  // ChooseDesign does not take it for a new choice.
  pc::Poke16(g.designSelection, k);
  g.lastShown = k;
  Redraw(g.designDescription);
}

void FileDescriptionFromLine() {
  const uint16_t k = pc::Peek16(g.fileSelection);
  const std::string line = k >= 1 && k <= ListCount(ListKind::Files) ? FullLine(ListKind::Files, k) : "";
  SetCountedText(g.fileText, FileDescription(line), kDescriptionChars);
  Redraw(g.fileDescription);
}

// The design manager's redraw of a list after a load.
void RedrawList(ListKind kind) {
  if (!g.open) return;
  if (kind == ListKind::Designs) {
    ui::PointerOff();
    ui::DrawList(g.designList, true, false);
    ui::PointerOn();
    return;
  }
  ui::PointerOff();
  ui::DrawList(g.designFiles, true, false);
  ui::DrawList(g.fileList, true, false);
  // The totals are worked out by the load of the file list, so they are redrawn along with it.
  for (FarPtr v : {g.totalSize, g.lastModified}) ui::DrawLabelledValue(v, true);
  ui::PointerOn();
}

// Both lists are read from disk again, and records may be added, dropped or moved by the sort. The
// old selections could point at other entries, so they are replaced with the indices the load
// found.
void ReloadBoth(bool redraw) {
  LoadDesignList(redraw);
  LoadFileList(redraw);
  pc::Poke16(g.designSelection, CurrentDesignIndex());
  pc::Poke16(g.fileSelection, SelectedFileIndex());
}

// Must run before FreeBoth, as the records are what gets written.
void SaveChangedLists() {
  if (ListChanged(ListKind::Designs)) SaveDesignList();
  if (ListChanged(ListKind::Files)) SaveFileList();
}

// Called ahead of the commands on designs, because the reload after them reads DESIGNS.LST and
// would lose descriptions not yet written.
void SaveDesignsWhenChanged() {
  if (ListChanged(ListKind::Designs)) SaveDesignList();
}

void FreeBoth() {
  FreeDesignList();
  FreeFileList();
}

void ShowFileFacts() {
  const uint16_t k = pc::Peek16(g.fileSelection);
  if (k < 1 || k > ListCount(ListKind::Files)) return;
  const std::string line = FullLine(ListKind::Files, k);
  SetCountedText(g.fileText, FileDescription(line), kDescriptionChars);
  Redraw(g.fileDescription);
  // The name ends at the first blank or after kFileNameWidth characters. A name that fills the
  // field may have no blank after it, and find then gives npos, which min replaces with the width.
  const std::string name = line.substr(0, std::min(line.find(' '), size_t(kFileNameWidth)));
  // Keeps the choice for the next load, which looks the name up again; blanks behind a short name
  // do no harm there.
  SetSelectedFileName(line.substr(0, kFileNameWidth));
  std::vector<FoundEntry> found;
  // The question marks stay when the file cannot be found, for example because it was deleted
  // since the list was loaded.
  std::string date = "????", size = "????";
  // The name carries no path, so the design directory has to be the current one.
  if (!name.empty() && ScanDirectory(name, 0, found) == 0 && !found.empty()) {
    date = DateText(found[0].date);
    date += ' ';
    date += TimeText(found[0].time);
    size = std::to_string(found[0].size);
  }
  SetCountedText(ListTextPtr(ListText::FileDate), date, 31);
  SetCountedText(ListTextPtr(ListText::FileSize), size, 31);
  RedrawValue(g.fileDate);
  RedrawValue(g.fileSize);
}

void ChooseDesign(const HubDataImage& image) {
  const uint16_t k = pc::Peek16(g.designSelection);
  // Nothing selected, the design already on display, or an index past the end: no switch is made.
  if (k == 0 || k == g.lastShown || k > ListCount(ListKind::Designs)) return;
  g.changed = true;
  // Unsaved configurations and file descriptions belong to the design being left, so both are
  // dealt with before the current design changes.
  if (LocalConfigurationsChanged()) AskSaveLocalConfigurations(image);
  if (ListChanged(ListKind::Files)) SaveFileList();
  // "BETA      second design" is first taken to 9 characters and then cut at the blank, which
  // gives "BETA".
  std::string line = ListLine(ListKind::Designs, k).substr(0, 9);
  line = line.substr(0, std::min(line.find(' '), size_t(kDesignNameWidth)));
  SetCurrentDesign(line);
  // The design list is not loaded again here, so the current index has to be looked up for the new
  // name.
  FindCurrentDesign();
  GoToDesignOrExit();
  // With redraw the lines are cut to the design view's width, the view in which designs are
  // chosen.
  LoadFileList(true);
  ui::PointerOff();
  ui::DrawList(g.fileList, true, true);
  ui::DrawList(g.designFiles, true, true);
  ui::PointerOn();
  // The scroll reset clears the list's selection; the first file is selected after it.
  pc::Poke16(g.fileSelection, 1);
  FileDescriptionFromLine();
  ShowCurrentDesign();
  for (FarPtr v : {g.totalSize, g.lastModified, g.fileSize, g.fileDate}) RedrawValue(v);
  g.lastShown = k;
  SetCountedText(g.designText, DesignDescription(FullLine(ListKind::Designs, k)), kDescriptionChars);
  Redraw(g.designDescription);
}

void PutDescription(ListKind kind, uint16_t k, FarPtr text) {
  if (k < 1 || k > ListCount(kind)) return;
  // Marks the list so that the next save writes it; until then the new description exists only in
  // memory.
  SetListChanged(kind, true);
  const bool file = kind == ListKind::Files;
  const std::string line = LineWithDescription(FullLine(kind, k), CountedText(text), file);
  DesignListRecord& r = ListRecord(kind, k);
  // The record is blanked first, or a shorter description would leave the end of the old one
  // behind it.
  std::fill(std::begin(r.line), std::end(r.line), ' ');
  std::copy(line.begin(), line.end(), r.line);
  r.full = uint8_t(line.size());
  // The file view shows whole lines. The design list shows at most kDesignViewWidth characters,
  // while full keeps the real length for editing and saving.
  r.shown = file ? r.full : std::min<uint8_t>(r.full, kDesignViewWidth);
  ui::PointerOff();
  ui::DrawList(file ? g.fileList : g.designList, true, false);
  ui::PointerOn();
}

// Asks only when another design has become current since the opening, since the configurations in
// memory then go from the entry design into a different one. Names are compared by their first 8
// characters.
void UpdateHubData(const HubDataImage& image) {
  const std::string current = CurrentDesign().substr(0, 8), entry = g.entry.substr(0, 8);
  bool write = current == entry;
  if (!write) {
    std::string second = g.entry;
    second += " to ";
    second += CurrentDesign();
    write = AskContinue(500, 85, "This will copy local configurations from", second, true);
  }
  if (!write) return;
  GoToDesign();
  SaveHubDataFile(image, DataFileName());
  // Once written, they no longer cause a question when the user changes design or cancels.
  SetLocalConfigurationsChanged(false);
}

void AfterDesignCommand() {
  ShowCurrentDesign();
  g.lastShown = CurrentDesignIndex();
  DesignDescriptionFromLine();
}

void CancelToEntry(const HubDataImage& image) {
  g.changed = true;
  if (LocalConfigurationsChanged()) AskSaveLocalConfigurations(image);
  SetCurrentDesign(g.entry);
  // The entry design may have been deleted during the run. TEMPLATE then takes its place, and if
  // that cannot be entered either, the program ends.
  if (!GoToDesign()) {
    SetCurrentDesign(kTemplate);
    GoToDesignOrExit();
  }
  ShowCurrentDesign();
}

// Positions are offsets from the dialog's corner, so the whole layout moves with the rectangle.
FarPtr MakeButton(DialogData& d, int16_t dx, int16_t dy, const char* label) {
  return ui::CreateButton(int16_t(g.rect.x1 + dx), int16_t(g.rect.y1 + dy), d.Counted(label));
}

void CreateObjects(DialogData& d) {
  const int16_t x = g.rect.x1, y = g.rect.y1;
  struct Spec {
    int16_t dx, dy;
    const char* label;
  };
  const Spec design[10] = {{25, 211, "Create/Design"},      {25, 240, "Delete/Design"},  {123, 211, "Backup/Design"},
                           {123, 240, "Restore/Design"},    {221, 211, "Copy/Design"},   {221, 240, "Update/HUB Data"},
                           {319, 211, "Complex to/Simple"}, {319, 240, "Suspend/to System"}, {417, 211, "OK"},
                           {417, 240, "Cancel"}};
  const Spec file[8] = {{74, 211, "Copy File"},       {74, 240, "Delete/File"},       {172, 211, "Rename/File"},
                        {172, 240, "Update/HUB Data"}, {270, 211, "Edit File"},        {270, 240, "Suspend/to System"},
                        {368, 211, "OK"},              {368, 240, "Cancel"}};
  for (int k = 0; k < 10; ++k) g.designButtons[k] = MakeButton(d, design[k].dx, design[k].dy, design[k].label);
  for (int k = 0; k < 8; ++k) g.fileButtons[k] = MakeButton(d, file[k].dx, file[k].dy, file[k].label);

  // A set of 256 bits, one for each character code, with 32 to 126 allowed. 'A' is 65, so it is
  // bit 1 of byte 8.
  FarPtr printable = d.Bytes(32);
  for (int c = 32; c <= 126; ++c) pc::Poke8(printable + c / 8, uint8_t(pc::Peek8(printable + c / 8) | (1 << (c % 8))));
  // Each list has its own selection word, a 1-based index with 0 for none; Bytes reserves it in
  // the dialog's data.
  g.designSelection = d.Bytes(2);
  g.designFilesSelection = d.Bytes(2);
  g.fileSelection = d.Bytes(2);
  g.designText = d.Counted("", kDescriptionChars);
  g.fileText = d.Counted("", kDescriptionChars);
  g.currentText = d.Counted("", 8);
  g.view = d.Bytes(1);
  pc::Poke8(g.view, 1);

  // The list works on the table and the count themselves, not on copies, so a reload needs only a
  // redraw and no new control.
  g.designList = ui::CreateList(int16_t(x + 19), int16_t(y + 38), d.Counted("Design                   "), lib::kNilPtr,
                                kDesignViewWidth, 10, g.designSelection, ListItems(ListKind::Designs),
                                kMaxDesigns - 1, ListCountPtr(ListKind::Designs), lib::kNilPtr, 0);
  g.designFiles = ui::CreateList(int16_t(x + 279), int16_t(y + 38), d.Counted("Design Files"), lib::kNilPtr,
                                 kDesignViewWidth, 10, g.designFilesSelection, ListItems(ListKind::Files),
                                 kMaxFiles - 1, ListCountPtr(ListKind::Files), lib::kNilPtr, 0);
  // In the design view the files are only there to be seen; a file is chosen through fileList in
  // the file view.
  ui::SetListSelectMode(g.designFiles, ui::kListDisplayOnly);
  g.totalSize = ui::CreateLabelledValue(int16_t(x + 50), int16_t(y + 168), d.Counted("Total Size :"),
                                        ListTextPtr(ListText::TotalSize));
  g.lastModified = ui::CreateLabelledValue(int16_t(x + 275), int16_t(y + 168), d.Counted("Last Modified :"),
                                           ListTextPtr(ListText::LastModified));
  g.designDescription = ui::CreateEntryFieldMixedCase(int16_t(x + 29), int16_t(y + 186), d.Counted("Description"),
                                                      g.designText, printable, kDescriptionChars, lib::kNilPtr, 0);
  // Takes the same part of the dialog as the two lists above, so only one view's controls may be
  // visible at a time.
  g.fileList = ui::CreateList(int16_t(x + 9), int16_t(y + 38),
                              d.Counted("Filename           Description                    "), lib::kNilPtr,
                              kFileViewWidth, 10, g.fileSelection, ListItems(ListKind::Files), kMaxFiles - 1,
                              ListCountPtr(ListKind::Files), lib::kNilPtr, 0);
  g.fileSize = ui::CreateLabelledValue(int16_t(x + 50), int16_t(y + 168), d.Counted("File Size"),
                                       ListTextPtr(ListText::FileSize));
  g.fileDate = ui::CreateLabelledValue(int16_t(x + 275), int16_t(y + 168), d.Counted("File Date"),
                                       ListTextPtr(ListText::FileDate));
  g.fileDescription = ui::CreateEntryFieldMixedCase(int16_t(x + 29), int16_t(y + 186), d.Counted("Description"),
                                                    g.fileText, printable, kDescriptionChars, lib::kNilPtr, 0);
  g.currentDesign =
      ui::CreateLabelledValue(int16_t(x + 180), int16_t(y + 5), d.Counted("Current Design :"), g.currentText);
  const FarPtr items = d.Bytes(2 * ui::OptionItem::kSize);
  const char* views[2] = {"Design View", "File View"};
  for (uint16_t k = 0; k < 2; ++k) {
    const FarPtr item = items + k * ui::OptionItem::kSize;
    pc::PokeFar(item + ui::OptionItem::text, d.Counted(views[k]));
    pc::Poke16(item + ui::OptionItem::spacing, 110);
    pc::PokeFar(item + ui::OptionItem::dependents, lib::kNilPtr);
  }
  g.viewGroup = ui::CreateOptionGroup(int16_t(x + 145), int16_t(y + 20), lib::kNilPtr, 1, 110, g.view, items, 2);
  // The dialog opens in the design view, matching the 1 stored in g.view and g.shownView.
  for (FarPtr o : g.fileButtons) Show(o, false);
  for (FarPtr o : {g.fileList, g.fileSize, g.fileDate, g.fileDescription}) Show(o, false);
}

}  // namespace

// Columns count from 1, hence the minus 1. A line that ends before the description column has no
// description and gives an empty string.
std::string DesignDescription(std::string_view line) {
  return line.size() > kDesignDescriptionColumn - 1 ? std::string(line.substr(kDesignDescriptionColumn - 1)) : "";
}

std::string FileDescription(std::string_view line) {
  return line.size() > kFileDescriptionColumn - 1 ? std::string(line.substr(kFileDescriptionColumn - 1)) : "";
}

// Keeps the part before the description column, pads it with blanks and adds the new text, so an
// existing description is replaced, not extended. The result never exceeds kStoredLineMax. An
// empty description leaves the name padded, which the name search accepts because it stops at the
// first blank.
std::string LineWithDescription(std::string_view line, std::string_view description, bool file) {
  const size_t column = file ? kFileDescriptionColumn - 1 : kDesignDescriptionColumn - 1;
  std::string s(line.substr(0, column));
  s.resize(column, ' ');
  s += description.substr(0, kDescriptionChars);
  if (s.size() > kStoredLineMax) s.resize(kStoredLineMax);
  return s;
}

void ShowDesignView(bool show, uint8_t width) {
  // The cut happens even when show is false. DesignManager uses that at the start, when the right
  // controls are already visible.
  CutListLines(width);
  if (!show) return;
  for (FarPtr o : g.designButtons) Show(o, true);
  for (FarPtr o : {g.designList, g.designFiles, g.designDescription, g.totalSize, g.lastModified}) Show(o, true);
  for (FarPtr o : g.fileButtons) Show(o, false);
  for (FarPtr o : {g.fileList, g.fileDescription, g.fileSize, g.fileDate}) Show(o, false);
  RedrawDialog();
}

void ShowFileView(bool show) {
  // The design list's lines go back to full length as well; ShowDesignView cuts them again on the
  // way back.
  FullListLines();
  if (show) {
    for (FarPtr o : g.designButtons) Show(o, false);
    for (FarPtr o : {g.designList, g.designFiles, g.designDescription, g.totalSize, g.lastModified}) Show(o, false);
    for (FarPtr o : g.fileButtons) Show(o, true);
    for (FarPtr o : {g.fileList, g.fileDescription, g.fileSize, g.fileDate}) Show(o, true);
    RedrawDialog();
  }
  ui::PointerOff();
  ui::DrawList(g.fileList, true, false);
  ui::PointerOn();
}

uint8_t DesignManager(const HubDataImage& image) {
  InitDesignCommands();
  // Clears what an earlier run left, above all its pointers and the changed flag.
  g = Manager{};
  g.entry = CurrentDesign();
  SetCurrentDesign(g.entry);  // the lists take the shell's design
  g.rect = DesignDialogRect();
  // Holds the labels, texts and selection words the controls point at, so it must live until the
  // dialog scope is closed.
  DialogData d(2048);
  SetFramedBox(ShellArea{g.rect.x1, g.rect.y1, g.rect.x2, g.rect.y2});
  ui::OpenDialogScope(DrawDesignManagerFrame);
  ui::PointerOff();
  DrawDesignManagerFrame(true);
  CreateObjects(d);
  // The controls exist from here on, so the redraw hook may now be installed.
  g.open = true;
  const ListRedrawProcedure savedHook = ListRedrawHook;
  ListRedrawHook = RedrawList;
  // Loaded without redraw: the lines are cut and the dialog drawn once below, when the texts and
  // selections are in place.
  LoadDesignList(false);
  LoadFileList(false);
  g.lastShown = CurrentDesignIndex();
  pc::Poke16(g.designSelection, g.lastShown);
  pc::Poke16(g.fileSelection, SelectedFileIndex());
  SetCountedText(g.currentText, CurrentDesign(), 8);
  ShowDesignView(false, kDesignViewWidth);
  DesignDescriptionFromLine();
  RedrawDialog();
  ui::PointerOn();

  for (;;) {
    const FarPtr chosen = ui::DialogKeyLoop();
    const FarPtr* db = g.designButtons;
    const FarPtr* fb = g.fileButtons;
    if (chosen == g.designList) {
      ChooseDesign(image);
    } else if (chosen == g.designDescription) {
      PutDescription(ListKind::Designs, CurrentDesignIndex(), g.designText);
    } else if (chosen == g.fileList) {
      ShowFileFacts();
    } else if (chosen == g.fileDescription) {
      PutDescription(ListKind::Files, pc::Peek16(g.fileSelection), g.fileText);
    } else if (chosen == g.viewGroup) {
      const uint8_t v = pc::Peek8(g.view);
      // Picking the view already shown changes nothing and causes no redraw.
      if (v != g.shownView) {
        g.shownView = v;
        if (v == 1) ShowDesignView(true, kDesignViewWidth);
        if (v == 2) ShowFileView(true);
      }
    } else if (chosen == db[kCreate]) {
      SaveDesignsWhenChanged();
      CutListLines(kDesignViewWidth);
      // A creation that was given up leaves the lists as they are, so only a finished one reloads
      // them.
      if (NewDesign() == kCommandDone) {
        g.changed = true;
        ReloadBoth(true);
        AfterDesignCommand();
      }
      RedrawDialog();
    } else if (chosen == db[kDelete]) {
      SaveDesignsWhenChanged();
      DeleteDesign(g.entry);
      ReloadBoth(true);
      AfterDesignCommand();
      CutListLines(kDesignViewWidth);
      RedrawDialog();
    } else if (chosen == db[kBackup]) {
      SaveDesignsWhenChanged();
      CutListLines(kDesignViewWidth);
      BackupDialog();
      // Returns to the design's directory in case the backup dialog left another one current; the
      // file commands rely on it.
      GoToDesign();
      RedrawDialog();
    } else if (chosen == db[kRestore]) {
      SaveDesignsWhenChanged();
      CutListLines(kDesignViewWidth);
      RestoreDialog();
      GoToDesign();
      // A restore can add designs, so the design list is read again.
      LoadDesignList(true);
      CutListLines(kDesignViewWidth);
      RedrawDialog();
    } else if (chosen == db[kCopy]) {
      SaveDesignsWhenChanged();
      CopyDesign();
      ReloadBoth(true);
      CutListLines(kDesignViewWidth);
      RedrawDialog();
    } else if (chosen == db[kUpdateD] || chosen == fb[kUpdateF]) {
      UpdateHubData(image);
    } else if (chosen == db[kComplex]) {
      SaveDesignsWhenChanged();
      ComplexToSimple();
      ReloadBoth(true);
      CutListLines(kDesignViewWidth);
      AfterDesignCommand();
      RedrawDialog();
    } else if (chosen == db[kSuspendD] || chosen == fb[kSuspendF]) {
      // Both lists are written and their Heap blocks given back before the suspension. Files can
      // change meanwhile, so the lists are read from disk again afterwards.
      SaveChangedLists();
      FreeBoth();
      SuspendToSystem();
      ReloadBoth(false);
      if (g.shownView == 1) {
        ShowDesignView(true, kDesignViewWidth);
      } else {
        ShowFileView(true);
      }
      ui::RedrawAllObjects(true);
    } else if (chosen == fb[kCopyFile] || chosen == fb[kDeleteFile] || chosen == fb[kRenameFile]) {
      if (ListChanged(ListKind::Files)) SaveFileList();
      const uint8_t r = chosen == fb[kCopyFile]     ? CopyFileCommand()
                        : chosen == fb[kDeleteFile] ? DeleteFileCommand()
                                                    : RenameFileCommand();
      // Only a finished command changes the directory, so only then is the list read again.
      if (r == kCommandDone) LoadFileList(false);
      pc::Poke16(g.fileSelection, SelectedFileIndex());
      ShowFileView(true);
    } else if (chosen == fb[kEditFile]) {
      SaveChangedLists();
      const uint16_t k = pc::Peek16(g.fileSelection);
      std::string name;
      if (k >= 1 && k <= ListCount(ListKind::Files)) {
        // The name is copied out before FreeBoth, as the record is gone after it.
        name = FullLine(ListKind::Files, k).substr(0, kFileNameWidth);
        name = name.substr(0, name.find(' '));
      }
      FreeBoth();
      EditFile(name, 1);
      ReloadBoth(false);
      FullListLines();
      RedrawDialog();
    } else if (chosen == db[kCancelD] || chosen == fb[kCancelF]) {
      CancelToEntry(image);
      break;
    } else if (chosen == db[kOkD] || chosen == fb[kOkF]) {
      break;
    }
  }
  // Saving comes first, since FreeBoth takes away the records.
  SaveChangedLists();
  FreeBoth();
  // From here RedrawList ignores any call, and the hook that was set before the dialog is put
  // back.
  g.open = false;
  ListRedrawHook = savedHook;
  ui::CloseDialogScope();
  // After Cancel this is normally false, giving a full redraw and the result 2. It is true when
  // TEMPLATE had to stand in for a deleted entry design.
  const bool other = CurrentDesign() != g.entry;
  if (g.changed && other) return kResultNewDesign;
  if (g.changed) {
    ui::RedrawAllObjects(true);
  } else {
    ui::RedrawTopScope(g.rect.x1, g.rect.y1, int16_t(g.rect.x2 + 4), int16_t(g.rect.y2 + 4), true);
  }
  return 2;
}

}  // namespace hub::shell

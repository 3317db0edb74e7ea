/*
 * Runs the Restore Design dialog, from finding the sets under a prefix to restoring the chosen
 * one. Entering a prefix fills the list through ListSets, picking a line copies its name and disk
 * count into the two value fields, and OK passes the texts to RestoreDesign. The interface objects
 * read their texts through far pointers into the dialog's data, so code changes a text first and
 * then redraws its object. All functions share the state in g, which RestoreDialog sets up anew
 * each time.
 */
#include "shell/designs/restore_dialog.h"

#include <string>
#include <vector>

#include "lib/disk_error.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "shell/designs/backup.h"
#include "shell/designs/dialog_support.h"
#include "shell/designs/restore.h"
#include "ui/alert_boxes.h"
#include "ui/button.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/labelled_value.h"
#include "ui/object_manager.h"
#include "ui/scrolling_list.h"

namespace hub::shell {

namespace {

struct Restore {
  FarPtr ok, cancel, prefix, list, target, file, disks, restoring;
  FarPtr prefixText, targetText, fileText, disksText, restoringText;
  FarPtr items, names, count, selected;
  std::vector<BackupSet> sets;
} g;

void Redraw(FarPtr object) {
  ui::PointerOff();
  ui::DrawUIObject(object);
  ui::PointerOn();
}

// Called through RestoreProgressHook for each file, and with an empty path at the end, which
// disables the value again.
void ShowRestoring(std::string_view path) {
  SetCountedText(g.restoringText, path, 66);
  ui::SetUIObjectEnabled(g.restoring, !path.empty());
  // Text is drawn over what is there, so the last path is cleared first.
  ui::PointerOff();
  ui::DrawLabelledValue(g.restoring, true);
  ui::PointerOn();
}

void ListSets() {
  g.sets = FindBackupSets(CountedText(g.prefixText));
  for (size_t k = 0; k < g.sets.size(); ++k) {
    // Each name takes 9 bytes, a length byte and up to 8 characters, and each list item is a
    // 4-byte far pointer to it. The third set (k = 2) has its name at offset 18 and its pointer at
    // offset 8.
    const FarPtr name = g.names + uint16_t(9 * k);
    SetCountedText(name, g.sets[k].name, 8);
    pc::PokeFar(g.items + uint16_t(4 * k), name);
  }
  pc::Poke16(g.count, uint16_t(g.sets.size()));
  // The old selection and file name belong to the previous list. Clearing them means OK does
  // nothing until a set is picked from the new one.
  pc::Poke16(g.selected, 0);
  SetCountedText(g.fileText, "", 8);
  SetCountedText(g.disksText, "", 10);
  SetCountedText(g.restoringText, "", 66);
  ui::PointerOff();
  ui::DrawList(g.list, true, true);
  for (FarPtr o : {g.file, g.disks, g.restoring}) ui::DrawUIObject(o);
  ui::PointerOn();
}

}  // namespace

void RestoreDialog() {
  DialogData d(4096);
  const DialogRect r = DesignDialogRect();
  // The trap goes in before any diskette access and is removed last, after the dialog has closed.
  lib::InstallDiskErrorTrap();
  OpenDesignDialog(r, d.Counted("Restore Design"));
  const int16_t x = r.x1, y = r.y1;
  g = Restore{};
  g.prefixText = d.Counted("", 52);
  g.targetText = d.Counted("", 8);
  g.fileText = d.Counted("", 8);
  g.disksText = d.Counted("", 10);
  g.restoringText = d.Counted("", 66);
  // Both tables are sized for kMaxBackupSets, the limit FindBackupSets keeps, so ListSets cannot
  // write past them: 600 bytes of pointers and 1350 of names for 150 sets.
  g.items = d.Bytes(4 * kMaxBackupSets);
  g.names = d.Bytes(9 * kMaxBackupSets);
  g.count = d.Bytes(2);
  g.selected = d.Bytes(2);
  g.ok = ui::CreateButton(int16_t(x + 425), int16_t(y + 179), d.Counted("OK"));
  g.cancel = ui::CreateButton(int16_t(x + 425), int16_t(y + 208), d.Counted("Cancel"));
  g.prefix = ui::CreateEntryField(int16_t(x + 4), int16_t(y + 18), d.Counted("Source prefix"), g.prefixText,
                                  d.PathChars(), 52, lib::kNilPtr, 0);
  g.list = ui::CreateList(int16_t(x + 230), int16_t(y + 40), d.Counted("Designs to restore"), lib::kNilPtr, 10, 8,
                          g.selected, g.items, kMaxBackupSets - 1, g.count, lib::kNilPtr, 0);
  g.target = ui::CreateEntryField(int16_t(x + 25), int16_t(y + 173), d.Counted("Design to restore to"),
                                  g.targetText, d.DesignNameChars(), 8, lib::kNilPtr, 0);
  g.file = ui::CreateLabelledValue(int16_t(x + 25), int16_t(y + 188), d.Counted("File to restore"), g.fileText);
  g.disks = ui::CreateLabelledValue(int16_t(x + 25), int16_t(y + 200), d.Counted("Number of disks to restore"),
                                    g.disksText);
  g.restoring = ui::CreateLabelledValue(int16_t(x + 25), int16_t(y + 218), d.Counted("Restoring"), g.restoringText);
  ui::SetLabelledValueEnabled(g.restoring, false);
  DrawDesignDialog();
  // The previous hook is kept and put back after the loop, so no progress call reaches this
  // dialog's objects once it has closed.
  const RestoreProgressProcedure savedHook = RestoreProgressHook;
  RestoreProgressHook = ShowRestoring;
  for (;;) {
    const FarPtr chosen = ui::DialogKeyLoop();
    if (chosen == g.cancel) break;
    if (chosen == g.prefix) {
      SetCountedText(g.prefixText, CompletePrefix(CountedText(g.prefixText)), 52);
      Redraw(g.prefix);
      ListSets();
    } else if (chosen == g.list) {
      const uint16_t k = pc::Peek16(g.selected);
      // The selection counts from 1, and 0 means that no line is chosen; hence the k - 1 below.
      if (k >= 1 && k <= g.sets.size()) {
        SetCountedText(g.fileText, g.sets[k - 1].name, 8);
        SetCountedText(g.disksText, std::to_string(g.sets[k - 1].disks), 10);
        Redraw(g.file);
        Redraw(g.disks);
      }
    } else if (chosen == g.ok) {
      const std::string file = CountedText(g.fileText), target = CountedText(g.targetText);
      if (file.empty() || target.empty()) continue;
      // After a successful restore the dialog stays open for another one; only Cancel leaves the
      // loop.
      if (RestoreDesign(CountedText(g.prefixText), file, target)) continue;
      pc::Scratch text(32);
      SetCountedText(text.ptr(), "Unable to restore design", 31);
      // A true answer asks for the partial design to be removed. RemoveRestoredDesign still checks
      // that the last restore made it, so a refusal over an existing design deletes nothing.
      if (ui::ShowMessageWithName(0, 0, 529, 76, text.ptr(), target, ui::kAlertRecoverCheckBox))
        RemoveRestoredDesign(target);
    }
  }
  RestoreProgressHook = savedHook;
  CloseDesignDialog();
  lib::RemoveDiskErrorTrap();
}

}  // namespace hub::shell

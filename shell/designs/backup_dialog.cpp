/*
 * Runs the Backup Design dialog as a loop that acts on whichever object the user chose, until
 * Cancel. The texts and selections live in memory shared with the interface objects, so the code
 * changes a value through its far pointer and then redraws the object. A new prefix goes through
 * Detect, which finds the disk type, to Required, which works out the estimates; a new type or a
 * listed design goes straight to Required. OK hands the fields to BackupDesign, which reports
 * paths back through BackupProgressHook.
 */
#include "shell/designs/backup_dialog.h"

#include <algorithm>
#include <string>

#include "lib/disk_error.h"
#include "platform/machine/memory.h"
#include "shell/designs/backup.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/dialog_support.h"
#include "ui/button.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/labelled_value.h"
#include "ui/object_manager.h"
#include "ui/option_group.h"
#include "ui/scrolling_list.h"

namespace hub::shell {

namespace {

// Listed in the order of disk types 1 to 5; the choice is used directly as an index for
// DiskCapacity, so both orders must agree.
constexpr const char* kTypeTexts[5] = {"5 1/4\"  360K", "3 1/2\"  720K", "5 1/4\"  1.2M", "3 1/2\" 1.44M",
                                       "Hard Disk"};

// The open dialog's objects and values.
struct Backup {
  FarPtr ok, cancel, list, types, prefix, design, total, disks, backingUp;
  FarPtr prefixText, designText, totalText, disksText, backingUpText;
  FarPtr selectedType, selectedDesign;
  // Kept between events, so a change of disk type gives a new estimate without scanning the design
  // again.
  uint32_t size = 0;
  uint16_t required = 1;
} g;

// The pointer is off while the object is drawn, so that the two do not disturb each other on the
// screen.
void Redraw(FarPtr object) {
  ui::PointerOff();
  ui::DrawUIObject(object);
  ui::PointerOn();
}

void ShowBackingUp(std::string_view path) {
  SetCountedText(g.backingUpText, path, 66);
  // An empty path, sent when a backup ends, disables the line again.
  ui::SetUIObjectEnabled(g.backingUp, !path.empty());
  // Text is drawn over what is there, so the last path is cleared first.
  ui::PointerOff();
  ui::DrawLabelledValue(g.backingUp, true);
  ui::PointerOn();
}

// Works from g.size and the selected type, so it must run after either changes. For 370060 bytes,
// type 1 gives 2 disks and type 5 gives 1.
void Required() {
  const uint8_t type = pc::Peek8(g.selectedType);
  g.required = DisksRequired(g.size, type);
  SetCountedText(g.disksText, std::to_string(g.required), 10);
  SetCountedText(g.totalText, std::to_string(g.size), 10);
  Redraw(g.disks);
  Redraw(g.total);
}

void Detect() {
  uint8_t type = pc::Peek8(g.selectedType);
  // Cancel leaves the selected type and the estimates as they were.
  if (!DetectDiskType(CountedText(g.prefixText), type)) return;
  pc::Poke8(g.selectedType, type);
  Redraw(g.types);
  // The number of formatted disks has no meaning for a hard disk, so that line is disabled.
  ui::SetUIObjectEnabled(g.disks, type != kHardDiskType);
  Required();
}

}  // namespace

uint16_t BackupDialog() {
  // Holds the texts and values that the dialog's objects point to, so it must live until the
  // dialog is closed.
  DialogData d(2048);
  const DialogRect r = DesignDialogRect();
  lib::InstallDiskErrorTrap();
  OpenDesignDialog(r, d.Counted("Backup Design"));
  const int16_t x = r.x1, y = r.y1;
  // Drops the pointers of an earlier dialog, whose memory is gone.
  g = Backup{};
  g.prefixText = d.Counted("", 46);
  g.designText = d.Counted("", 8);
  g.totalText = d.Counted("", 10);
  g.disksText = d.Counted("", 10);
  g.backingUpText = d.Counted("", 66);
  g.selectedType = d.Bytes(1);
  g.selectedDesign = d.Bytes(2);
  // The option group reads its items as one array, so they are laid out kSize bytes apart.
  const FarPtr items = d.Bytes(5 * ui::OptionItem::kSize);
  for (uint16_t k = 0; k < 5; ++k) {
    const FarPtr item = items + k * ui::OptionItem::kSize;
    pc::PokeFar(item + ui::OptionItem::text, d.Counted(kTypeTexts[k]));
    pc::PokeFar(item + ui::OptionItem::dependents, lib::kNilPtr);
  }
  const FarPtr pathChars = d.PathChars();
  // A design field takes design-name characters only, so no name leads outside the prefix.
  const FarPtr designChars = d.DesignNameChars();
  g.ok = ui::CreateButton(int16_t(x + 421), int16_t(y + 197), d.Counted("OK"));
  g.cancel = ui::CreateButton(int16_t(x + 421), int16_t(y + 226), d.Counted("Cancel"));
  g.list = ui::CreateList(int16_t(x + 23), int16_t(y + 28), d.Counted("Design                   "), lib::kNilPtr,
                          kDesignViewWidth, 10, g.selectedDesign, ListItems(ListKind::Designs), kMaxDesigns - 1,
                          ListCountPtr(ListKind::Designs), lib::kNilPtr, 0);
  ui::CreateLabelledValue(int16_t(x + 315), int16_t(y + 46), d.Counted("Destination disk type"), lib::kNilPtr);
  g.types = ui::CreateOptionGroup(int16_t(x + 345), int16_t(y + 60), lib::kNilPtr, 5, 0, g.selectedType, items, 5);
  g.prefix = ui::CreateEntryField(int16_t(x + 10), int16_t(y + 173), d.Counted("Destination prefix"), g.prefixText,
                                  pathChars, 46, lib::kNilPtr, 0);
  g.design = ui::CreateEntryField(int16_t(x + 10), int16_t(y + 191), d.Counted("Design to back up "), g.designText,
                                  designChars, 8, lib::kNilPtr, 0);
  g.total = ui::CreateLabelledValue(int16_t(x + 10), int16_t(y + 209), d.Counted("Total size of design"), g.totalText);
  g.disks = ui::CreateLabelledValue(int16_t(x + 10), int16_t(y + 227), d.Counted("Number of formatted disks required"),
                                    g.disksText);
  g.backingUp = ui::CreateLabelledValue(int16_t(x + 10), int16_t(y + 245), d.Counted("Backing up"), g.backingUpText);
  ui::SetLabelledValueEnabled(g.backingUp, false);
  DrawDesignDialog();
  // The former hook is put back on leaving, so that later backups do not draw into a closed
  // dialog.
  const BackupProgressProcedure savedHook = BackupProgressHook;
  BackupProgressHook = ShowBackingUp;
  for (;;) {
    const FarPtr chosen = ui::DialogKeyLoop();
    if (chosen == g.cancel) break;
    if (chosen == g.prefix) {
      // The completed prefix goes back into the field, so the user sees exactly what BackupDesign
      // will receive.
      SetCountedText(g.prefixText, CompletePrefix(CountedText(g.prefixText)), 46);
      Redraw(g.prefix);
      Detect();
    } else if (chosen == g.types) {
      Required();
    } else if (chosen == g.list) {
      const uint16_t k = pc::Peek16(g.selectedDesign);
      // Rows count from 1; 0 or a row beyond the list selects nothing.
      if (k >= 1 && k <= ListCount(ListKind::Designs)) {
        std::string line = ListLine(ListKind::Designs, k);
        // The name ends at the first blank or after 8 characters. Without a blank, find returns
        // npos and the limit of 8 applies.
        line = line.substr(0, std::min(line.find(' '), size_t(8)));
        SetCountedText(g.designText, line, 8);
        Redraw(g.design);
        g.size = DesignBackupSize(line);
        Required();
      }
    } else if (chosen == g.ok) {
      const std::string prefix = CountedText(g.prefixText), design = CountedText(g.designText);
      // With either field empty no backup starts, yet the design field is cleared in both cases.
      if (!prefix.empty() && !design.empty()) BackupDesign(prefix, design, g.required);
      SetCountedText(g.designText, "", 8);
      Redraw(g.design);
    }
  }
  BackupProgressHook = savedHook;
  CloseDesignDialog();
  lib::RemoveDiskErrorTrap();
  return 2;
}

}  // namespace hub::shell

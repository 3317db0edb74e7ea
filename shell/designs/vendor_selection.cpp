/*
 * Runs a dialog in which a data file is picked from a list or typed by name, and tries the choice
 * out before reporting it. BuildVendorList merges two directory scans into one block of machine
 * memory, held by gList, whose addresses the list control works on while the key loop runs. A
 * newly selected row is copied into the entry field, and OK takes whatever that field then holds.
 * VendorDataFileFault loads that name as a trial, and only an empty fault lets it reach the
 * caller. The block must therefore be built before the list control and freed only after the loop.
 */
#include "shell/designs/vendor_selection.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/dialog_support.h"
#include "shell/designs/directory_scan.h"
#include "shell/designs/design_boxes.h"
#include "shell/screens/hub_data_check.h"
#include "shell/screens/hub_data_file.h"
#include "shell/screens/local_configuration.h"
#include "ui/button.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/labelled_value.h"
#include "ui/object_manager.h"
#include "ui/scrolling_list.h"

namespace hub::shell {
namespace {

constexpr uint8_t kReadOnly = 0;
constexpr uint16_t kReadBlock = 4096;

// The list in machine memory: the count, the selection, the table of far
// pointers and the records (counted names).
struct VendorList {
  // Null until a list is built and again once it is freed. The address methods below dereference
  // it unchecked, so callers test it first.
  std::unique_ptr<pc::Scratch> area;
  FarPtr count() const { return area->ptr(); }
  FarPtr selection() const { return area->ptr() + 2; }
  FarPtr items() const { return area->ptr() + 4; }
  // k is 1-based. The records follow the full pointer table: record 1 is at 4 + 4 * 50 = 204,
  // record 2 at 224, and record 50 at 1184, ending at byte 1204, the size of the block.
  FarPtr record(uint16_t k) const { return area->ptr() + int(4 + 4 * kMaxVendors + kVendorRecordSize * (k - 1)); }
};
VendorList gList;

constexpr size_t kListAreaSize = 4 + 4 * kMaxVendors + kVendorRecordSize * kMaxVendors;

void AddNames(std::string_view pattern, std::vector<std::string>& names) {
  std::vector<FoundEntry> found;
  ScanDirectory(pattern, 0, found);
  for (const FoundEntry& e : found) {
    // The limit spans both scans because names is carried over: 45 names from the first leave room
    // for 5 from the second.
    if (names.size() >= kMaxVendors) break;
    const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return EqualIgnoringCase(n, e.name); });
    if (!listed) names.push_back(e.name.substr(0, kVendorNameLength));
  }
  std::sort(names.begin(), names.end());
}

// The file as the loader reads it, "" when it opens; the text of its failure.
std::string ReadWhole(std::string_view path, std::vector<uint8_t>& bytes) {
  lib::FileRecord f;
  lib::OpenFile(f, path, kReadOnly);
  if (f.result != 0) return "Cannot find/open the HUB data file";
  uint32_t size = 0, start = 0;
  // Seeking to the end yields the file's size; the second seek goes back to the start for reading.
  lib::SeekFile(f, uint32_t(0), 2, size);
  if (f.result == 0) lib::SeekFile(f, uint32_t(0), 0, start);
  std::string fault;
  if (f.result != 0 || size > lib::kHubDataMaxSize) fault = "Cannot read data from the HUB data file";
  pc::Scratch block(kReadBlock);
  // A 10000-byte file is read as 4096, 4096 and 1808 bytes. A short read sets the fault, which
  // also stops the loop from spinning on zero bytes. Faults do not return here, so the file is
  // still closed below.
  while (fault.empty() && bytes.size() < size) {
    const uint16_t want = uint16_t(std::min<uint32_t>(kReadBlock, size - bytes.size()));
    const uint16_t got = lib::ReadFile(f, block.ptr(), want);
    if (f.result != 0 || got != want) fault = "Cannot read data from the HUB data file";
    bytes.insert(bytes.end(), block.host(), block.host() + got);
  }
  lib::CloseFile(f);
  return fault;
}

}  // namespace

void FreeVendorList() { gList.area.reset(); }

void BuildVendorList(std::string_view nameInUse) {
  FreeVendorList();
  std::vector<std::string> names;
  AddNames("*.DAT", names);
  std::string pattern;
  if (JoinPath(pattern, {lib::ProjectDirectory(), "TEMPLATE\\*.DAT"})) AddNames(pattern, names);

  gList.area = std::make_unique<pc::Scratch>(kListAreaSize);
  std::memset(gList.area->host(), 0, kListAreaSize);
  uint16_t selected = 0;
  for (uint16_t k = 1; k <= names.size(); ++k) {
    const FarPtr record = gList.record(k);
    SetCountedText(record, names[k - 1], kVendorNameLength);
    pc::PokeFar(gList.items() + int(4 * (k - 1)), record);
    // The first match wins, and 0 remains when the name in use is not listed.
    if (selected == 0 && EqualIgnoringCase(names[k - 1], nameInUse)) selected = k;
  }
  pc::Poke16(gList.count(), uint16_t(names.size()));
  pc::Poke16(gList.selection(), selected);
}

uint16_t VendorCount() { return gList.area ? pc::Peek16(gList.count()) : 0; }
std::string VendorName(uint16_t index) {
  // Without a list the count is 0, so the range test fails before record() touches the block.
  return index >= 1 && index <= VendorCount() ? CountedText(gList.record(index)) : std::string();
}
uint16_t VendorListSelection() { return gList.area ? pc::Peek16(gList.selection()) : 0; }

std::string VendorDataFileFault(std::string_view name) {
  // A name is looked for in the design directory and TEMPLATE only.
  if (!IsPlainFileName(name)) return "Cannot find/open the HUB data file";
  std::vector<uint8_t> bytes;
  bool inTemplate = false;
  std::string fault = ReadWhole(name, bytes);
  // Only a failed open leads on to TEMPLATE; a local file that opens but cannot be read is final.
  // The text itself is the signal, so it must match the one in ReadWhole.
  if (fault == "Cannot find/open the HUB data file") {
    std::string path;
    if (!JoinPath(path, {lib::ProjectDirectory(), "TEMPLATE\\", name})) return fault;
    inTemplate = true;
    bytes.clear();
    fault = ReadWhole(path, bytes);
  }
  if (!fault.empty()) return fault;
  // The version is the first two bytes, low byte first. Testing the size first guards the indexing
  // and makes an empty file count as a wrong version.
  if (bytes.size() < 2 || (bytes[0] | (bytes[1] << 8)) != lib::kHubDataVersion)
    return inTemplate ? "Wrong version of the HUB data file in TEMPLATE"
                      : "Wrong version of the HUB data file.  Use REVAMP.EXE";
  if (!HubDataFault(std::span<const uint8_t>(bytes.data(), bytes.size())).empty())
    return "Cannot read data from the HUB data file";
  return "";
}

uint8_t VendorSelection(const HubDataImage& image, std::string& dataFileName) {
  DialogData d(512);
  const DialogRect r = DesignDialogRect();
  const std::string remembered = dataFileName;
  std::string selected = dataFileName;
  OpenDesignDialog(r, d.Counted(""));
  const int16_t x = r.x1, y = r.y1;
  const FarPtr nameText = d.Counted(selected.substr(0, kVendorNameLength), kVendorNameLength);
  const FarPtr ok = ui::CreateButton(int16_t(x + 417), int16_t(y + 211), d.Counted("OK"));
  const FarPtr cancel = ui::CreateButton(int16_t(x + 417), int16_t(y + 240), d.Counted("Cancel"));
  ui::CreateLabelledValue(int16_t(x + 180), int16_t(y + 5), d.Counted("Vendor Selection"), lib::kNilPtr);
  BuildVendorList(dataFileName);
  const FarPtr list = ui::CreateList(int16_t(x + 49), int16_t(y + 38), d.Counted("Vendors"), lib::kNilPtr,
                                     27, 10, gList.selection(), gList.items(), kMaxVendors - 1,
                                     gList.count(), lib::kNilPtr, 0);
  const FarPtr field = ui::CreateEntryField(int16_t(x + 69), int16_t(y + 186), d.Counted("Selected vendor"), nameText,
                                            d.PathChars(), kVendorNameLength, lib::kNilPtr, 0);
  DrawDesignDialog();
  // Starting from the preselected row means that choosing it again neither asks to save nor
  // overwrites a typed name.
  uint16_t handled = VendorListSelection();
  for (;;) {
    const FarPtr chosen = ui::DialogKeyLoop();
    if (chosen == list && VendorListSelection() != handled) {
      handled = VendorListSelection();
      if (LocalConfigurationsChanged()) AskSaveLocalConfigurations(image);
      std::string name = VendorName(handled);
      // The name ends at its first space; with none, find gives npos and the minimum falls back to
      // 12.
      selected = name.substr(0, std::min(name.find(' '), size_t(kVendorNameLength)));
      SetCountedText(nameText, selected, kVendorNameLength);
      ui::PointerOff();
      ui::DrawUIObject(field);
      ui::PointerOn();
    } else if (chosen == cancel) {
      if (LocalConfigurationsChanged()) AskSaveLocalConfigurations(image);
      // Restoring the old name makes the comparison after the loop return unchanged, with no trial
      // load.
      selected = remembered;
      break;
    } else if (chosen == ok) {
      selected = CountedText(nameText);
      break;
    }
  }
  FreeVendorList();
  CloseDesignDialog();
  // A name differing only in case counts as the same, so dataFileName keeps its old spelling.
  if (EqualIgnoringCase(selected, remembered)) return kVendorUnchanged;
  // The choice is read as the reload will read it: one that would end the
  // shell is shown and the data file in use stays.
  const std::string fault = VendorDataFileFault(selected);
  if (!fault.empty()) {
    ShowDesignMessage(500, 55, fault);
    return kVendorUnchanged;
  }
  dataFileName = selected;
  return kVendorChanged;
}

}  // namespace hub::shell

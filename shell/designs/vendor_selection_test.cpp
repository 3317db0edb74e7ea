// Vendor Selection: the list of the design's and TEMPLATE's data files, the
// check of a choice before the shell switches to it, and the dialog driven
// by keys.
#include "shell/designs/vendor_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_boxes.h"
#include "shell/screens/local_configuration.h"
#include "shell/designs/testing/designs_rig.h"
#include "shell/designs/vendor_commands.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/shell_startup.h"
#include "tools/data_file/data_compiler.h"
#include "ui/keyboard.h"

namespace hub::shell {
namespace {

using testing::DesignsRig;

const char* const kSource = R"(STARTUP "Main"
SCREEN "Main"
  CATEGORY "Tools"
    BUTTON "Edit"
      MAIN INTERNAL "Edit_File"
    END
  END
END
)";

std::string DataFile() {
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(datafile::CompileDataSource(kSource, image, error)) << error;
  return std::string(image.begin(), image.end());
}

std::vector<std::string> gSeen;
void OnBox(std::string_view line1, std::string_view) {
  gSeen.emplace_back(line1);
  DesignsRig::Answer({testing::kRight});
}

class Vendors : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<DesignsRig>();
    ui::PointerState.pointerStep = 8;
    ui::PointerState.motionRepeat = 1;
    rig_->WriteFile("PROJ/ALPHA/KEEP.TXT", "");
    ASSERT_EQ(pc::DosChangeDirectory("C:\\PROJ\\ALPHA"), 0);
    gSeen.clear();
    DesignBoxHook = OnBox;
    SetLocalConfigurationsChanged(false);
  }
  void TearDown() override {
    DesignBoxHook = nullptr;
    FreeVendorList();
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (uint16_t k = 1; k <= VendorCount(); ++k) names.push_back(VendorName(k));
    return names;
  }
  std::unique_ptr<DesignsRig> rig_;
};

TEST_F(Vendors, ListsTheDesignsAndTemplatesDataFilesOnce) {
  const std::string data = DataFile();
  for (const char* f : {"PROJ/ALPHA/DRELMHUB.DAT", "PROJ/ALPHA/ACME.DAT", "PROJ/ALPHA/NOTES.TXT",
                        "PROJ/TEMPLATE/DRELMHUB.DAT", "PROJ/TEMPLATE/ACME.DAT", "PROJ/TEMPLATE/BETA.DAT"})
    rig_->WriteFile(f, data);
  rig_->WriteFile("PROJ/ALPHA/SUB.DAT/X", "");  // a directory is not a data file
  BuildVendorList("BETA.DAT");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"ACME.DAT", "BETA.DAT", "DRELMHUB.DAT"}));
  EXPECT_EQ(VendorListSelection(), 2);
  BuildVendorList("OTHER.DAT");
  EXPECT_EQ(VendorListSelection(), 0);
}

TEST_F(Vendors, TheFirstFiftyFound) {
  for (int i = 0; i < 45; ++i) rig_->WriteFile(std::string("PROJ/ALPHA/D") + std::to_string(100 + i) + ".DAT", "");
  for (int i = 0; i < 10; ++i) rig_->WriteFile(std::string("PROJ/TEMPLATE/T") + std::to_string(i) + ".DAT", "");
  BuildVendorList("DRELMHUB.DAT");
  const std::vector<std::string> names = Listed();
  ASSERT_EQ(names.size(), 50u);
  EXPECT_EQ(names.front(), "D100.DAT");
  EXPECT_EQ(names[44], "D144.DAT");  // every name of the design, then five of TEMPLATE
  EXPECT_EQ(names[45].substr(0, 1), "T");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// What the reload of a chosen name would end with, found before it ends the shell.
TEST_F(Vendors, AChoiceIsCheckedAsTheReloadReadsIt) {
  const std::string data = DataFile();
  std::string version = data;
  version[0] = 7;
  std::string pointer = data;
  pointer[6] = char(0xF0);
  pointer[7] = char(0xFF);
  rig_->WriteFile("PROJ/ALPHA/GOOD.DAT", data);
  rig_->WriteFile("PROJ/TEMPLATE/TGOOD.DAT", data);
  rig_->WriteFile("PROJ/ALPHA/OLD.DAT", version);
  rig_->WriteFile("PROJ/TEMPLATE/TOLD.DAT", version);
  rig_->WriteFile("PROJ/ALPHA/EMPTY.DAT", "");
  rig_->WriteFile("PROJ/ALPHA/BAD.DAT", pointer);
  rig_->WriteFile("PROJ/ALPHA/BIG.DAT", data + std::string(48500, '\0'));
  rig_->WriteFile("PROJ/OUT.DAT", data);
  struct Case {
    const char* name;
    const char* fault;
  } cases[] = {
      {"GOOD.DAT", ""},
      {"TGOOD.DAT", ""},
      {"NONE.DAT", "Cannot find/open the HUB data file"},
      {"OLD.DAT", "Wrong version of the HUB data file.  Use REVAMP.EXE"},
      {"TOLD.DAT", "Wrong version of the HUB data file in TEMPLATE"},
      {"EMPTY.DAT", "Wrong version of the HUB data file.  Use REVAMP.EXE"},
      {"BAD.DAT", "Cannot read data from the HUB data file"},
      {"BIG.DAT", "Cannot read data from the HUB data file"},
      {"..\\OUT.DAT", "Cannot find/open the HUB data file"},
      {"", "Cannot find/open the HUB data file"},
  };
  for (const Case& c : cases) EXPECT_EQ(VendorDataFileFault(c.name), c.fault) << c.name;
}

// The question's No.
const std::vector<const char*> kNo = {"Home", "Tab", "Enter"};

// Keys that put a name into the "Selected vendor" field: focus it (OK,
// Cancel, the list, the field), clear its twelve characters, type.
void TypeName(const std::string& name) {
  DesignsRig::Keys({"Home", "Tab", "Tab", "Tab", "Enter", "Home"});
  for (int i = 0; i < 12; ++i) DesignsRig::Keys({"Del"});
  DesignsRig::Type(name);
  DesignsRig::Keys({"Enter"});
}

TEST_F(Vendors, TheDialogSwitchesOnlyToADataFileThatLoads) {
  const std::string data = DataFile();
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", data);
  rig_->WriteFile("PROJ/TEMPLATE/ACME.DAT", data);
  rig_->WriteFile("PROJ/ALPHA/OLD.DAT", std::string(1, '\x07') + data.substr(1));
  struct Case {
    const char* what;
    const char* typed;  // nullptr: nothing typed
    bool pickFirst;     // the list's first row chosen
    bool cancel;
    uint8_t result;
    const char* inUse;
    std::vector<std::string> boxes;
  } cases[] = {
      {"the name in use and OK", nullptr, false, false, kVendorUnchanged, "DRELMHUB.DAT", {}},
      {"another vendor from the list", nullptr, true, false, kVendorChanged, "ACME.DAT", {}},
      {"another vendor typed and OK", "ACME.DAT", false, false, kVendorChanged, "ACME.DAT", {}},
      {"another vendor and Cancel", "ACME.DAT", false, true, kVendorUnchanged, "DRELMHUB.DAT", {}},
      {"a file that is not there", "NONE.DAT", false, false, kVendorUnchanged, "DRELMHUB.DAT",
       {"Cannot find/open the HUB data file"}},
      {"a file of another version", "OLD.DAT", false, false, kVendorUnchanged, "DRELMHUB.DAT",
       {"Wrong version of the HUB data file.  Use REVAMP.EXE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSeen.clear();
    // Picking from the list and Cancel ask to save the changed local
    // configurations first: answered No.
    const bool asks = c.pickFirst || c.cancel;
    SetLocalConfigurationsChanged(asks);
    if (c.typed) TypeName(c.typed);
    // From the list's line-up box two steps left to its first row.
    if (c.pickFirst) DesignsRig::Keys({"Home", "Tab", "Tab", "Left", "Left", "Enter"});
    if (c.pickFirst) DesignsRig::Answer({kNo});
    DesignsRig::Keys({"Home"});
    if (c.cancel) DesignsRig::Keys({"Tab"});
    DesignsRig::Keys({"Enter"});
    if (c.cancel) DesignsRig::Answer({kNo});
    std::string inUse = "DRELMHUB.DAT";
    EXPECT_EQ(VendorSelection(HubDataImage(), inUse), c.result);
    EXPECT_EQ(inUse, c.inUse);
    EXPECT_EQ(gSeen, c.boxes);
    EXPECT_FALSE(LocalConfigurationsChanged());
    EXPECT_FALSE(std::filesystem::exists(rig_->HostPath("PROJ/ALPHA/DRELMHUB.DAT")));
  }
}

std::string gNewName;
void TakeName(std::string_view name) { gNewName = name; }

// In the shell: Vendor_Window in the INTERNAL table hands the chosen name
// to the shell; the maintenance commands do their work and leave the end of
// the program to the start-up.
TEST_F(Vendors, TheShellsEntries) {
  InitVendorCommands(TakeName);
  const std::string data = DataFile();
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", data);
  rig_->WriteFile("PROJ/TEMPLATE/ACME.DAT", data);
  std::string code(1, char(lib::TokenByte(lib::kTokInternal)));
  code += "Vendor_Window";
  code += '\0';
  code += char(lib::TokenByte(lib::kTokSemicolon));
  const pc::FarPtr at = rig_->Data(uint16_t(code.size()));
  pc::CopyToReal(at, code.data(), code.size());
  HubDataImage image;
  image.base = at;
  image.nextFree = at + int(code.size());
  image.capacity = uint16_t(code.size());
  TypeName("ACME.DAT");
  DesignsRig::Keys({"Home", "Enter"});
  pc::FarPtr next = lib::kNilPtr;
  EXPECT_EQ(RunActionCode(image, next, at), kVendorChanged);
  EXPECT_EQ(gNewName, "ACME.DAT");

  const size_t before = rig_->ConsoleLog().size();
  MergeAllVendorFilesHook();
  EXPECT_EQ(rig_->ConsoleLog().substr(before), "Done.\r\n");
}

}  // namespace
}  // namespace hub::shell

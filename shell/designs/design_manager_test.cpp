// The design manager driven by keys on the shell's rig: choosing another
// design and leaving with OK or Cancel, a description saved from its column,
// and Update HUB Data with and without its question.
#include "shell/designs/design_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/heaps.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_commands.h"
#include "shell/designs/design_directory.h"
#include "shell/designs/testing/designs_rig.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"

namespace hub::shell {
namespace {

using testing::ShellRig;

// Holds the first line of each box that OnBox saw, so a test that expects no question checks that
// it is empty.
std::vector<std::string> gBoxes;
std::vector<const char*> gAfterBox;  // the keys that follow a box's answer
// Answers a design box from the keyboard: the keys of kRight are queued first, then those the test
// left in gAfterBox, which carry on in the manager once the box has closed. Clearing gAfterBox
// keeps a second box from replaying them.
void OnBox(std::string_view line1, std::string_view) {
  gBoxes.emplace_back(line1);
  for (const char* k : shell::testing::kRight) ShellRig::Keys({k});
  for (const char* k : gAfterBox) ShellRig::Keys({k});
  gAfterBox.clear();
}

// The keys wait in the queue until DesignManager reads them in order, so a test queues the whole
// way out, OK or Cancel included, before it makes the call.
void Keys(const std::vector<const char*>& keys) {
  for (const char* k : keys) ShellRig::Keys({k});
}

// Tab order of the Design View: its ten buttons, the design list, the
// design files, the description.
const std::vector<const char*> kFirstDesign = {"Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab",  "Tab",
                                               "Tab",  "Tab", "Tab", "Left", "Left", "Enter"};
// Five tabs after Home reach the sixth button. In the same way kOk counts eight to the ninth and
// kCancel nine to the tenth, so a button added or moved in the Design View shifts all of these
// lists.
const std::vector<const char*> kUpdate = {"Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"};
const std::vector<const char*> kOk = {"Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"};
const std::vector<const char*> kCancel = {"Home", "Tab", "Tab", "Tab", "Tab", "Tab",
                                          "Tab",  "Tab", "Tab", "Tab", "Enter"};
// Twelve tabs pass the ten buttons, the design list and the design files, and so land on the
// description.
const std::vector<const char*> kDescription = {"Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab",
                                               "Tab",  "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"};

class Manager : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<ShellRig>();
    lib::InitHeap();
    InitDesignCommands();
    ui::PointerState.worldWidth = 639;
    ui::PointerState.worldHeight = 469;
    ui::PointerState.pointerStep = 8;
    ui::PointerState.motionRepeat = 1;
    gBoxes.clear();
    DesignBoxHook = OnBox;
    // Each design gets a directory with one file named after it. They are written before
    // GoToDesign below, so that PROJ/TEMPLATE exists by then.
    for (const char* d : {"ALPHA", "BETA", "TEMPLATE"}) {
      std::string path = "PROJ/";
      path += d;
      path += "/";
      path += d;
      path += ".SCH";
      rig_->WriteFile(path, d);
    }
    SetCurrentDesign("TEMPLATE");
    GoToDesign();
    fixture_ = std::make_unique<testing::ImageFixture>();
  }
  // The hook and the scope level are global and outlive the fixture, so both are put back here
  // even when a test left a dialog open.
  void TearDown() override {
    DesignBoxHook = nullptr;
    while (ui::ScopeLevel > 0) ui::CloseDialogScope();
  }
  static std::string Directory() {
    std::string dir;
    pc::DosCurrentDirectory(pc::DosCurrentDrive(), &dir);
    return dir;
  }
  // Declared before fixture_, so the rig is destroyed after it.
  std::unique_ptr<ShellRig> rig_;
  std::unique_ptr<testing::ImageFixture> fixture_;
  HubDataImage Image() const { return fixture_->image(); }
};

TEST_F(Manager, AnotherDesignChosenThenOkOrCancel) {
  struct Case {
    const char* what;
    std::vector<const char*> leave;
    uint8_t result;
    const char* design;
  };
  const Case cases[] = {{"OK", kOk, 7, "ALPHA"}, {"Cancel", kCancel, 2, "TEMPLATE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The OK case leaves ALPHA current, so each case starts again from TEMPLATE.
    SetCurrentDesign("TEMPLATE");
    GoToDesign();
    Keys(kFirstDesign);
    Keys(c.leave);
    EXPECT_EQ(DesignManager(Image()), c.result);
    EXPECT_EQ(CurrentDesign(), c.design);
    EXPECT_EQ(Directory(), std::string("PROJ\\") + c.design);
    EXPECT_EQ(ui::ScopeLevel, 0);
  }
  // Nothing chosen: result 2, the design as it was.
  Keys(kOk);
  EXPECT_EQ(DesignManager(Image()), 2);
  EXPECT_EQ(CurrentDesign(), "TEMPLATE");
  EXPECT_TRUE(gBoxes.empty());
}

// The design of entry has no directory to go back to. The result is 7 although the user cancelled,
// because TEMPLATE is not the design that was current at entry.
TEST_F(Manager, CancelFallsBackToTemplateWhenTheEntryDesignIsGone) {
  SetCurrentDesign("GONE");
  Keys(kCancel);
  EXPECT_EQ(DesignManager(Image()), 7);
  EXPECT_EQ(CurrentDesign(), "TEMPLATE");
  EXPECT_EQ(Directory(), "PROJ\\TEMPLATE");
}

TEST_F(Manager, DescriptionSavedFromColumnEleven) {
  Keys(kDescription);
  ShellRig::Type("First board");
  Keys({"Enter"});
  Keys(kOk);
  EXPECT_EQ(DesignManager(Image()), 2);
  const std::string list = rig_->ReadFile("PROJ/DESIGNS.LST");
  ASSERT_EQ(list.size(), 3u * 65);
  // The records stand in name order, 65 bytes each: ALPHA at 0, BETA at 65, TEMPLATE at 130. Byte
  // 0 is the text length; here 8 letters, 2 blanks and 11 characters of description make 21.
  const std::string record = list.substr(2 * 65, 65);
  EXPECT_EQ(record.substr(1, uint8_t(record[0])).substr(0, 21), "TEMPLATE  First board");
  EXPECT_EQ(uint8_t(record[64]), 21);
}

TEST_F(Manager, FileDescriptionOfATwelveCharacterNameFromColumnFifteen) {
  rig_->WriteFile("PROJ/TEMPLATE/ABCDEFGH.SCH", "sheet");
  // File View (the view group's second item), then in it: the file list
  // after its eight buttons, its first row, the description after it, OK
  // (the seventh button).
  std::vector<const char*> keys = kDescription;
  // Enter at the description would start an entry there; a thirteenth tab goes on to the view
  // group instead.
  keys.back() = "Tab";
  for (const char* k : {"Space", "Enter", "Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Left",
                        "Left", "Enter", "Tab", "Enter"})
    keys.push_back(k);
  Keys(keys);
  ShellRig::Type("Board notes");
  Keys({"Enter", "Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Enter"});
  EXPECT_EQ(DesignManager(Image()), 2);
  const std::string list = rig_->ReadFile("PROJ/TEMPLATE/FILES.LST");
  ASSERT_GE(list.size(), 65u);
  const std::string record = list.substr(0, 65);
  // Twelve characters of name and two blanks put the description at column 15.
  EXPECT_EQ(record.substr(1, uint8_t(record[0])), "ABCDEFGH.SCH  Board notes");
}

TEST_F(Manager, UpdateHubDataAsksOnlyInAnotherDesign) {
  Keys(kUpdate);
  Keys(kOk);
  DesignManager(Image());
  EXPECT_TRUE(std::filesystem::exists(rig_->HostPath("PROJ/TEMPLATE/DRELMHUB.DAT")));
  EXPECT_TRUE(gBoxes.empty());
  Keys(kFirstDesign);
  Keys(kUpdate);
  // Queued now, these keys would come before the box's answer and be read by the box, so OnBox
  // adds them after it.
  gAfterBox = kOk;
  EXPECT_EQ(DesignManager(Image()), 7);
  EXPECT_EQ(gBoxes, std::vector<std::string>{"This will copy local configurations from"});
  EXPECT_TRUE(std::filesystem::exists(rig_->HostPath("PROJ/ALPHA/DRELMHUB.DAT")));
}

}  // namespace
}  // namespace hub::shell

// The Backup Design and Restore Design dialogs driven by keys: the prefix's
// disk type and the estimate, the design taken from the design list, and a
// set restored under a new name or refused over an existing one.
#include "shell/designs/backup_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_diskette.h"
#include "shell/designs/backup_disk_file.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/restore_dialog.h"
#include "shell/designs/testing/designs_rig.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"

namespace hub::shell {
namespace {

using testing::DesignsRig;

std::vector<std::string> gSeen;
std::function<void(const std::string&)> gEvent;

// Every box answered with its right-hand button; the event then queues
// whatever the dialog is to do next.
void OnBox(std::string_view line1, std::string_view) {
  const std::string text(line1);
  gSeen.push_back(text);
  DesignsRig::Answer({testing::kRight});
  if (gEvent) gEvent(text);
}

void Keys(const std::vector<const char*>& keys) {
  for (const char* k : keys) DesignsRig::Keys({k});
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<DesignsRig>();
    ui::PointerState.worldWidth = 639;
    ui::PointerState.worldHeight = 469;
    // Each arrow moves the pointer 8 pixels: two to the left take it from a
    // list's line-up box to its first row.
    ui::PointerState.pointerStep = 8;
    ui::PointerState.motionRepeat = 1;
    SetListDesignName("TEMPLATE");
    gSeen.clear();
    DesignBoxHook = OnBox;
    d1_ = Dir("D1");
    d2_ = Dir("D2");
    rig_->WriteFile("PROJ/ALPHA/ALPHA.SCH", std::string(370000, 's'));
    rig_->WriteFile("PROJ/ALPHA/SUB/PART.NET", "net");
    LoadDesignList(false);
    CutListLines(kDesignViewWidth);
  }
  void TearDown() override {
    DesignBoxHook = nullptr;
    gEvent = nullptr;
    while (ui::ScopeLevel > 0) ui::CloseDialogScope();
  }
  std::string Dir(const std::string& name) const {
    const std::string dir = std::filesystem::path(rig_->root()).parent_path() / name;
    std::filesystem::create_directories(dir);
    return dir;
  }
  static void Insert(const std::string& dir) {
    std::string error;
    ASSERT_TRUE(pc::dos::InsertDiskette('A', dir, 360, false, &error)) << error;
  }
  static ParsedDiskFile Parse(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return ParseBackupDiskFile(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Backs ALPHA up to A: through the dialog, over two diskettes.
  void Backup() {
    Insert(d1_);
    gEvent = [this](const std::string& text) {
      if (text == "Insert disk : 2") Insert(d2_);
      if (text.rfind("Backup ", 0) == 0) Keys({"Home", "Tab", "Enter"});  // then Cancel
    };
    // The prefix (fifth in the Tab order), then the first row of the design
    // list (third), then OK.
    Keys({"Home", "Tab", "Tab", "Tab", "Tab", "Enter"});
    DesignsRig::Type("A:");
    Keys({"Enter", "Home", "Tab", "Tab", "Left", "Left", "Enter", "Home", "Enter"});
    EXPECT_EQ(BackupDialog(), 2);
  }
  std::unique_ptr<DesignsRig> rig_;
  std::string d1_, d2_;
};

TEST_F(Dialogs, BackupFromTheDesignListWithTheEstimateOfTheDiskType) {
  Backup();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"Insert disk : 2", "Backup successfully completed"}));
  const ParsedDiskFile p1 = Parse(d1_ + "/ALPHA.1"), p2 = Parse(d2_ + "/ALPHA.2");
  // 370000 bytes and more on 360K diskettes: an estimate of two disks.
  EXPECT_EQ(p1.header.disks, 2);
  EXPECT_EQ(p2.header.disks, 2);
  EXPECT_EQ(p1.header.continued, 1);
  EXPECT_EQ(p2.header.continued, 0);
  EXPECT_EQ(ui::ScopeLevel, 0);
}

TEST_F(Dialogs, RestoreUnderANewNameThenOverItRefused) {
  Backup();
  gSeen.clear();
  Insert(d1_);
  gEvent = [this](const std::string& text) {
    if (text == "Insert disk : 2") {
      Insert(d2_);
      Keys({"Home", "Tab", "Enter"});  // Cancel once restored
    }
  };
  // The prefix (third), the first set (fourth), the new name (fifth), OK.
  Keys({"Home", "Tab", "Tab", "Enter"});
  DesignsRig::Type("A:");
  Keys({"Enter", "Home", "Tab", "Tab", "Tab", "Left", "Left", "Enter", "Home", "Tab", "Tab", "Tab", "Tab", "Enter"});
  DesignsRig::Type("BETA");
  Keys({"Enter", "Home", "Enter"});
  RestoreDialog();
  EXPECT_EQ(gSeen, std::vector<std::string>{"Insert disk : 2"});
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.SCH"), rig_->ReadFile("PROJ/ALPHA/ALPHA.SCH"));
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/SUB/PART.NET"), "net");

  // Again onto BETA: refused; the failure alert's "Recover incomplete
  // commands" left off keeps BETA as it is.
  gSeen.clear();
  Insert(d1_);
  gEvent = [](const std::string& text) {
    if (text == "Cannot restore - design already exists") Keys({"Home", "Enter", "Home", "Tab", "Enter"});
  };
  Keys({"Home", "Tab", "Tab", "Enter"});
  DesignsRig::Type("A:");
  Keys({"Enter", "Home", "Tab", "Tab", "Tab", "Left", "Left", "Enter", "Home", "Tab", "Tab", "Tab", "Tab", "Enter"});
  DesignsRig::Type("BETA");
  Keys({"Enter", "Home", "Enter"});
  RestoreDialog();
  EXPECT_EQ(gSeen, std::vector<std::string>{"Cannot restore - design already exists"});
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/SUB/PART.NET"), "net");
  EXPECT_EQ(ui::ScopeLevel, 0);

  // Refused over BETA with "Recover incomplete commands" taken: the restore
  // made nothing, so nothing is removed.
  const auto before = DesignsRig::Tree(rig_->HostPath("PROJ/BETA"));
  gSeen.clear();
  gEvent = [](const std::string& text) {
    if (text == "Cannot restore - design already exists")
      Keys({"Home", "Tab", "Enter", "Home", "Enter", "Home", "Tab", "Enter"});
  };
  Keys({"Home", "Tab", "Tab", "Enter"});
  DesignsRig::Type("A:");
  Keys({"Enter", "Home", "Tab", "Tab", "Tab", "Left", "Left", "Enter", "Home", "Tab", "Tab", "Tab", "Tab", "Enter"});
  DesignsRig::Type("BETA");
  Keys({"Enter", "Home", "Enter"});
  RestoreDialog();
  EXPECT_EQ(gSeen, std::vector<std::string>{"Cannot restore - design already exists"});
  EXPECT_EQ(DesignsRig::Tree(rig_->HostPath("PROJ/BETA")), before);
  EXPECT_EQ(ui::ScopeLevel, 0);
}

}  // namespace
}  // namespace hub::shell

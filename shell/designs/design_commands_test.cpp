// The design and file commands on a small project: the copy of a design
// with its renames and reference rewrite, the commands' main paths, and the
// names that must never reach a path outside the design they name.
#include "shell/designs/design_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_diskette.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/backup.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_copy.h"
#include "shell/designs/design_directory.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/file_copy.h"
#include "shell/designs/restore.h"
#include "shell/designs/testing/designs_rig.h"
#include "shell/screens/hub_config.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"

namespace hub::shell {
namespace {

using testing::DesignsRig;
using testing::Stamp;

// First line of each box OnBox saw, in order of appearance. Tests compare the whole vector, so a
// box too many fails as surely as a missing or wrong one; the second line is dropped and never
// checked.
std::vector<std::string> gBoxes;
// One entry answers one box, with its whole key sequence. Entries are used up strictly in order,
// so a box that comes unexpectedly takes the answer meant for the next one.
std::vector<std::vector<const char*>> gAnswers;  // the keys of the next boxes; then the right-hand button

// Installed as DesignBoxHook by SetUp. It notes the box and queues the keys that close it, so a
// command under test can run through its boxes without anyone at the keyboard.
void OnBox(std::string_view line1, std::string_view) {
  gBoxes.emplace_back(line1);
  if (!gAnswers.empty()) {
    DesignsRig::Answer({gAnswers.front()});
    gAnswers.erase(gAnswers.begin());
  } else {
    // For the overwrite questions the right-hand button is the consenting one, so a test that
    // scripts nothing agrees to the overwrite; Cancel has to be scripted with kLeft.
    DesignsRig::Answer({testing::kRight});
  }
}

// Gives each test its own drive with two designs, TEMPLATE and ALPHA, and leaves ALPHA current.
// Tests add further files with Put and compare whole directories through Design.
class Commands : public ::testing::Test {
 protected:
  // The rig comes first because Put resolves its paths through it. The current design is set last,
  // when the files that make up ALPHA's directory exist.
  void SetUp() override {
    rig_ = std::make_unique<DesignsRig>();
    InitHubConfig();
    InitDesignCommands();
    // Both vectors are globals and outlive the fixture; leftovers of a failed test would otherwise
    // answer or count as boxes of the next one.
    gBoxes.clear();
    gAnswers.clear();
    DesignBoxHook = OnBox;
    // TEMPLATE holds one file for each copy rule: a file named after the design (renamed), HUB.CFG
    // (left out in both modes), a .CFG with a reference (rewritten), and .BCF and .DAT files
    // (copied with all files, left out without configuration).
    Put("PROJ/TEMPLATE/TEMPLATE.SCH", "sheet");
    Put("PROJ/TEMPLATE/HUB.CFG", "DESIGN=.\\TEMPLATE");
    Put("PROJ/TEMPLATE/EMU.CFG", "LIB=.\\TEMPLATE\\LIB");
    Put("PROJ/TEMPLATE/EMU.BCF", "bcf");
    Put("PROJ/TEMPLATE/DRELMHUB.DAT", "dat");
    Put("PROJ/ALPHA/ALPHA.SCH", "alpha sheet");
    // Lies outside the project directory, where a name such as ..\HUB\EXE would lead. The tests
    // that compare the whole drive notice if it is touched.
    Put("HUB/EXE/TOOL.EXE", "tool");
    SetCurrentDesign("ALPHA");
    // The file commands are given plain names, which count from the current directory, so the
    // tests start inside ALPHA.
    GoToDesign();
  }
  void TearDown() override {
    // The hook is global like the vectors, so it is taken out before the rig goes. The loop after
    // it closes dialog scopes that a test which broke off may have left open.
    DesignBoxHook = nullptr;
    while (ui::ScopeLevel > 0) ui::CloseDialogScope();
  }
  // Creates missing directories, so a test can make a new design just by putting a file in it; an
  // existing file is overwritten. The stamp is set after the write because writing would change
  // it.
  void Put(const std::string& rel, const std::string& text, Stamp stamp = {}) const {
    std::filesystem::create_directories(std::filesystem::path(rig_->HostPath(rel)).parent_path());
    rig_->WriteFile(rel, text);
    DesignsRig::SetStamp(rig_->HostPath(rel), stamp);
  }
  // The design's tree as relative name to contents; a subdirectory appears as a name ending in a
  // slash with empty text. A design that does not exist gives an empty map too, so emptiness alone
  // does not prove that the directory is there.
  std::map<std::string, std::string> Design(const std::string& name) const {
    return DesignsRig::Tree(rig_->HostPath("PROJ/" + name));
  }
  std::unique_ptr<DesignsRig> rig_;
};

TEST_F(Commands, CopyDesignFilesRenamesRewritesAndLeavesOutConfiguration) {
  // A date far in the past, so a copy that merely got the time of copying cannot pass the stamp
  // check.
  const Stamp old{1991, 3, 4, 10, 20, 30};
  Put("PROJ/ALPHA/ALPHA.SCH", "alpha sheet", old);
  // Begins with the design's name but is not equal to it: the rename must match the whole base
  // name, so this file keeps its name in the copy.
  Put("PROJ/ALPHA/ALPHAX.SCH", "kept name");
  // Missing from both expected maps: HUB.CFG is not copied even when all files are asked for.
  Put("PROJ/ALPHA/HUB.CFG", "never");
  Put("PROJ/ALPHA/X.BCF", "bcf");
  Put("PROJ/ALPHA/X.DAT", "dat");
  // Four references for the matching rule. With BETA, .\ALPHA\A.NET becomes .\BETA\A.NET, and
  // .\ALPHAX becomes .\BETAX because nothing checks where the name ends. .\.\ALPHA and ..\ALPHA
  // stay as they are although both contain the text .\ALPHA, so a plain search and replace would
  // fail here.
  Put("PROJ/ALPHA/A.CFG", "P=.\\ALPHA\\A.NET Q=.\\ALPHAX R=.\\.\\ALPHA S=..\\ALPHA\n");
  // The file ends in the middle of a possible match. The characters held back while matching,
  // .\ALP, must still be written out; the expected copy is identical to its source.
  Put("PROJ/ALPHA/END.CFG", "tail .\\ALP");
  Put("PROJ/ALPHA/FOO.CFG", "cfg .\\ALPHA");
  Put("PROJ/ALPHA/FOO.INX", "inx .\\ALPHA");
  // Only the .\ALPHA reference changes. The bare ALPHA.SCH in the text stays, even though the file
  // of that name is renamed in the copy.
  Put("PROJ/ALPHA/FILES.LST", "ALPHA.SCH  .\\ALPHA sheet");
  // Subdirectories are not copied: no SUB/ entry appears in the expected maps.
  std::filesystem::create_directories(rig_->HostPath("PROJ/ALPHA/SUB"));

  struct Case {
    uint8_t mode;
    const char* destination;
    std::map<std::string, std::string> files;
  };
  const std::string rewritten = "P=.\\BETA\\A.NET Q=.\\BETAX R=.\\.\\ALPHA S=..\\ALPHA\n";
  const Case cases[] = {
      {kCopyAll,
       "BETA",
       {{"BETA.SCH", "alpha sheet"},
        {"ALPHAX.SCH", "kept name"},
        {"X.BCF", "bcf"},
        {"X.DAT", "dat"},
        {"A.CFG", rewritten},
        {"A.BAK", "P=.\\ALPHA\\A.NET Q=.\\ALPHAX R=.\\.\\ALPHA S=..\\ALPHA\n"},
        {"END.CFG", "tail .\\ALP"},
        {"END.BAK", "tail .\\ALP"},
        // FOO.INX's backup takes the place of FOO.CFG's: one base name.
        {"FOO.CFG", "cfg .\\BETA"},
        {"FOO.INX", "inx .\\BETA"},
        {"FOO.BAK", "inx .\\ALPHA"},
        {"FILES.LST", "ALPHA.SCH  .\\BETA sheet"},
        {"FILES.BAK", "ALPHA.SCH  .\\ALPHA sheet"}}},
      {kCopyAllButConfiguration,
       "GAMMA",
       {{"GAMMA.SCH", "alpha sheet"},
        {"ALPHAX.SCH", "kept name"},
        {"FOO.INX", "inx .\\GAMMA"},
        {"FOO.BAK", "inx .\\ALPHA"},
        {"FILES.LST", "ALPHA.SCH  .\\GAMMA sheet"},
        {"FILES.BAK", "ALPHA.SCH  .\\ALPHA sheet"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    // CopyDesignFiles expects its destination directory to exist; the next test shows it failing
    // without one.
    std::filesystem::create_directories(rig_->HostPath(std::string("PROJ/") + c.destination));
    EXPECT_TRUE(CopyDesignFiles(c.mode, "ALPHA", c.destination));
    // Compares the complete directory, so a file that should have been left out fails the test
    // like a missing one.
    EXPECT_EQ(Design(c.destination), c.files);
    // The sheet under its new name, BETA.SCH or GAMMA.SCH: the date must survive both the copy and
    // the rename.
    const std::string copy = std::string("PROJ/") + c.destination + "/" + c.destination + ".SCH";
    EXPECT_EQ(DesignsRig::StampOf(rig_->HostPath(copy)), old);
  }
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(Commands, CopyDesignFilesStopsAtTheFirstFailure) {
  Put("PROJ/ALPHA/A.TXT", "a");
  Put("PROJ/ALPHA/B.TXT", "b");
  // No destination directory: the first copy cannot be created.
  EXPECT_FALSE(CopyDesignFiles(kCopyAll, "ALPHA", "NOWHERE"));
  // ALPHA holds three files here and none of them could be created, so exactly one message shows
  // that the copy stopped at the first.
  EXPECT_EQ(gBoxes, std::vector<std::string>{"Unable to open destination file"});
  // An empty source copies nothing and succeeds.
  std::filesystem::create_directories(rig_->HostPath("PROJ/EMPTY"));
  std::filesystem::create_directories(rig_->HostPath("PROJ/OTHER"));
  EXPECT_TRUE(CopyDesignFiles(kCopyAll, "EMPTY", "OTHER"));
  EXPECT_TRUE(Design("OTHER").empty());
}

TEST_F(Commands, CreateDesignInBothModesAndOverAnExistingName) {
  struct Case {
    uint8_t mode;
    std::map<std::string, std::string> files;
  };
  const Case cases[] = {
      {kCopyAll,
       {{"NEW.SCH", "sheet"},
        {"EMU.CFG", "LIB=.\\NEW\\LIB"},
        {"EMU.BAK", "LIB=.\\TEMPLATE\\LIB"},
        {"EMU.BCF", "bcf"},
        {"DRELMHUB.DAT", "dat"}}},
      {kCopyAllButConfiguration, {{"NEW.SCH", "sheet"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // Without this the second mode would meet the design made by the first and end in the
    // existing-name branch.
    std::filesystem::remove_all(rig_->HostPath("PROJ/NEW"));
    // A successful creation makes NEW current, so the start is put back to ALPHA for the check on
    // CurrentDesign to mean something in each round.
    SetCurrentDesign("ALPHA");
    EXPECT_EQ(CreateDesignNamed("NEW", c.mode), kCommandDone);
    EXPECT_EQ(Design("NEW"), c.files);
    EXPECT_EQ(CurrentDesign(), "NEW");
  }
  gBoxes.clear();
  SetCurrentDesign("ALPHA");
  // Relies on the loop having left NEW on the drive. The snapshot covers everything under the
  // root, so the refusal must not alter NEW, TEMPLATE or any other file.
  const auto before = DesignsRig::Tree(rig_->root());
  // The result is kCommandDone although nothing was created; the message and the unchanged tree
  // are what tell a refusal from a creation.
  EXPECT_EQ(CreateDesignNamed("NEW", kCopyAll), kCommandDone);
  EXPECT_EQ(gBoxes, std::vector<std::string>{"A design with this name already exists"});
  EXPECT_EQ(DesignsRig::Tree(rig_->root()), before);
  EXPECT_EQ(CurrentDesign(), "ALPHA");
}

TEST_F(Commands, NewDesignAsksTheNameAndHowToCopy) {
  ui::PointerState.worldWidth = 639;
  ui::PointerState.worldHeight = 469;
  struct Case {
    const char* what;
    std::vector<const char*> choose;  // after the name: the copy mode's keys, then OK or Cancel
    uint8_t result;
    std::map<std::string, std::string> files;
  };
  // Keys for the second box, from its first button on: Enter there is OK, one Tab further is
  // Cancel. Used alone, ok leaves the copy mode untouched, which the first case expects to mean
  // all files.
  const std::vector<const char*> ok = {"Home", "Enter"};
  const std::vector<const char*> cancel = {"Home", "Tab", "Enter"};
  const Case cases[] = {
      {"all files", ok, kCommandDone,
       {{"NEW.SCH", "sheet"}, {"EMU.CFG", "LIB=.\\NEW\\LIB"}, {"EMU.BAK", "LIB=.\\TEMPLATE\\LIB"},
        {"EMU.BCF", "bcf"}, {"DRELMHUB.DAT", "dat"}}},
      // The option group's second item: Space moves to it, Enter takes it.
      {"no configuration files", {"Tab", "Space", "Enter", "Home", "Enter"}, kCommandDone, {{"NEW.SCH", "sheet"}}},
      {"cancelled", cancel, kCommandNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(rig_->HostPath("PROJ/NEW"));
    SetCurrentDesign("ALPHA");
    // All keys for both boxes are queued before NewDesign is called, since the call returns only
    // when its dialogs are finished. These lead to the name field, fill in NEW and confirm; the
    // case's own keys then go to the copy mode box.
    DesignsRig::Keys({"Home"});
    DesignsRig::Keys({"Tab"});
    DesignsRig::Keys({"Tab"});
    DesignsRig::Keys({"Enter"});
    DesignsRig::Type("NEW");
    DesignsRig::Keys({"Enter"});
    for (const char* k : c.choose) DesignsRig::Keys({k});
    EXPECT_EQ(NewDesign(), c.result);
    EXPECT_EQ(Design("NEW"), c.files);
    EXPECT_EQ(CurrentDesign(), c.result == kCommandDone ? "NEW" : "ALPHA");
    // Each dialog must close the scope it opened, on Cancel as well as on OK.
    EXPECT_EQ(ui::ScopeLevel, 0);
  }
}

TEST_F(Commands, CopyThenDeleteADesign) {
  Put("PROJ/ALPHA/ALPHA.CFG", "X=.\\ALPHA");
  EXPECT_EQ(CopyDesignNamed("ALPHA", "BETA"), kCommandDone);
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.SCH"), "alpha sheet");
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.CFG"), "X=.\\BETA");
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/ALPHA.CFG"), "X=.\\ALPHA");

  // Onto itself: refused, nothing copied; onto an existing design: asked,
  // Cancel keeps it, OK overwrites it.
  Put("PROJ/BETA/BETA.SCH", "changed");
  EXPECT_EQ(CopyDesignNamed("BETA", "BETA"), kCommandNone);
  // Set only now: the error box of the copy onto itself would have used up this answer, and the
  // overwrite question would then have been confirmed.
  gAnswers = {testing::kLeft};
  EXPECT_EQ(CopyDesignNamed("ALPHA", "BETA"), kCommandNone);
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.SCH"), "changed");
  EXPECT_EQ(CopyDesignNamed("ALPHA", "BETA"), kCommandDone);
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.SCH"), "alpha sheet");
  EXPECT_EQ(gBoxes, (std::vector<std::string>{"ERROR:  Source and destination are the same.",
                                              "WARNING:  Target design already exists.  This operation",
                                              "WARNING:  Target design already exists.  This operation"}));

  // Deleting the current design makes TEMPLATE current, at entry too.
  gBoxes.clear();
  SetCurrentDesign("BETA");
  // Passed by reference: deleting the current design must also replace this name, or the caller
  // would hold on to a design that is gone.
  std::string entry = "BETA";
  EXPECT_EQ(DeleteDesignNamed("BETA", entry), kCommandDone);
  EXPECT_FALSE(std::filesystem::exists(rig_->HostPath("PROJ/BETA")));
  EXPECT_EQ(CurrentDesign(), "TEMPLATE");
  EXPECT_EQ(entry, "TEMPLATE");

  // A subdirectory keeps the design directory: its files go, the message says so.
  Put("PROJ/ALPHA/SUB/PART.NET", "net");
  EXPECT_EQ(DeleteDesignNamed("ALPHA", entry), kCommandFailed);
  // A failed delete is not undone: ALPHA.SCH and ALPHA.CFG are gone, and only the subdirectory
  // with its contents remains.
  EXPECT_EQ(Design("ALPHA"), (std::map<std::string, std::string>{{"SUB/", ""}, {"SUB/PART.NET", "net"}}));
  EXPECT_EQ(gBoxes, std::vector<std::string>{"Unable to completely delete the design"});
}

TEST_F(Commands, FileCommandsInTheDesignDirectory) {
  Put("PROJ/ALPHA/OLD.TXT", "old");
  // Onto an existing file: asked; Cancel keeps it.
  gAnswers = {testing::kLeft};
  EXPECT_EQ(CopyFileNamed("ALPHA.SCH", "OLD.TXT"), kCommandNone);
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/OLD.TXT"), "old");
  EXPECT_EQ(CopyFileNamed("ALPHA.SCH", "OLD.TXT"), kCommandDone);
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/OLD.TXT"), "alpha sheet");
  EXPECT_EQ(gBoxes, (std::vector<std::string>{"Destination file exists.", "Destination file exists."}));
  // Copy File keeps paths: a copy elsewhere is its job.
  EXPECT_EQ(CopyFileNamed("ALPHA.SCH", "..\\TEMPLATE\\A.SCH"), kCommandDone);
  EXPECT_EQ(rig_->ReadFile("PROJ/TEMPLATE/A.SCH"), "alpha sheet");

  EXPECT_EQ(RenameFileNamed("OLD.TXT", "NEW.TXT"), kCommandDone);
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/NEW.TXT"), "alpha sheet");
  // A missing original counts as nothing done rather than as a failure; the second delete of
  // NEW.TXT below follows the same rule.
  EXPECT_EQ(RenameFileNamed("GONE.TXT", "X.TXT"), kCommandNone);
  EXPECT_EQ(DeleteFileNamed("NEW.TXT"), kCommandDone);
  EXPECT_FALSE(std::filesystem::exists(rig_->HostPath("PROJ/ALPHA/NEW.TXT")));
  EXPECT_EQ(DeleteFileNamed("NEW.TXT"), kCommandNone);

  gBoxes.clear();
  // GoToDesign is not called: making TEMPLATE the current design must be enough to bring the
  // refusal.
  SetCurrentDesign("TEMPLATE");
  EXPECT_EQ(DeleteFileNamed("TEMPLATE.SCH"), kCommandNone);
  EXPECT_EQ(rig_->ReadFile("PROJ/TEMPLATE/TEMPLATE.SCH"), "sheet");
  EXPECT_EQ(gBoxes, std::vector<std::string>{"The files in this design must not be deleted"});
}

TEST_F(Commands, CopyFileOntoAFullDisketteFailsAndLeavesNoFile) {
  // Beside the rig's root rather than in it, so the diskette's files stay out of the drive's own
  // tree.
  const std::string diskette = std::filesystem::path(rig_->root()).parent_path() / "D1";
  std::filesystem::create_directories(diskette);
  std::string error;
  ASSERT_TRUE(pc::dos::InsertDiskette('A', diskette, 360, false, &error)) << error;
  // A 360 KB diskette has at most 360 x 1024 = 368640 bytes, so 400000 bytes run out of room
  // during the write and not at the opening of the file.
  Put("PROJ/ALPHA/BIG.SCH", std::string(400000, 'b'));
  // The write comes up short when the diskette fills: a failure, and the
  // partial copy is gone.
  EXPECT_EQ(CopyFileNamed("BIG.SCH", "A:\\BIG.SCH"), kCommandFailed);
  EXPECT_TRUE(DesignsRig::Tree(diskette).empty());
  // Succeeds on the same diskette, so the failed copy must have given its space back.
  EXPECT_EQ(CopyFileNamed("ALPHA.SCH", "A:\\ALPHA.SCH"), kCommandDone);
  EXPECT_EQ(DesignsRig::Tree(diskette), (std::map<std::string, std::string>{{"ALPHA.SCH", "alpha sheet"}}));
}

// The copy is written beside its destination first; no file already there
// (the source, the destination or another) is ever taken for that.
TEST_F(Commands, CopyFileBesideNamesNeverMeetAnExistingFile) {
  // The beside name is the destination's base name with the extension $$$: A.TXT gives A.$$$,
  // B.TXT gives B.$$$. Each case has a file of that name in a different role.
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    const char* source;
    const char* destination;
  } cases[] = {
      {"the source has the beside name", {{"A.$$$", "source"}}, "A.$$$", "A.TXT"},
      {"the destination has the beside name", {{"A.TXT", "source"}, {"B.$$$", "old"}}, "A.TXT", "B.$$$"},
      {"another file has the beside name", {{"A.TXT", "source"}, {"B.$$$", "keep"}}, "A.TXT", "B.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(rig_->HostPath("PROJ/GAMMA"));
    for (const auto& [name, text] : c.files) Put(testing::Cat({"PROJ/GAMMA/", name}), text);
    // The names in the cases are relative. The directory was removed and made again for this
    // round, so it is entered anew each time.
    ASSERT_EQ(pc::DosChangeDirectory("\\PROJ\\GAMMA"), 0);
    EXPECT_TRUE(CopyFileKeepDate(c.source, c.destination));
    // Expected are the starting files plus the destination holding the source's text. That
    // replaces "old" in the second case, adds a file in the others, and leaves no room for a
    // forgotten work file.
    std::map<std::string, std::string> want = c.files;
    want[c.destination] = "source";
    EXPECT_EQ(Design("GAMMA"), want);
  }
}

// A read-only destination cannot be replaced: the copy fails and leaves
// neither a changed file nor the copy written beside it.
TEST_F(Commands, CopyOntoAReadOnlyFileFailsAndLeavesNoCopy) {
  Put("PROJ/GAMMA/A.TXT", "source");
  Put("PROJ/GAMMA/B.TXT", "old");
  // Only the file loses its write permission, not the directory. On a POSIX host a rename over
  // such a file would still succeed, so the copy has to respect the read-only state itself.
  std::filesystem::permissions(rig_->HostPath("PROJ/GAMMA/B.TXT"), std::filesystem::perms::owner_read |
                                                                       std::filesystem::perms::group_read |
                                                                       std::filesystem::perms::others_read);
  ASSERT_EQ(pc::DosChangeDirectory("\\PROJ\\GAMMA"), 0);
  EXPECT_FALSE(CopyFileKeepDate("A.TXT", "B.TXT"));
  EXPECT_EQ(Design("GAMMA"), (std::map<std::string, std::string>{{"A.TXT", "source"}, {"B.TXT", "old"}}));
}

TEST_F(Commands, ARestoredDesignHasItsReferencesRewritten) {
  Put("PROJ/ALPHA/ALPHA.CFG", "S=.\\ALPHA\\ALPHA.SCH");
  std::filesystem::create_directories(rig_->HostPath("BACK"));
  ASSERT_TRUE(BackupDesign("C:\\BACK\\", "ALPHA", 1));
  // Drops what the backup may have shown, so the final check speaks for the restore alone.
  gBoxes.clear();
  ASSERT_TRUE(RestoreDesign("C:\\BACK\\", "ALPHA", "BETA"));
  // The rewrite reaches the restore through the check that InitDesignCommands installed in SetUp.
  // Only the directory part changes: the reference keeps ALPHA.SCH, while the sheet itself is
  // restored as BETA.SCH.
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.CFG"), "S=.\\BETA\\ALPHA.SCH");
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.BAK"), "S=.\\ALPHA\\ALPHA.SCH");
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.SCH"), "alpha sheet");
  // The source design stays as it was, without a .BAK, which shows that the rewrite worked in BETA
  // only.
  EXPECT_EQ(Design("ALPHA"), (std::map<std::string, std::string>{{"ALPHA.CFG", "S=.\\ALPHA\\ALPHA.SCH"},
                                                                 {"ALPHA.SCH", "alpha sheet"}}));
  EXPECT_TRUE(gBoxes.empty());
}

// A failed copy over TEMPLATE with "Recover incomplete commands" taken:
// TEMPLATE is never emptied or removed.
TEST_F(Commands, RecoveringAFailedCopyOntoTemplateKeepsIt) {
  Put("PROJ/ALPHA/X.TXT", "x");
  // A directory with the name of a file to be copied: X.TXT cannot be created over it, which
  // forces the copy to fail.
  std::filesystem::create_directories(rig_->HostPath("PROJ/TEMPLATE/X.TXT"));
  const auto before = Design("TEMPLATE");
  const std::vector<const char*> recover = {"Home", "Tab", "Enter", "Home", "Enter"};
  // The first answer agrees to the overwrite, the second goes to the failure box and takes the
  // recovery there.
  gAnswers = {testing::kRight, recover};
  EXPECT_EQ(CopyDesignNamed("ALPHA", "TEMPLATE"), kCommandFailed);
  EXPECT_EQ(gBoxes, (std::vector<std::string>{"WARNING:  Target design already exists.  This operation",
                                              "Unable to copy the design"}));
  const auto after = Design("TEMPLATE");
  // Compares names and not contents, because the copy may already have replaced TEMPLATE.SCH
  // before X.TXT stopped it.
  for (const auto& [name, text] : before) EXPECT_EQ(after.count(name), 1u) << name;
}

// A rewrite that cannot make its work file leaves the file under its own
// name, whole; the other files are still rewritten.
TEST_F(Commands, ARewriteThatCannotCreateItsWorkFileKeepsTheFile) {
  Put("PROJ/BETA/A.CFG", "P=.\\ALPHA\\A.NET");
  Put("PROJ/BETA/B.CFG", "Q=.\\ALPHA");
  // The work file takes the base name with the extension TF, so this directory blocks the rewrite
  // of A.CFG but not that of B.CFG.
  std::filesystem::create_directories(rig_->HostPath("PROJ/BETA/A.TF"));
  ASSERT_EQ(pc::DosChangeDirectory("\\PROJ\\BETA"), 0);
  CheckRestoredDesign("ALPHA", "BETA");
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/A.CFG"), "P=.\\ALPHA\\A.NET");
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/B.CFG"), "Q=.\\BETA");
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/B.BAK"), "Q=.\\ALPHA");
}

// Names typed into the fields: each is refused (with the command's message
// or none) and nothing anywhere on the drive changes.
TEST_F(Commands, NamesThatReachNoPathOutsideTheirDesign) {
  // The delete cases hold this by reference, so it has to outlive the table.
  std::string entry = "ALPHA";
  struct Case {
    const char* what;
    // A std::function, because the delete cases capture entry and the others capture nothing, yet
    // all share one table.
    std::function<uint8_t()> run;
    uint8_t result;
    std::vector<std::string> boxes;
  };
  const std::vector<std::string> noSuch = {"No such design exists"};
  const std::vector<std::string> cannotCreate = {"Unable to create the new design"};
  const std::vector<std::string> cannotCopy = {"Unable to copy the design"};
  // Refusals differ by command: deleting a design gives kCommandDone with a message, creating or
  // copying one gives kCommandFailed with a message, and the file commands give kCommandNone
  // silently. An empty name is kCommandNone without a box throughout. The 9-character names are
  // one over the limit of 8.
  const Case cases[] = {
      {"delete .", [&] { return DeleteDesignNamed(".", entry); }, kCommandDone, noSuch},
      {"delete \\", [&] { return DeleteDesignNamed("\\", entry); }, kCommandDone, noSuch},
      {"delete ..\\EXE", [&] { return DeleteDesignNamed("..\\HUB\\EXE", entry); }, kCommandDone, noSuch},
      {"delete A:X", [&] { return DeleteDesignNamed("A:X", entry); }, kCommandDone, noSuch},
      {"delete *.*", [&] { return DeleteDesignNamed("*.*", entry); }, kCommandDone, noSuch},
      {"delete 9 characters", [&] { return DeleteDesignNamed("ALPHAALPH", entry); }, kCommandDone, noSuch},
      {"delete TEMPLATE", [&] { return DeleteDesignNamed("TEMPLATE", entry); }, kCommandDone,
       {"The files in this design must not be deleted"}},
      {"delete empty", [&] { return DeleteDesignNamed("", entry); }, kCommandNone, {}},
      {"create ..\\EXE", [] { return CreateDesignNamed("..\\HUB\\X", kCopyAll); }, kCommandFailed, cannotCreate},
      {"create \\", [] { return CreateDesignNamed("\\X", kCopyAll); }, kCommandFailed, cannotCreate},
      {"create 9 characters", [] { return CreateDesignNamed("ABCDEFGHI", kCopyAll); }, kCommandFailed,
       cannotCreate},
      {"create empty", [] { return CreateDesignNamed("", kCopyAll); }, kCommandNone, {}},
      {"copy to ..\\X", [] { return CopyDesignNamed("ALPHA", "..\\X"); }, kCommandFailed, cannotCopy},
      {"copy to A:X", [] { return CopyDesignNamed("ALPHA", "A:X"); }, kCommandFailed, cannotCopy},
      {"copy from ..\\HUB", [] { return CopyDesignNamed("..\\HUB", "NEW"); }, kCommandFailed, cannotCopy},
      {"copy to empty", [] { return CopyDesignNamed("ALPHA", ""); }, kCommandNone, {}},
      {"delete file ..\\TEMPLATE\\X", [] { return DeleteFileNamed("..\\TEMPLATE\\TEMPLATE.SCH"); }, kCommandNone,
       {}},
      {"delete file *.*", [] { return DeleteFileNamed("*.*"); }, kCommandNone, {}},
      {"delete file .", [] { return DeleteFileNamed("."); }, kCommandNone, {}},
      {"delete file empty", [] { return DeleteFileNamed(""); }, kCommandNone, {}},
      {"rename ..\\TEMPLATE\\X", [] { return RenameFileNamed("..\\TEMPLATE\\TEMPLATE.SCH", "X.SCH"); },
       kCommandNone, {}},
      {"rename C:X", [] { return RenameFileNamed("C:ALPHA.SCH", "X.SCH"); }, kCommandNone, {}},
      {"rename empty", [] { return RenameFileNamed("", "X.SCH"); }, kCommandNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gBoxes.clear();
    SetCurrentDesign("ALPHA");
    // Taken from the root of the drive and not from the project, so damage in HUB or in another
    // design shows up as well.
    const auto before = DesignsRig::Tree(rig_->root());
    EXPECT_EQ(c.run(), c.result);
    EXPECT_EQ(gBoxes, c.boxes);
    EXPECT_EQ(DesignsRig::Tree(rig_->root()), before);
    EXPECT_EQ(CurrentDesign(), "ALPHA");
  }
}

}  // namespace
}  // namespace hub::shell

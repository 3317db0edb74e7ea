// The commands that run outside programs through the launcher (Suspend to
// System, Complex to Simple, the editor of Edit File) on the shell's rig with
// its recording chain, and the Edit File and pick-list dialogs driven by keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/environment_settings.h"
#include "lib/heaps.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_commands.h"
#include "shell/designs/design_directory.h"
#include "shell/designs/design_list_record.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/edit_file.h"
#include "shell/designs/suspend_and_simplify.h"
#include "shell/designs/testing/designs_rig.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"

namespace hub::shell {
namespace {

using testing::LastChain;
using testing::ShellRig;

// First lines of the boxes shown since the last clear, in order; the second line is not kept.
std::vector<std::string> gBoxes;
// The keys each next box is answered with (and what follows it); then the
// right-hand button.
std::vector<std::vector<const char*>> gAnswers;

// Called before a box is shown, so the keys queued here are waiting when it reads the keyboard.
// Each call uses up one entry of gAnswers.
void OnBox(std::string_view line1, std::string_view) {
  gBoxes.emplace_back(line1);
  std::vector<const char*> keys = shell::testing::kRight;
  if (!gAnswers.empty()) {
    keys = gAnswers.front();
    gAnswers.erase(gAnswers.begin());
  }
  for (const char* k : keys) ShellRig::Keys({k});
}

void Keys(const std::vector<const char*>& keys) {
  for (const char* k : keys) ShellRig::Keys({k});
}

// Every test starts in PROJ\ALPHA with ALPHA as the current design. Boxes are answered through
// OnBox, while keys for the dialogs themselves are queued by the test before it calls the command.
class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<ShellRig>();
    lib::InitHeap();
    InitDesignCommands();
    ui::PointerState.worldWidth = 639;
    ui::PointerState.worldHeight = 469;
    gBoxes.clear();
    gAnswers.clear();
    DesignBoxHook = OnBox;
    rig_->WriteFile("PROJ/TEMPLATE/TEMPLATE.SCH", "t");
    rig_->WriteFile("PROJ/ALPHA/ALPHA.SCH", "alpha");
    rig_->WriteFile("PROJ/ALPHA/ALPHA.CFG", "S=.\\ALPHA\\ALPHA.SCH");
    rig_->WriteFile("HUB/EXE/TYPIST.EXE", "editor");
    SetCurrentDesign("ALPHA");
    GoToDesign();
  }
  // The hook and the chain result are not part of the rig object, so they are reset here. Scopes
  // that a failed test left open are closed, or the next test would not start at level 0.
  void TearDown() override {
    DesignBoxHook = nullptr;
    testing::SetChainResult(0);
    while (ui::ScopeLevel > 0) ui::CloseDialogScope();
  }
  // A rig whose environment has the variable replaced.
  void Replace(const std::string& variable) {
    std::vector<std::string> env;
    // The "=" stays in the name, so "COMSPEC=" cannot match a longer variable that merely begins
    // the same way. A variable absent from kShellEnvironment is not added.
    const std::string name = variable.substr(0, variable.find('=') + 1);
    for (const std::string& v : testing::kShellEnvironment)
      env.push_back(v.rfind(name, 0) == 0 ? variable : v);
    // The old rig is destroyed before the new one is built, so two never exist together. Tests
    // write the design files they need again after this.
    rig_.reset();
    rig_ = std::make_unique<ShellRig>(env);
    lib::InitHeap();
  }
  // The result has no drive and no leading backslash, as in "PROJ\ALPHA".
  static std::string Directory() {
    std::string dir;
    pc::DosCurrentDirectory(pc::DosCurrentDrive(), &dir);
    return dir;
  }
  std::unique_ptr<ShellRig> rig_;
};

// Chain result 0 becomes 2 without a box, and 1 becomes 1 with the failure alert. Either way the
// design directory must be current again afterwards.
TEST_F(Programs, SuspendRunsTheInterpreterThroughTheBatchFile) {
  struct Case {
    uint16_t chainResult;
    uint8_t result;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {{0, 2, {}}, {1, 1, {"The program did not complete sucessfully"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chainResult);
    gBoxes.clear();
    testing::SetChainResult(c.chainResult);
    // The console log carries over from case to case. Searching from this length on keeps the
    // second case from finding the line that the first one wrote.
    const size_t seen = rig_->ConsoleLog().size();
    EXPECT_EQ(SuspendToSystem(), c.result);
    EXPECT_EQ(gBoxes, c.boxes);
    EXPECT_EQ(LastChain().callerId, "HUBSUSP");
    EXPECT_EQ(LastChain().captureName, "");
    EXPECT_EQ(LastChain().captureMode, 1);
    // The interpreter appears twice: once as the program that runs the batch file, and once as the
    // argument the batch file receives.
    EXPECT_EQ(LastChain().commands,
              std::vector<std::string>{"C:\\COMMAND.COM /e:2000  /c C:\\HUB\\EXE\\SUSPEND.BAT C:\\COMMAND.COM"});
    EXPECT_NE(rig_->ConsoleLog().substr(seen).find("Type EXIT to return to HUB"), std::string::npos);
    EXPECT_EQ(Directory(), "PROJ\\ALPHA");
  }
}

TEST_F(Programs, SuspendWithAnInterpreterPathTooLongToRunIsTheFailureNeverCut) {
  // The path has 63 characters, and the command would name it twice, so the interpreter alone
  // would take 126.
  Replace("COMSPEC=C:\\" + std::string(60, 'X'));
  rig_->WriteFile("PROJ/ALPHA/ALPHA.SCH", "alpha");
  EXPECT_EQ(SuspendToSystem(), 1);
  EXPECT_EQ(LastChain().runs, 0u);
  EXPECT_EQ(gBoxes, std::vector<std::string>{"The program did not complete sucessfully"});
  EXPECT_EQ(Directory(), "PROJ\\ALPHA");
}

TEST_F(Programs, ComplexToSimpleCopiesThenConverts) {
  struct Case {
    const char* destination;
    bool noDescend;
    const char* command;
  };
  const Case cases[] = {
      {"BETA", false, "UNNEST.EXE C:\\PROJ\\ALPHA\\ALPHA.SCH C:\\PROJ\\BETA\\BETA.SCH"},
      {"GAMMA", true, "UNNEST.EXE C:\\PROJ\\ALPHA\\ALPHA.SCH C:\\PROJ\\GAMMA\\GAMMA.SCH /N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    // A successful conversion leaves the destination as the current design, so ALPHA has to be set
    // again for the second case.
    SetCurrentDesign("ALPHA");
    bool end = false;
    EXPECT_EQ(ConvertDesign("ALPHA", c.destination, c.noDescend, end), 2);
    EXPECT_EQ(LastChain().callerId, "HUBUNNES");
    EXPECT_EQ(LastChain().captureName, ConfiguredCaptureFileName());
    EXPECT_EQ(LastChain().captureMode, 2);
    EXPECT_EQ(LastChain().commands, std::vector<std::string>{c.command});
    const std::string d = c.destination;
    // The chain only records UNNEST and does not run it, so the new schematic still holds the
    // copied text. This shows that the copy is made before the conversion.
    EXPECT_EQ(rig_->ReadFile("PROJ/" + d + "/" + d + ".SCH"), "alpha");
    // Only ".\ALPHA" is rewritten; the name after it stays.
    EXPECT_EQ(rig_->ReadFile("PROJ/" + d + "/" + d + ".CFG"), "S=.\\" + d + "\\ALPHA.SCH");
    EXPECT_EQ(CurrentDesign(), d);
    EXPECT_EQ(Directory(), "PROJ\\" + d);
  }
  EXPECT_TRUE(gBoxes.empty());

  // The same design on both sides: nothing copied or run.
  const unsigned runs = LastChain().runs;
  bool end = false;
  EXPECT_EQ(ConvertDesign("BETA", "BETA", false, end), 0);
  EXPECT_EQ(LastChain().runs, runs);
  // An existing destination asks; Cancel ends the command with nothing run.
  gAnswers = {shell::testing::kLeft};
  // BETA exists since the first case of the loop. The left button cancels the warning, and the
  // command reports through end that it is over, which the result 0 alone does not tell.
  EXPECT_EQ(ConvertDesign("ALPHA", "BETA", false, end), 0);
  EXPECT_TRUE(end);
  EXPECT_EQ(LastChain().runs, runs);
  // A failed conversion is the failure alert.
  testing::SetChainResult(3);
  // No answer is left in gAnswers, so OnBox presses the right-hand button and the warning is
  // accepted; the chain then fails with 3.
  EXPECT_EQ(ConvertDesign("ALPHA", "BETA", false, end), 1);
  // The boxes were not cleared since the start of the test, so the warning is listed twice: once
  // cancelled, once accepted.
  EXPECT_EQ(gBoxes, (std::vector<std::string>{"ERROR:  Source and destination are the same.",
                                              "WARNING:  Target design already exists.  This operation",
                                              "WARNING:  Target design already exists.  This operation",
                                              "The program did not complete sucessfully"}));
}

TEST_F(Programs, ComplexToSimpleTakesDesignNamesOnly) {
  // Each pair has one bad name: a relative path, a bare backslash, a drive, wildcards, nine
  // characters (eight are accepted elsewhere in these tests), and as the source a parent path and
  // the current directory.
  const std::pair<const char*, const char*> cases[] = {
      {"ALPHA", "..\\X"}, {"ALPHA", "\\"}, {"ALPHA", "A:X"}, {"ALPHA", "*.*"}, {"ALPHA", "ABCDEFGHI"},
      {"..\\HUB", "BETA"}, {".", "BETA"},
  };
  for (const auto& [source, destination] : cases) {
    SCOPED_TRACE(std::string(source) + " " + destination);
    gBoxes.clear();
    // The whole tree is compared, so a directory created before the name was refused would also
    // fail the test.
    const auto before = shell::testing::DesignsRig::Tree(rig_->root());
    bool end = false;
    EXPECT_EQ(ConvertDesign(source, destination, false, end), 1);
    EXPECT_EQ(gBoxes, std::vector<std::string>{"Unable to copy the design"});
    EXPECT_EQ(shell::testing::DesignsRig::Tree(rig_->root()), before);
    EXPECT_EQ(LastChain().runs, 0u);
    EXPECT_EQ(CurrentDesign(), "ALPHA");
  }
}

TEST_F(Programs, ComplexToSimpleWithPathsTooLongForItsCommandRunsNothing) {
  // A project prefix that the copy's paths fit but the command does not.
  const std::string project = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD";
  // Each schematic path is 60 characters long, so "UNNEST.EXE", the two paths and the blanks
  // between come to 11 + 60 + 1 + 60 = 132.
  Replace("DRELMPROJ=C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\");
  rig_->WriteFile(project + "/ALPHABET/ALPHABET.SCH", "alpha");
  SetCurrentDesign("ALPHABET");
  bool end = false;
  EXPECT_EQ(ConvertDesign("ALPHABET", "BETABETA", false, end), 1);
  EXPECT_EQ(LastChain().runs, 0u);
  // The copy was made before the command was refused, and it is left in place.
  EXPECT_EQ(rig_->ReadFile(project + "/BETABETA/BETABETA.SCH"), "alpha");
  EXPECT_EQ(gBoxes, std::vector<std::string>{"The program did not complete sucessfully"});
}

TEST_F(Programs, EditFileListsEachMatchOnceSorted) {
  // Written out of order, so a list in order of creation would not pass as sorted.
  rig_->WriteFile("PROJ/ALPHA/B.LIB", "");
  rig_->WriteFile("PROJ/ALPHA/A.SCH", "");
  rig_->WriteFile("PROJ/ALPHA/!X.SCH", "");
  std::filesystem::create_directories(rig_->HostPath("PROJ/ALPHA/SUB.SCH"));
  std::filesystem::create_directories(rig_->HostPath("PROJ/ALPHA/DIR"));
  struct Case {
    const char* wildcard;
    std::vector<std::string> names;  // a trailing "\" marks a directory
  };
  // In the second case A.SCH and ALPHA.SCH match both patterns but may appear once only.
  // Directories are filtered like files: SUB.SCH is listed, DIR is not.
  const Case cases[] = {
      {"*.SCH,*.LIB", {"!X.SCH", "A.SCH", "ALPHA.SCH", "B.LIB", "SUB.SCH\\"}},
      {"A*.*,*.SCH", {"!X.SCH", "A.SCH", "ALPHA.CFG", "ALPHA.SCH", "SUB.SCH\\"}},
      {"*.NET", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wildcard);
    // Built again without a free in between, so each build has to replace the earlier list, also
    // when nothing matches.
    BuildEditFileList(c.wildcard);
    std::vector<std::string> names;
    for (uint16_t k = 1; k <= EditFileCount(); ++k) {
      const EditFileEntry e = EditFileAt(k);
      names.push_back(e.directory ? e.name + "\\" : e.name);
    }
    EXPECT_EQ(names, c.names);
  }
  FreeEditFileList();
}

TEST_F(Programs, EditFilePreselectsByNameAndRunsTheEditor) {
  // Sets the configured editor with its option. The file name is later placed between the two,
  // giving "TYPIST.EXE ALPHA.SCH /E".
  lib::SplitProgramArguments("C:\\HUB\\EXE\\TYPIST.EXE /E");
  // A subdirectory and a name sorting before "." in the list: the start
  // index of another list would point elsewhere.
  std::filesystem::create_directories(rig_->HostPath("PROJ/ALPHA/AA"));
  rig_->WriteFile("PROJ/ALPHA/!FIRST.TXT", "");
  // OK (the first object) runs the editor on the preselected file; the
  // dialog stays open; Cancel (the second) leaves it.
  Keys({"Home", "Enter", "Home", "Tab", "Enter"});
  // The result is 2 although the dialog is left with Cancel; whether the editor ran shows only in
  // the chain.
  EXPECT_EQ(EditFile("ALPHA.SCH", 1), 2);
  EXPECT_EQ(LastChain().callerId, "HUBEDIT");
  EXPECT_EQ(LastChain().commands, std::vector<std::string>{"C:\\HUB\\EXE\\TYPIST.EXE ALPHA.SCH /E"});
  EXPECT_EQ(Directory(), "PROJ\\ALPHA");
  EXPECT_TRUE(gBoxes.empty());
  EXPECT_EQ(ui::ScopeLevel, 0);
}

TEST_F(Programs, EachWildcardSlotKeepsItsOwnWildcard) {
  EXPECT_EQ(WildcardSlot(2), "*.TOL");
  // The wildcard field (after OK and Cancel) retyped, then Cancel.
  Keys({"Home", "Tab", "Tab", "Enter", "End", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace"});
  ShellRig::Type("*.SCH");
  // The first Enter closes the field; Home, Tab, Enter then press Cancel, which must not undo the
  // new wildcard.
  Keys({"Enter", "Home", "Tab", "Enter"});
  EXPECT_EQ(EditFile({}, 2), 2);
  EXPECT_EQ(WildcardSlot(2), "*.SCH");
  EXPECT_EQ(WildcardSlot(0), "*.*");
  EXPECT_EQ(WildcardSlot(1), "*.*");
  EXPECT_EQ(Directory(), "PROJ\\ALPHA");
}

TEST_F(Programs, EditorMissingOrFailing) {
  struct Case {
    std::string editor;
    uint16_t chainResult;
    uint8_t result;
    const char* box;
    unsigned runs;
  };
  // A long program path and long options: a command longer than the chain
  // takes is never run cut.
  const std::string deep = "HUB/EXE/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/TYPIST.EXE";
  rig_->WriteFile(deep, "editor");
  // With the name put in, the command is 57 characters of path, 9 of "ALPHA.SCH", 64 of options
  // and 2 blanks, 132 in all.
  std::string longOptions = "C:\\HUB\\EXE\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\TYPIST.EXE ";
  longOptions += std::string(64, 'O');
  const Case cases[] = {
      {"", 0, 0, "Text editor not found", 0},
      {"C:\\HUB\\EXE\\NONE.EXE", 0, 0, "Text editor not found", 0},
      {"C:\\HUB\\EXE\\TYPIST.EXE", 2, 1, "The program did not complete sucessfully", 1},
      {"C:\\HUB\\EXE\\TYPIST.EXE", 0, 2, nullptr, 1},
      {longOptions, 0, 1, "The program did not complete sucessfully", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    gBoxes.clear();
    // The counter runs on through the cases, so only its increase is compared. That increase tells
    // a refused command from one that ran and failed, as both return 1 with the same box.
    const unsigned before = LastChain().runs;
    lib::SplitProgramArguments(c.editor);
    testing::SetChainResult(c.chainResult);
    EXPECT_EQ(LaunchEditor("ALPHA.SCH"), c.result);
    EXPECT_EQ(LastChain().runs - before, c.runs);
    EXPECT_EQ(gBoxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    EXPECT_EQ(Directory(), "PROJ\\ALPHA");
  }
}

TEST_F(Programs, DeleteDesignAsksBeforeDeletingAndCancelDeletesNothing) {
  // The dialog picks from this list, so it has to be loaded before DeleteDesign is called.
  LoadDesignList(false);
  std::string entry = "ALPHA";
  // OK takes the current design from the list; the warning is answered with
  // Cancel, which ends the command.
  gAnswers = {shell::testing::kLeft};
  Keys({"Home", "Enter"});
  EXPECT_EQ(DeleteDesign(entry), kCommandNone);
  EXPECT_EQ(gBoxes, std::vector<std::string>{"WARNING:  This will delete all files from ALPHA."});
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/ALPHA.SCH"), "alpha");
  // OK: deleted, TEMPLATE current; Cancel then leaves the repeated dialog.
  gBoxes.clear();
  // Home and Enter press OK in the warning. The other three keys stay queued behind them until the
  // dialog comes up again, where they press Cancel.
  gAnswers = {{"Home", "Enter", "Home", "Tab", "Enter"}};
  Keys({"Home", "Enter"});
  // The deletion decides the result, not the Cancel that ends the repeated dialog.
  EXPECT_EQ(DeleteDesign(entry), kCommandDone);
  EXPECT_FALSE(std::filesystem::exists(rig_->HostPath("PROJ/ALPHA")));
  EXPECT_EQ(CurrentDesign(), "TEMPLATE");
  // The name is handed back through the argument: it went in as ALPHA and must now name the design
  // that became current.
  EXPECT_EQ(entry, "TEMPLATE");
  EXPECT_EQ(Directory(), "PROJ\\TEMPLATE");
  EXPECT_EQ(ui::ScopeLevel, 0);
}

}  // namespace
}  // namespace hub::shell

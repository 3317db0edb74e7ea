// HUBMAIN's design modules on a copy of the default installation under the
// runner: the /V switch, the Version command on stand-in programs and the
// model libraries reset by EMU_Clear and GAT_Clear. Snapshots are compared
// with the committed reference pictures; HUB_UPDATE_REFERENCE=1 writes them
// anew.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e_support.h"
#include "tests/shell_installation.h"

namespace hub::e2e {
namespace {

namespace fs = std::filesystem;

// The template design's data file: one button whose main action runs two
// programs and whose further choices are Version, EMU_Clear and GAT_Clear.
constexpr char kToolsSource[] = R"(STARTUP "Main"
SCREEN "Main"
  PROMPT "Select a command"
  CHOICE "Exit"
  ACTION INTERNAL "Exit"
  CATEGORY "Shell"
    SIZE 1 1
    BUTTON "Tools"
      TOOLSET ANY
      POSITION 1 1
      CHOICE "Run"
      CHOICE "Configure"
      CHOICE "Version"
      CHOICE "Models"
      CHOICE "Gates"
      MAIN RUN ONESHOT MODE0 "MARKED.EXE", RUN ONESHOT MODE0 "PLAIN.EXE -x"
      EXTRA INTERNAL "Version"
      EXTRA INTERNAL "EMU_Clear"
      EXTRA INTERNAL "GAT_Clear"
    END
  END
END
)";

void UseToolsDataFile(Installation& i) {
  i.t.Write("tools.hubsrc", kToolsSource);
  const std::string command =
      std::string(HUBDATA_BINARY) + " compile " + i.t.Path("tools.hubsrc") + " " + i.t.Path("PROJECTS/TEMPLATE/DRELMHUB.DAT");
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// The button's choices opened and the nth picked.
std::string PickChoice(int n) {
  std::string s = "wait\nkey Home\nkey Enter\nwait\n";
  for (int k = 1; k < n; ++k) s += "key Down\n";
  return s + "key Enter\nwait\n";
}
// The message box's OK (the pointer goes to it with HOME); the warning box's
// Cancel is the button after OK.
constexpr char kOk[] = "key Home\nkey Enter\nwait\n";
constexpr char kCancel[] = "key Home\nkey Tab\nkey Enter\nwait\n";
// Exit from the screen's own choices, the pointer over no button.
constexpr char kExit[] = "key Enter\nwait\nkey Enter\n";

TEST(ShellVersions, VersionSwitchWritesTheVersionLineAndEnds) {
  Installation i;
  const RunResult r = i.Run("", {"/V"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_EQ(i.t.Read("HUB/EXE/VERSION.TXT"), "HUBMAIN V4.20  05-JUN-92");
}

TEST(ShellVersions, VersionShowsTheMarkedTextThenThePreHubMessage) {
  Installation i;
  UseToolsDataFile(i);
  i.t.Write("HUB/EXE/MARKED.EXE", "#!/bin/sh\n# VERSION 4 \"2.1 beta\"\nexit 0\n", true);
  i.t.Write("HUB/EXE/PLAIN.EXE", "#!/bin/sh\nexit 0\n", true);
  const RunResult r = i.Run(PickChoice(3) + "SNAPSHOT\n" + kOk + "SNAPSHOT\n" + kOk + kExit);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "version-marked");
  i.ExpectReference(1, "version-pre-hub");
}

TEST(ShellVersions, ModelLibrariesClearedWithCancelAndOk) {
  struct Case {
    const char* what;
    int choice;
    const char* confirm;
    const char* library;
    const char* index;
    const char* pristineLibrary;
    const char* pristineIndex;
    bool replaced;
  };
  const Case cases[] = {
      {"EMU_Clear, Cancel", 4, kCancel, "MODEL.DAT", "MODEL.NDX", "PRIMITIV.DAT", "PRIMITIV.NDX", false},
      {"EMU_Clear, OK", 4, kOk, "MODEL.DAT", "MODEL.NDX", "PRIMITIV.DAT", "PRIMITIV.NDX", true},
      {"GAT_Clear, OK", 5, kOk, "GATSIM.LIB", "GATSIM.NDX", "DEGATSIM.LIB", "DEGATSIM.NDX", true},
  };
  const auto pristineTime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const Case& c : cases) {
    Installation i;
    UseToolsDataFile(i);
    // EMU.BCF names the model directory in its field at offset 72.
    std::string bcf(485, '\0');
    bcf.replace(72, 10, "C:\\MODELS\\");
    i.t.Write("PROJECTS/TEMPLATE/EMU.BCF", bcf);
    const std::string dir = "MODELS/";
    i.t.Write(dir + c.library, "used library");
    i.t.Write(dir + c.index, "used index");
    i.t.Write(dir + c.pristineLibrary, "pristine library");
    i.t.Write(dir + c.pristineIndex, "pristine index");
    for (const char* name : {c.pristineLibrary, c.pristineIndex}) fs::last_write_time(i.t.Path(dir + name), pristineTime);
    const RunResult r = i.Run(PickChoice(c.choice) + "SNAPSHOT\n" + c.confirm + kExit);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err << i.t.Log();
    if (c.choice == 4 && c.replaced) i.ExpectReference(0, "emu-clear-warning");
    EXPECT_EQ(i.t.Read(dir + c.library), c.replaced ? "pristine library" : "used library") << c.what;
    EXPECT_EQ(i.t.Read(dir + c.index), c.replaced ? "pristine index" : "used index") << c.what;
    if (c.replaced) {
      for (const auto& [copy, pristine] : {std::pair{c.library, c.pristineLibrary}, std::pair{c.index, c.pristineIndex}}) {
        const auto delta = fs::last_write_time(i.t.Path(dir + copy)) - fs::last_write_time(i.t.Path(dir + pristine));
        EXPECT_LE(std::chrono::abs(delta), std::chrono::seconds(2)) << c.what << ": " << copy;
      }
    }
  }
}

}  // namespace
}  // namespace hub::e2e

// The Dos command: the command interpreter runs the text with "/C ", its
// output reaches the console, and the editor's screen comes back.
#include "editor/dos_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/testing/screen_rig.h"

namespace hub::editor {
namespace {

using testing::ScreenRig;

TEST(DosCommand, RunsTheInterpreterAndRestoresTheScreen) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::vector<const char*> keys;  // the prompt's answer
    std::string log;                // expected in the console log, "" for no run
  } cases[] = {
      {"ECHO HI", {"COMSPEC=C:\\BIN\\COMMAND.COM"}, {"Enter"}, "HI"},
      // Without COMSPEC the interpreter is \command.com of the current drive.
      {"ECHO THERE", {}, {"Enter"}, "THERE"},
      {"Esc runs nothing", {"COMSPEC=C:\\BIN\\COMMAND.COM"}, {"Esc"}, ""},
  };
  for (const Case& c : cases) {
    ScreenRig rig({}, c.env);
    std::filesystem::create_directories(rig.HostPath("BIN"));
    std::filesystem::copy_file(COMMAND_BINARY, rig.HostPath(c.env.empty() ? "COMMAND.COM" : "BIN/COMMAND.COM"));
    ScreenRig::FillPattern();
    const std::vector<uint8_t> before = ScreenRig::Cells();
    ScreenRig::ThenType(c.what);
    for (const char* k : c.keys) ScreenRig::ThenKeys({k});
    ScreenRig::ThenKeys({"x"});  // the key after the command's output
    DosCommand();
    const std::string log = rig.ConsoleLog();
    if (c.log.empty()) {
      EXPECT_EQ(log.find("ECHO"), std::string::npos) << c.what;
      EXPECT_EQ(ScreenRig::StepsLeft(), 1u) << c.what;
    } else {
      EXPECT_NE(log.find(c.log), std::string::npos) << c.what << ": " << log;
      EXPECT_EQ(ScreenRig::StepsLeft(), 0u) << c.what;
      // While it waited for the key: the command line on the cleared screen,
      // the interpreter's output, then the request for a key.
      const size_t last = ScreenRig::Waits().size() - 1;
      EXPECT_EQ(ScreenRig::WaitRow(last, 0, 0, int(std::string(c.what).size()) - 1), c.what);
      bool asked = false;
      for (int row = 0; row < 25; ++row)
        asked = asked || ScreenRig::WaitRow(last, row).find("Press any key to continue") != std::string::npos;
      EXPECT_TRUE(asked) << c.what;
    }
    EXPECT_EQ(ScreenRig::Cells(), before) << c.what;
  }
}

TEST(DosCommand, RunCommandWithoutWaitingAndAFailedExec) {
  for (const char* comspec : {"COMSPEC=C:\\COMMAND.COM", "COMSPEC=C:\\MISSING.COM"}) {
    ScreenRig rig({}, {comspec});
    std::filesystem::copy_file(COMMAND_BINARY, rig.HostPath("COMMAND.COM"));
    ScreenRig::FillPattern();
    const std::vector<uint8_t> before = ScreenRig::Cells();
    RunCommand("ECHO QUIET>OUT.TXT", false);
    EXPECT_EQ(ScreenRig::Waits().size(), 0u) << comspec;
    EXPECT_EQ(ScreenRig::Cells(), before) << comspec;
    EXPECT_EQ(std::filesystem::exists(rig.HostPath("OUT.TXT")), std::string(comspec).find("MISSING") == std::string::npos)
        << comspec;
  }
}

}  // namespace
}  // namespace hub::editor

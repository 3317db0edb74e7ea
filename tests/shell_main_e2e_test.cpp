// HUBMAIN on the default installation under the runner: the start-up screen
// on VGA and EGA, without and with stand-ins for the suite's tools (disabled
// and enabled buttons), a tool set's screen and back, thirteen HOMEs, Exit,
// and the start-up's refusals. Snapshots are compared with the committed
// reference pictures; HUB_UPDATE_REFERENCE=1 writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hubpc/snapshot.h"
#include "tests/e2e_support.h"
#include "tests/shell_installation.h"

namespace hub::e2e {
namespace {


TEST(ShellMain, StartScreenOnVgaAndEgaWithoutAndWithTools) {
  struct Case {
    const char* adapter;
    const char* driver;
    bool tools;
    const char* reference;
  };
  const Case cases[] = {
      {"vga", "VIDSETUP.DRV", false, "start-vga"},
      {"vga", "VIDSETUP.DRV", true, "start-vga-tools"},
      {"ega", "EGAHIRES.DRV", false, "start-ega"},
      {"ega", "EGAHIRES.DRV", true, "start-ega-tools"},
      {"hercules", "HERCMONO.DRV", true, "start-hercules-tools"},
  };
  for (const Case& c : cases) {
    Installation i;
    i.Adapter(c.adapter, c.driver);
    if (c.tools) i.StandIns();
    const RunResult r = i.Run(std::string("wait\nSNAPSHOT\n") + kExitFromScreen);
    EXPECT_EQ(r.status, 0) << c.reference << ": " << r.err << i.t.Log();
    i.ExpectReference(0, c.reference);
  }
}

TEST(ShellMain, AToolSetsScreenAndBackWithThirteenHomes) {
  Installation i;
  // HOME: the first button (Schematic); Show; then END: To Main, the last
  // category's first button; Show.
  std::string script = "wait\nkey Home\nkey Enter\nwait\nkey Enter\nwait\nSNAPSHOT\nkey End\nkey Enter\nwait\nkey Enter\n"
                       "wait\nSNAPSHOT\n";
  for (int n = 0; n < 13; ++n) script += "key Home\n";
  // The message's OK; then the pointer to the first button and up off it, and Exit.
  script += "wait\nSNAPSHOT\nkey Home\nkey Enter\nkey Home\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n";
  script += kExitFromScreen;
  const RunResult r = i.Run(script);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "cap-screen");
  i.ExpectReference(1, "back-to-main");
  // The message box in the middle of the screen.
  EXPECT_GT(i.Shot(2).Lit(200, 150, 440, 220), 500);
}

TEST(ShellMain, ExitEndsInTheStartDirectory) {
  Installation i;
  const RunResult r = i.Run(kExitFromScreen, {}, {"--cwd", "C:\\HUB"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_FALSE(i.t.Exists("HUB/#HUB_OUT.TXT"));
}

TEST(ShellMain, StartedOnAnotherDriveExitReturnsToItsDirectory) {
  // DRELM from a batch file on drive D:; the batch then reports the exit
  // code and where it stands. Exit without changes asks nothing.
  Installation i;
  i.t.Write("DDRIVE/WORK/KEEP.TXT", "");
  i.t.Write("GO.BAT", "C:\\HUB\\EXE\\DRELM.EXE\r\nIF ERRORLEVEL 1 ECHO FAILED\r\nECHO AFTER\r\nCD\r\n");
  const RunResult r = i.Run(kExitFromScreen, {"/C", "C:\\GO.BAT"},
                            {"--mount", "D:=" + i.t.Path("DDRIVE"), "--cwd", "D:\\WORK"}, "Z:\\COMMAND.COM");
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  const std::string log = i.t.Log();
  EXPECT_EQ(log.find("\nFAILED"), std::string::npos) << log;
  EXPECT_NE(log.find("AFTER\r\n\r\nD:\\WORK>CD\r\nD:\\WORK\r\n"), std::string::npos) << log;
  // The design's files were used on the projects' drive, not on D:.
  EXPECT_FALSE(i.t.Exists("DDRIVE/WORK/#HUB_OUT.TXT"));
}

TEST(ShellMain, Refusals) {
  struct Case {
    const char* what;
    std::vector<std::string> tail;
    std::vector<std::string> options;
    std::string program;
    int status;
    const char* text;
    std::string cfg = "";
  };
  const Case cases[] = {
      {"without the launcher", {}, {}, "C:\\HUB\\EXE\\HUBMAIN.EXE", 19, "HUBMAIN must be launched by HUB"},
      {"an unknown switch", {"AMP", "/X"}, {}, "C:\\HUB\\EXE\\DRELM.EXE", 19, "Unknown command line switch \r\n AMP /X\r\nExiting HUBMAIN"},
      {"COMSPEC unset", {}, {"--set", "COMSPEC="}, "C:\\HUB\\EXE\\DRELM.EXE", 19, "Not all of the environment variables are set"},
      {"a date before 1985", {}, {"--date", "1984-06-01"}, "C:\\HUB\\EXE\\DRELM.EXE", 10, "1985"},
      {"HUB.CFG without =", {}, {}, "C:\\HUB\\EXE\\DRELM.EXE", 0, "'=' Expected", "\r\nCHDR   1"},
  };
  for (const Case& c : cases) {
    Installation i;
    if (!c.cfg.empty()) i.t.Write(kCfg, i.t.Read(kCfg) + c.cfg);
    const RunResult r = i.Run("wait\n", c.tail, c.options, c.program);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_TRUE(i.Logged(c.text)) << c.what << ": " << i.t.Log();
  }
}

// From the start-up screen to the schematic screen, its first button (Quill)
// under the pointer.
constexpr char kToSchematic[] = "wait\nkey Home\nkey Enter\nwait\nkey Enter\nwait\nkey Home\n";
// Back to the start-up screen (To Main is the last category's button); the
// pointer stays over no button there.
constexpr char kToMain[] = "key End\nkey Enter\nwait\nkey Enter\n";

std::string Tool(const std::string& name, int code) {
  std::string s = "#!/bin/sh\necho \"" + name + " ran with $*\"\n: > " + name + ".MRK\nexit ";
  s += std::to_string(code);
  s += "\n";
  return s;
}

TEST(ShellMain, AToolRunAndItsFailureBox) {
  Installation i;
  i.StandIns();
  i.t.Write("HUB/EXE/QUILL.EXE", Tool("QUILL", 0), true);
  // Run: the capture file's banner holds the design name.
  RunResult r = i.Run(std::string(kToSchematic) + "key Enter\nwait\nkey Enter\nwait\n" + kToMain + kExitFromScreen);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  const std::string capture = i.t.Read("PROJECTS/TEMPLATE/#HUB_OUT.TXT");
  EXPECT_NE(capture.find("With Parameters:  TEMPLATE"), std::string::npos) << capture;
  EXPECT_TRUE(i.t.Exists("PROJECTS/TEMPLATE/QUILL.MRK"));

  // A failing program's box; its View/Output starts the editor on the capture file.
  i.t.Write("HUB/EXE/QUILL.EXE", Tool("QUILL", 3), true);
  i.t.Write("HUB/EXE/TYPIST.EXE", "#!/bin/sh\necho \"$*\" >> EDITED.TXT\n", true);
  r = i.Run(std::string(kToSchematic) + "key Enter\nwait\nkey Enter\nwait\nSNAPSHOT\nkey Home\nkey Tab\nkey Enter\nwait\n"
            "key Home\nkey Enter\nwait\n" + kToMain + kExitFromScreen);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_GT(i.Shot(0).Lit(60, 221, 580, 279), 1000) << "the failure box";
  EXPECT_EQ(i.t.Read("PROJECTS/TEMPLATE/EDITED.TXT"), "#HUB_OUT.TXT\n");
}

TEST(ShellMain, ADisabledButtonShowsItsHelpTopic) {
  Installation i;
  // Quill without QUILL.EXE: Run shows the topic NO_CAP.
  const RunResult r = i.Run(std::string(kToSchematic) + "key Enter\nwait\nkey Enter\nwait\nSNAPSHOT\nkey Home\nkey Enter\nwait\n" +
                            kToMain + kExitFromScreen);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "no-cap-help");
}

TEST(ShellMain, AConfigureRoundTrip) {
  Installation i;
  i.StandIns();
  i.t.InstallProgram(CONFIGURATOR_STANDIN_BINARY, "HUB/EXE/CAP_CLC.EXE");
  i.t.Write("HUB/EXE/NEWQUILL.EXE", Tool("NEWQUILL", 0), true);
  i.t.Write("PROJECTS/AMP/NOTES.TXT", "");
  const std::string before = i.t.Read("PROJECTS/TEMPLATE/DRELMHUB.DAT");
  // Configure (the second choice, its one item), then Run, then Exit and Yes.
  const std::string script = std::string(kToSchematic) + "key Enter\nwait\nkey Down\nkey Enter\nwait\nkey Enter\nwait\n" +
                             "key Home\nkey Enter\nwait\nkey Enter\nwait\n" + kToMain + kExitFromScreen +
                             "wait\nSNAPSHOT\nkey Home\nkey Enter\n";
  const RunResult r = i.Run(script, {"AMP"}, {"--set", "CFG_TEXT=NEWQUILL.EXE -n ?"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  const std::string capture = i.t.Read("PROJECTS/AMP/#HUB_OUT.TXT");
  EXPECT_NE(capture.find("Loading: C:\\HUB\\EXE\\NEWQUILL.EXE\r\nWith Parameters:  -n AMP"), std::string::npos) << capture;
  EXPECT_TRUE(i.t.Exists("PROJECTS/AMP/NEWQUILL.MRK")) << "the next Run uses the new text";
  EXPECT_GT(i.Shot(0).Lit(60, 200, 580, 300), 500) << "Local configuration(s) have changed";
  ASSERT_TRUE(i.t.Exists("PROJECTS/AMP/DRELMHUB.DAT"));
  EXPECT_EQ(i.t.Read("PROJECTS/TEMPLATE/DRELMHUB.DAT"), before) << "TEMPLATE's file is unchanged";
  const std::string print = std::string(HUBDATA_BINARY) + " print " + i.t.Path("PROJECTS/AMP/DRELMHUB.DAT") + " " +
                            i.t.Path("saved.hubsrc");
  ASSERT_EQ(std::system(print.c_str()), 0);
  EXPECT_NE(i.t.Read("saved.hubsrc").find("\"NEWQUILL.EXE -n ?\""), std::string::npos);
}

TEST(ShellMain, ConfiguratorsEndingWithZeroOr255AskNothing) {
  for (const char* code : {"0", "255"}) {
    Installation i;
    i.StandIns();
    i.t.InstallProgram(CONFIGURATOR_STANDIN_BINARY, "HUB/EXE/CAP_CLC.EXE");
    i.t.Write("PROJECTS/AMP/NOTES.TXT", "");
    const std::string script = std::string(kToSchematic) + "key Enter\nwait\nkey Down\nkey Enter\nwait\nkey Enter\nwait\n" +
                               kToMain + kExitFromScreen;
    const RunResult r = i.Run(script, {"AMP"}, {"--set", std::string("CFG_EXIT=") + code});
    EXPECT_EQ(r.status, 0) << code << ": " << r.err << i.t.Log();
    EXPECT_FALSE(i.t.Exists("PROJECTS/AMP/DRELMHUB.DAT")) << code;
  }
}

// Exit and Yes to "Local configuration(s) have changed".
const std::string kExitAndSave = std::string(kExitFromScreen) + "wait\nkey Home\nkey Enter\n";

std::string Printed(const Installation& i, const std::string& rel) {
  const std::string print = std::string(HUBDATA_BINARY) + " print " + i.t.Path(rel) + " " + i.t.Path("printed.hubsrc");
  EXPECT_EQ(std::system(print.c_str()), 0) << rel;
  return i.t.Read("printed.hubsrc");
}

TEST(ShellMain, AHotKeyAssignedRunListedAndCleared) {
  Installation i;
  i.t.Write("PROJECTS/AMP/NOTES.TXT", "");
  // Schematic's fourth choice, Hot Key: F5. F5 then shows its screen; back,
  // and the screen's Hot Keys lists it.
  const std::string assign = "wait\nkey Home\nkey Enter\nwait\nkey Down\nkey Down\nkey Down\nkey Enter\nwait\nkey F5\n"
                             "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey F5\nwait\nSNAPSHOT\n";
  const std::string list = std::string(kToMain) +
                           "wait\nkey Enter\nwait\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nwait\nSNAPSHOT\n"
                           "key Home\nkey Enter\nwait\nSNAPSHOT\n";
  RunResult r = i.Run(assign + list + kExitAndSave, {"AMP"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_GT(i.Shot(0).Lit(400, 30, 620, 140), 500) << "the schematic screen's Transfers";
  EXPECT_EQ(i.Shot(1).Lit(60, 60, 100, 400) > 0, true) << "the list box";
  // After OK the box is gone: its entry line and left frame, where the main
  // screen has nothing.
  EXPECT_GT(i.Shot(1).Lit(56, 155, 300, 170), 50);
  EXPECT_GT(i.Shot(1).Lit(44, 170, 56, 320), 200);
  EXPECT_EQ(i.Shot(2).Lit(56, 155, 300, 170), 0) << "the box's entry";
  EXPECT_EQ(i.Shot(2).Lit(44, 170, 56, 320), 0) << "the box's frame";
  std::string printed = Printed(i, "PROJECTS/AMP/DRELMHUB.DAT");
  EXPECT_NE(printed.find("HOTKEY \"F5\""), std::string::npos) << printed;
  // The next start has it; DEL clears it.
  r = i.Run("wait\nkey F5\nwait\n" + std::string(kToMain) +
                "wait\nkey Home\nkey Enter\nwait\nkey Down\nkey Down\nkey Down\nkey Enter\nwait\nkey Del\n"
                "key Up\nkey Up\nkey Up\nkey Up\nkey Up\n" + kExitAndSave,
            {"AMP"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  printed = Printed(i, "PROJECTS/AMP/DRELMHUB.DAT");
  EXPECT_EQ(printed.find("HOTKEY \"F5\""), std::string::npos) << printed;
}

TEST(ShellMain, UserButtonsEditedAndClearedAreSaved) {
  Installation i;
  i.t.Write("PROJECTS/AMP/NOTES.TXT", "");
  // User 1 (Tab twice: the User category): Edit; the top line "User 1"
  // deleted and "Make" typed, the bottom line "All", the command MAKE.BAT
  // and the parameters "-f ?.MAK"; OK.
  std::string edit = "wait\nkey Tab\nkey Tab\nkey Enter\nwait\nkey Down\nkey Enter\nwait\n";
  edit += "key Tab\nkey Tab\nkey Enter\nkey Del\nkey Del\nkey Del\nkey Del\nkey Del\nkey Del\ntext \"Make\"\nkey Enter\n";
  edit += "key Tab\nkey Enter\ntext \"All\"\nkey Enter\n";
  edit += "key Tab\nkey Tab\nkey Enter\ntext \"MAKE.BAT\"\nkey Enter\n";
  edit += "key Tab\nkey Enter\ntext \"-f AMP.MAK\"\nkey Enter\nkey Home\nkey Enter\nwait\n";
  // User 2 (END: the User category; Space twice): Clear.
  const std::string clear = "key End\nkey Space\nkey Space\nkey Enter\nwait\nkey Down\nkey Down\nkey Enter\nwait\n"
                            "SNAPSHOT\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n";
  const RunResult r = i.Run(edit + clear + kExitAndSave, {"AMP"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  const std::string printed = Printed(i, "PROJECTS/AMP/DRELMHUB.DAT");
  EXPECT_NE(printed.find("BUTTON \"Make/All\""), std::string::npos) << printed;
  EXPECT_NE(printed.find("\"MAKE.BAT -f ?.MAK\""), std::string::npos) << "the design name back as ?: " << printed;
  EXPECT_NE(printed.find("BUTTON \"User 2\""), std::string::npos) << printed;
}

TEST(ShellMain, AnOnOffProgramSwitchedOffIsLeftOut) {
  Installation i;
  i.StandIns();
  i.t.Write("HUB/EXE/TOOLA.EXE", Tool("TOOLA", 0), true);
  i.t.Write("HUB/EXE/TOOLB.EXE", Tool("TOOLB", 0), true);
  // The design's own data file: one button running TOOLA and, switchable, TOOLB.
  i.t.Write("amp.hubsrc",
            "STARTUP \"Main\"\nSCREEN \"Main\"\n  CHOICE \"Exit\"\n  ACTION INTERNAL \"Exit\"\n  CATEGORY \"Editors\"\n"
            "    SIZE 1 1\n    BUTTON \"Go\"\n      TOOLSET ANY\n      POSITION 1 1\n      CHOICE \"Run\"\n"
            "      CHOICE \"Configure\"\n      MAIN RUN ONESHOT MODE0 \"TOOLA.EXE\", RUN ONOFF ON ONESHOT MODE0 \"TOOLB.EXE\"\n"
            "    END\n  END\nEND\n");
  i.t.Write("PROJECTS/AMP/NOTES.TXT", "");
  const std::string compile = std::string(HUBDATA_BINARY) + " compile " + i.t.Path("amp.hubsrc") + " " +
                              i.t.Path("PROJECTS/AMP/DRELMHUB.DAT");
  ASSERT_EQ(std::system(compile.c_str()), 0);
  // Configure: the fourth entry is TOOLB's state; off. Then Run; then Exit and Yes.
  const std::string script =
      "wait\nkey Home\nkey Enter\nwait\nkey Down\nkey Enter\nwait\nkey Down\nkey Down\nkey Down\nkey Enter\nwait\n"
      "key Down\nkey Enter\nwait\nkey Home\nkey Enter\nwait\nkey Enter\nwait\n"
      "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\nwait\nkey Enter\nwait\nkey Home\nkey Enter\n";
  const RunResult r = i.Run(script, {"AMP"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_TRUE(i.t.Exists("PROJECTS/AMP/TOOLA.MRK"));
  EXPECT_FALSE(i.t.Exists("PROJECTS/AMP/TOOLB.MRK")) << "switched off";
  const std::string printed = Printed(i, "PROJECTS/AMP/DRELMHUB.DAT");
  EXPECT_NE(printed.find("RUN ONOFF OFF ONESHOT MODE0 \"TOOLB.EXE\""), std::string::npos) << printed;
}

TEST(ShellMain, CtrlBreakAtAButtonsChoicesReturnsToTheMainScreen) {
  Installation i;
  // The break's message waits for a key, then the shell is back at its key loop.
  const RunResult r = i.Run("wait\nkey Home\nkey Enter\nwait\nSNAPSHOT\nkey Ctrl-Break\nwait\nkey Space\nwait\nSNAPSHOT\n"
                            "key Up\nkey Up\nkey Up\nkey Up\nkey Up\n" + std::string(kExitFromScreen));
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_GT(i.Shot(0).Lit(2, 36, 80, 44), 60) << "the choices' menu";
  EXPECT_LT(i.Shot(1).Lit(2, 36, 80, 44), 30) << "the menu gone, the main screen drawn again";
  EXPECT_GT(i.Shot(1).Lit(0, 10, 639, 26), 5000) << "the title bar";
}

TEST(ShellMain, CtrlBreakKeepsTheCurrentScreen) {
  Installation i;
  // On the schematic screen, Ctrl-Break at Quill's choices: still that screen.
  const RunResult r = i.Run(std::string(kToSchematic) + "key Enter\nwait\nkey Ctrl-Break\nwait\nkey Space\nwait\nSNAPSHOT\n" +
                            "key Esc\n" + kToMain + kExitFromScreen);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  // The schematic screen's Transfers category at the upper right.
  EXPECT_GT(i.Shot(0).Lit(420, 40, 620, 140), 500);
}

TEST(ShellMain, AMissingDesignFallsBackToTemplate) {
  Installation i;
  const RunResult r = i.Run(std::string("wait\nSNAPSHOT\n") + kExitFromScreen, {"NOSUCH"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "start-vga");  // "Project : TEMPLATE Design"
}

}  // namespace
}  // namespace hub::e2e

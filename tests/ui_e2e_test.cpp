// The toolkit in a dialog program under the runner: keys, results and exit
// codes, Ctrl-Break with and without a resume point.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hubpc/snapshot.h"
#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

std::string DriverFile(const std::string& name) {
  std::ifstream f(std::string(HUB_DRIVER_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct DialogRun {
  RunResult result;
  std::string file;  // RESULT.TXT, "" when not written
  std::string log;
};

DialogRun RunDialog(const std::string& script, const std::string& tail, bool mouse = true,
                    std::vector<uint8_t>* promptLine = nullptr, const std::string& adapter = "vga",
                    const std::string& driver = "VIDSETUP.DRV") {
  Tree t;
  t.InstallProgram(UIDIALOG_BINARY, "UIDIALOG.EXE");
  t.Write("DRV/" + driver, DriverFile(driver));
  const std::string shot = t.Path("shot.raw");
  std::string text = script;
  for (size_t at; (at = text.find("SNAPSHOT")) != std::string::npos;) text.replace(at, 8, "snapshot " + shot);
  t.Write("script.txt", text);
  DialogRun run;
  std::vector<std::string> args = {"--headless", "--adapter", adapter, "--mount", "C:=" + t.c(), "--console-log",
                                   t.LogPath(), "--set", "DRELMDD=C:\\DRV\\" + driver, "--script",
                                   t.Path("script.txt")};
  if (!mouse) args.push_back("--no-mouse");
  args.push_back("C:\\UIDIALOG.EXE");
  args.push_back(tail);
  run.result = RunHubpc(args);
  if (promptLine) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string err;
    EXPECT_TRUE(pc::runner::ReadRaw(shot, &w, &h, &px, &err)) << err;
    if (px.size() >= size_t(w) * 10) promptLine->assign(px.begin(), px.begin() + w * 10);
  }
  if (t.Exists("RESULT.TXT")) run.file = t.Read("RESULT.TXT");
  run.log = t.Log();
  return run;
}

TEST(UiE2E, DialogRunsEndWithTheirResultsAndCodes) {
  struct Case {
    const char* what;
    std::string script;
    std::string tail;
    int status;
    std::string file;
  } cases[] = {
      {"keys fill the field and tick the box, OK",
       "wait\nkey End\nkey Enter\nkey Shift-Tab\nkey Enter\ntext \"abc\"\nkey Enter\nkey Home\nkey Enter\n", "", 0,
       "name=ABC\r\nrecover=1\r\n"},
      {"Cancel", "wait\nkey Home\nkey Tab\nkey Enter\n", "", 1, ""},
      {"Ctrl-Break without a resume point ends with 255", "wait\nkey Ctrl-Break\nwait\n", "/N", 255, ""},
      {"Ctrl-End without a resume point ends with 255", "wait\nkey Ctrl-End\nwait\n", "/N", 255, ""},
      {"Ctrl-Break while the dialog waits: back to the resume point, then OK",
       "wait\nkey Ctrl-Break\nwait\nkey Home\nkey Enter\n", "", 0, "name=\r\nrecover=0\r\n"},
      // The pointer starts at (10, 20) and moves a pixel per mickey; OK spans (25, 30)-(122, 58).
      {"the mouse moves down onto OK", "wait\nmouse move 40 20\nwait ticks 5\nmouse click left\n", "", 0,
       "name=\r\nrecover=0\r\n"},
      {"with /Y a motion up moves it down", "wait\nmouse move 40 -20\nwait ticks 5\nmouse click left\n", "/Y", 0,
       "name=\r\nrecover=0\r\n"},
      {"the right button is ESC, the middle button nothing", "wait\nmouse click right\nmouse click middle\n"
       "wait\nkey Home\nkey Tab\nkey Enter\n", "", 1, ""},
  };
  for (const Case& c : cases) {
    const DialogRun run = RunDialog(c.script, c.tail);
    EXPECT_EQ(run.result.status, c.status) << c.what << ": " << run.result.err;
    EXPECT_EQ(run.file, c.file) << c.what;
  }
}

TEST(UiE2E, CtrlBreakShowsItsMessageWithoutAFurtherKey) {
  std::vector<uint8_t> quiet, broken;
  RunDialog("wait\nSNAPSHOT\nkey Home\nkey Enter\n", "", true, &quiet);
  RunDialog("wait\nkey Ctrl-Break\nwait\nSNAPSHOT\nkey Home\nkey Enter\n", "", true, &broken);
  ASSERT_FALSE(quiet.empty());
  ASSERT_EQ(quiet.size(), broken.size());
  EXPECT_EQ(std::count(quiet.begin(), quiet.end(), 0), long(quiet.size()));  // a clear prompt line
  EXPECT_LT(std::count(broken.begin(), broken.end(), 0), long(broken.size()));  // "<<<Control Break>>>"
}

TEST(UiE2E, WithoutAMouseTheKeyboardRunCompletes) {
  const DialogRun run = RunDialog(
      "wait\nkey End\nkey Enter\nkey Shift-Tab\nkey Enter\ntext \"xy\"\nkey Enter\nkey Home\nkey Enter\n", "",
      false);
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, "name=XY\r\nrecover=1\r\n");
}

TEST(UiE2E, TheKeyboardRunOnEachAdapter) {
  struct Case {
    const char* adapter;
    const char* driver;
  } cases[] = {{"ega", "EGAHIRES.DRV"}, {"hercules", "HERCMONO.DRV"}, {"wd90c00", "WDHIRES.DRV"}};
  for (const Case& c : cases) {
    const DialogRun run = RunDialog(
        "wait\nkey End\nkey Enter\nkey Shift-Tab\nkey Enter\ntext \"hub\"\nkey Enter\nkey Home\nkey Enter\n", "",
        true, nullptr, c.adapter, c.driver);
    EXPECT_EQ(run.result.status, 0) << c.driver << ": " << run.result.err;
    EXPECT_EQ(run.file, "name=HUB\r\nrecover=1\r\n") << c.driver;
  }
}

TEST(UiE2E, TheObjectPastTheTableEndsWithExit8) {
  const DialogRun run = RunDialog("wait\n", "/F");
  EXPECT_EQ(run.result.status, 8) << run.result.err;
  EXPECT_NE(run.log.find("Too many UI objects -- increase 'initial_UIobjects'"), std::string::npos) << run.log;
}

TEST(UiE2E, WithoutTheDriverVariableTheProgramEndsWith132) {
  Tree t;
  t.InstallProgram(UIDIALOG_BINARY, "UIDIALOG.EXE");
  const RunResult r = RunHubpc({"--headless", "--mount", "C:=" + t.c(), "C:\\UIDIALOG.EXE"});
  EXPECT_EQ(r.status, 132) << r.err;
}

}  // namespace
}  // namespace hub::e2e

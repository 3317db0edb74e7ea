// The toolkit in a dialog program under the runner: keys, results and exit
// codes, Ctrl-Break with and without a resume point.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

DialogRun RunDialog(const std::string& script, const std::string& tail) {
  Tree t;
  t.InstallProgram(UIDIALOG_BINARY, "UIDIALOG.EXE");
  t.Write("DRV/VIDSETUP.DRV", DriverFile("VIDSETUP.DRV"));
  t.Write("script.txt", script);
  DialogRun run;
  run.result = RunHubpc({"--headless", "--mount", "C:=" + t.c(), "--console-log", t.LogPath(), "--set",
                         "DRELMDD=C:\\DRV\\VIDSETUP.DRV", "--script", t.Path("script.txt"), "C:\\UIDIALOG.EXE",
                         tail});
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
  };
  for (const Case& c : cases) {
    const DialogRun run = RunDialog(c.script, c.tail);
    EXPECT_EQ(run.result.status, c.status) << c.what << ": " << run.result.err;
    EXPECT_EQ(run.file, c.file) << c.what;
  }
}

TEST(UiE2E, WithoutTheDriverVariableTheProgramEndsWith132) {
  Tree t;
  t.InstallProgram(UIDIALOG_BINARY, "UIDIALOG.EXE");
  const RunResult r = RunHubpc({"--headless", "--mount", "C:=" + t.c(), "C:\\UIDIALOG.EXE"});
  EXPECT_EQ(r.status, 132) << r.err;
}

}  // namespace
}  // namespace hub::e2e

// The runner on a temporary C: tree: environments, tails, return codes,
// programs of ours and outside programs, redirection across generations.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

// These tests start the runner on a small C: tree and judge it by exit status, console log,
// redirected file and error text. Shell scripts named .EXE play the outside programs, while
// PCTEST.EXE starts further programs and reports their return codes. A started program's code
// becomes the runner's status, and 125 marks a failure of the runner itself.
TEST(Runner, OutsideScriptSeesOnlyTheDosEnvironmentItsTailAndReturnsItsCode) {
  Tree t;
  t.Write("TOOLS/SHOW.EXE",
          "#!/bin/sh\nexport -p\necho \"ARGS=$*\"\necho \"CWD=$(pwd)\"\nexit 3\n", true);
  t.Write("WORK/KEEP.TXT", "x");
  RunResult r = RunHubpc({"--mount", "C:=" + t.c(), "--set", "DRELMHUB=C:\\HUB", "--set", "ALPHA=one",
                          "--cwd", "C:\\WORK", "--console-log", t.LogPath(), "C:\\TOOLS\\SHOW.EXE", "A1", "B2"});
  EXPECT_EQ(r.status, 3) << r.err;
  std::string log = t.Log();
  EXPECT_NE(log.find("DRELMHUB='C:\\HUB'"), std::string::npos) << log;
  EXPECT_NE(log.find("ALPHA='one'"), std::string::npos) << log;
  EXPECT_EQ(log.find("HUB_E2E_LINUX_ONLY"), std::string::npos) << log;
  EXPECT_EQ(log.find("HOME="), std::string::npos) << log;
  EXPECT_NE(log.find("ARGS=A1 B2"), std::string::npos) << log;
  EXPECT_NE(log.find("CWD=" + t.Path("WORK")), std::string::npos) << log;
}

TEST(Runner, ProgramOfOursRunsOursAndAnOutsideScript) {
  Tree t;
  t.InstallTestProgram("PCTEST.EXE");
  t.InstallTestProgram("BIN/CHILD.EXE");
  t.Write("BIN/FIVE.EXE", "#!/bin/sh\nexit 5\n", true);
  RunResult ours = RunHubpc({"--mount", "C:=" + t.c(), "--console-log", t.LogPath(), "C:\\PCTEST.EXE", "EXEC",
                             "C:\\BIN\\CHILD.EXE", "EXIT", "9"});
  // The status is PCTEST's own 0; the child's 9 shows up only in the last figure of its EXEC line.
  EXPECT_EQ(ours.status, 0) << ours.err;
  RunResult outside = RunHubpc({"--mount", "C:=" + t.c(), "--console-log", t.LogPath(), "C:\\PCTEST.EXE", "EXEC",
                                "C:\\BIN\\FIVE.EXE"});
  EXPECT_EQ(outside.status, 0) << outside.err;
  // Read once after both runs, so the second run must add to the log and not start it anew.
  std::string log = t.Log();
  EXPECT_NE(log.find("EXEC 0000 0009\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("EXEC 0000 0005\r\n"), std::string::npos) << log;
}

// The first PCTEST redirects handle 1 and starts a second, which starts the script. OUT.TXT must
// hold both the script's line and the second PCTEST's report, and the script's text must not reach
// the console log.
TEST(Runner, RedirectedHandleOneReachesAGrandchild) {
  Tree t;
  t.InstallTestProgram("PCTEST.EXE");
  t.Write("HELLO.EXE", "#!/bin/sh\necho grandchild says hello\n", true);
  RunResult r = RunHubpc({"--mount", "C:=" + t.c(), "--console-log", t.LogPath(), "C:\\PCTEST.EXE", "REDIR",
                          "C:\\OUT.TXT", "C:\\PCTEST.EXE", "EXEC", "C:\\HELLO.EXE"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string out = t.Read("OUT.TXT");
  EXPECT_NE(out.find("grandchild says hello\n"), std::string::npos) << out;
  EXPECT_NE(out.find("EXEC 0000 0000\r\n"), std::string::npos) << out;
  EXPECT_EQ(t.Log().find("grandchild"), std::string::npos);
}

// A missing file in an existing folder gives DOS error 2, a missing folder 3, and a file that is
// neither script nor program 11.
TEST(Runner, BadOptionsMissingFoldersAndUnstartablePrograms) {
  Tree t;
  t.Write("NOTES.TXT", "text");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus", "C:\\X.EXE"}, "unknown option --bogus"},
      {{"--mount", "C:=/nonexistent/folder", "C:\\X.EXE"}, "no such folder"},
      {{"--mount", "D:=" + t.c(), "D:\\X.EXE"}, "drive C: must be mounted"},
      {{"--mount", "C:=" + t.c(), "C:\\MISSING.EXE"}, "cannot start C:\\MISSING.EXE: file not found (DOS error 2)"},
      {{"--mount", "C:=" + t.c(), "C:\\NO\\X.EXE"}, "cannot start C:\\NO\\X.EXE: path not found (DOS error 3)"},
      {{"--mount", "C:=" + t.c(), "C:\\NOTES.TXT"}, "cannot start C:\\NOTES.TXT: invalid format (DOS error 11)"},
  };
  for (const Case& c : cases) {
    RunResult r = RunHubpc(c.args);
    EXPECT_EQ(r.status, 125) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one line end means the error is a single line, with nothing printed around it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
}  // namespace hub::e2e

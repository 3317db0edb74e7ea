// The runner's manners: its help and version, errors in words for option
// files, the console on standard output in a headless run, the beeps it
// reports, and the snapshot key's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/hubpc/help.h"
#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

TEST(RunnerManners, HelpListsEveryOptionOnALineOfItsOwnAndVersionPrintsTheVersion) {
  for (const char* flag : {"--help", "-h"}) {
    RunResult r = RunHubpc({flag});
    EXPECT_EQ(r.status, 0) << flag << ": " << r.err;
    EXPECT_EQ(r.err, "") << flag;
    EXPECT_EQ(r.out.rfind("usage: hubpc [OPTIONS] [--] PROGRAM [ARGUMENT...]\n", 0), 0u) << r.out;
    // The newline and two spaces pin each form to the start of a line, and the space after it
    // keeps a longer form with the same beginning from passing for it.
    for (const pc::runner::OptionHelp& o : pc::runner::OptionTable())
      EXPECT_NE(r.out.find("\n  " + std::string(o.form) + " "), std::string::npos) << o.form << "\n" << r.out;
  }
  RunResult v = RunHubpc({"--version"});
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(v.out.rfind("hubpc (HUB) ", 0), 0u) << v.out;
  EXPECT_EQ(std::count(v.out.begin(), v.out.end(), '\n'), 1) << v.out;
}

TEST(RunnerManners, ConfigErrorsNameTheFileAndLineWithoutControlBytes) {
  Tree t;
  t.Write("bad.cfg", "# settings\nmount C:=" + t.c() + "\nadapter cga\x1b]0;owned\x07\n");
  struct Case {
    std::string config;
    std::string message;
  } cases[] = {
      {t.Path("bad.cfg"), t.Path("bad.cfg") + " line 3: bad --adapter value (vga, ega, wd90c00 or hercules): "
                                              "cga\\x1B]0;owned\\x07\n"},
      {t.c(), "option file " + t.c() + " is a folder\n"},
  };
  for (const Case& c : cases) {
    // No X.EXE is written to the tree, yet the error names just the option file: the run ends with
    // 125 over its options, before the program counts.
    RunResult r = RunHubpc({"--config", c.config, "C:\\X.EXE"});
    EXPECT_EQ(r.status, 125) << c.config;
    EXPECT_EQ(r.err, "hubpc: " + c.message);
  }
}

TEST(RunnerManners, AHeadlessRunShowsTheConsoleOnStandardOutputUnlessLogged) {
  Tree t;
  t.Write("README.TXT", "hi");
  t.Write("SUB/X.TXT", "x");
  RunResult shown = RunHubpc({"--headless", "--mount", "C:=" + t.c(), "--", "Z:\\COMMAND.COM", "/C", "DIR"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // Names are padded to eight columns, then a space and the extension: README takes two blanks of
  // padding and one separator, hence three before TXT.
  for (const char* listed : {"Directory of C:\\", "README   TXT", "SUB          <DIR>"})
    EXPECT_NE(shown.out.find(listed), std::string::npos) << listed << "\n" << shown.out;

  // The same listing with a console log given: it must move to the log and leave standard output
  // empty, not appear in both.
  RunResult logged = RunHubpc({"--headless", "--mount", "C:=" + t.c(), "--console-log", t.LogPath(), "--",
                               "Z:\\COMMAND.COM", "/C", "DIR"});
  EXPECT_EQ(logged.status, 0) << logged.err;
  EXPECT_EQ(logged.out, "");
  EXPECT_NE(t.Log().find("README   TXT"), std::string::npos) << t.Log();
}

// BEL written to CON rings the bell (the console log keeps the byte); the
// count comes in one line once the program has ended.
TEST(RunnerManners, TheRunReportsHowOftenTheBellRang) {
  struct Case {
    const char* what;
    std::string batch;
    std::string err;
  } cases[] = {
      {"no bell, no line", "@ECHO quiet\r\n", ""},
      {"one", "@ECHO \x07\r\n", "hubpc: 1 beep\n"},
      {"three, over two lines", "@ECHO \x07\x07\r\n@ECHO a\x07" "b\r\n", "hubpc: 3 beeps\n"},
  };
  for (const Case& c : cases) {
    Tree t;
    t.Write("BELL.BAT", c.batch);
    RunResult r = RunHubpc({"--headless", "--mount", "C:=" + t.c(), "--console-log", t.LogPath(), "--",
                            "Z:\\COMMAND.COM", "/C", "BELL.BAT"});
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.what;
    const std::string log = t.Log();
    // The @ keeps the interpreter from echoing the ECHO line itself, so each BEL in the batch file
    // reaches the console once and the two counts can be compared directly.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\x07'), std::count(c.batch.begin(), c.batch.end(), '\x07'))
        << c.what;
  }
}

TEST(RunnerManners, SnapshotsGoToTheSnapshotFolderUnderTheNextFreeNumber) {
  Tree t;
  const std::string shots = t.Path("../data/snapshots");
  t.Write("../data/snapshots/snapshot-0001.png", "an older snapshot");
  // The typed EXIT ends the interpreter before the script runs out, which is what lets the run
  // finish with status 0.
  t.Write("script.txt", "wait\nsnapshot\nsnapshot\ntext \"EXIT\"\nkey Enter\n");
  RunResult r = RunHubpc({"--mount", "C:=" + t.c(), "--snapshot-dir", shots, "--script", t.Path("script.txt"),
                          "Z:\\COMMAND.COM"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(t.Read("../data/snapshots/snapshot-0001.png"), "an older snapshot");
  for (const char* made : {"snapshot-0002.png", "snapshot-0003.png"})
    EXPECT_EQ(t.Read("../data/snapshots/" + std::string(made)).substr(0, 4), "\x89PNG") << made;
  // The old picture plus the two new ones make 3, so a stray extra file in the folder fails the
  // test as well.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(shots)) files += e.is_regular_file();
  EXPECT_EQ(files, 3u);
}

}  // namespace
}  // namespace hub::e2e

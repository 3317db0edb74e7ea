#include "platform/hubpc/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace hub::pc::runner {
namespace {

TEST(RunnerOptions, ParsesEachOptionAndTheProgram) {
  RunnerOptions o;
  std::string err;
  ASSERT_TRUE(ParseOptions({"--mount", "C:=/tmp", "--set", "A=1", "--set", "A=2", "--cwd", "C:\\X", "--date",
                            "1991-09-19T08:30:00", "--console-log", "log.txt", "--headless", "--",
                            "C:\\DRELM.EXE", "DESIGN", "/V"},
                           &o, &err))
      << err;
  ASSERT_EQ(o.boot.drives.size(), 1u);
  EXPECT_EQ(o.boot.drives[0].letter, 'C');
  EXPECT_EQ(o.boot.drives[0].hostDir, "/tmp");
  EXPECT_EQ(o.boot.environment, std::vector<std::string>{"A=2"});
  EXPECT_EQ(o.boot.cwd, "C:\\X");
  EXPECT_EQ(o.boot.consoleLog, "log.txt");
  EXPECT_EQ(o.program, "C:\\DRELM.EXE");
  EXPECT_EQ(o.args, (std::vector<std::string>{"DESIGN", "/V"}));
}

TEST(RunnerOptions, RefusesBadValues) {
  struct Case {
    std::vector<std::string> argv;
    const char* message;
  } cases[] = {
      {{"--mount", "C/tmp", "P"}, "bad --mount"},
      {{"--set", "=x", "P"}, "bad --set"},
      {{"--date", "1991-02-30", "P"}, "bad --date"},
      {{"--date", "1979-01-01", "P"}, "bad --date"},
      {{"--adapter", "cga", "P"}, "bad --adapter"},
      {{"--ems", "99999", "P"}, "bad --ems"},
      {{"--bogus", "P"}, "unknown option --bogus"},
      {{"--ems-fail", "43", "P"}, "bad --ems-fail"},
      {{"--floppy", "C:=/tmp", "P"}, "bad --floppy"},
      {{"--floppy", "A:=/tmp,100", "P"}, "bad --floppy"},
      {{"--ems-fail", "43:00", "P"}, "bad --ems-fail"},
      {{"--mount"}, "needs a value"},
      {{"--headless"}, "no PROGRAM"},
      {{"--config", "/nonexistent/file", "P"}, "cannot read option file"},
  };
  for (const Case& c : cases) {
    RunnerOptions o;
    std::string err;
    EXPECT_FALSE(ParseOptions(c.argv, &o, &err)) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST(RunnerOptions, FloppiesInsertedOrEmpty) {
  RunnerOptions o;
  std::string err;
  ASSERT_TRUE(ParseOptions({"--floppy", "A:=/tmp/d,360,ro", "--floppy", "b:=none", "P"}, &o, &err)) << err;
  ASSERT_EQ(o.floppies.size(), 2u);
  EXPECT_EQ(o.floppies[0].drive, 'A');
  EXPECT_EQ(o.floppies[0].kb, 360u);
  EXPECT_TRUE(o.floppies[0].readOnly);
  EXPECT_EQ(o.floppies[1].drive, 'B');
  EXPECT_EQ(o.floppies[1].kind, StepKind::DiskEject);
}

TEST(RunnerOptions, ConfigFileHoldsOneOptionPerLine) {
  std::string path = ::testing::TempDir() + "/hubpc-options.cfg";
  std::ofstream(path) << "# machine\nmount C:=/tmp\n  --set DRELMHUB=C:\\HUB\n\nems 0\nno-mouse\n";
  RunnerOptions o;
  std::string err;
  ASSERT_TRUE(ParseOptions({"--config", path, "PROG"}, &o, &err)) << err;
  EXPECT_EQ(o.boot.drives.size(), 1u);
  EXPECT_EQ(o.boot.environment, std::vector<std::string>{"DRELMHUB=C:\\HUB"});
  EXPECT_EQ(o.boot.config.emsKB, 0u);
  EXPECT_FALSE(o.boot.config.mouse);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace hub::pc::runner

/*
 * Checks the option parser through ParseOptions and ParseDate. Each parse starts from a fresh
 * RunnerOptions, since mounts and other entries collect in it, and the tests look either at the
 * fields set or at the error text. Messages are matched by a part or by their beginning, so the
 * wording after that may change. Option files are written to the temporary test folder and removed
 * at the end.
 */
#include "platform/hubpc/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace hub::pc::runner {
namespace {

// A=2 must replace A=1, so the environment ends up with one entry. The -- ends the options, and
// the two words after the program become its arguments in order.
TEST(RunnerOptions, ParsesEachOptionAndTheProgram) {
  RunnerOptions o;
  std::string err;
  ASSERT_TRUE(ParseOptions({"--mount", "C:=/tmp", "--set", "A=1", "--set", "A=2", "--cwd", "C:\\X", "--date",
                            "1991-09-19T08:30:00", "--console-log", "log.txt", "--headless", "--snapshot-dir",
                            "shots", "--",
                            "C:\\DRELM.EXE", "DESIGN", "/V"},
                           &o, &err))
      << err;
  ASSERT_EQ(o.boot.drives.size(), 1u);
  EXPECT_EQ(o.boot.drives[0].letter, 'C');
  EXPECT_EQ(o.boot.drives[0].hostDir, "/tmp");
  EXPECT_EQ(o.boot.environment, std::vector<std::string>{"A=2"});
  EXPECT_EQ(o.boot.cwd, "C:\\X");
  EXPECT_EQ(o.boot.consoleLog, "log.txt");
  EXPECT_EQ(o.snapshotDir, "shots");
  EXPECT_EQ(o.program, "C:\\DRELM.EXE");
  EXPECT_EQ(o.args, (std::vector<std::string>{"DESIGN", "/V"}));
}

// The cases reach different checks: February 30 passes the range test and fails only after mktime,
// 1979 lies below the first year allowed, 99999 exceeds 32768, and status 00 is refused although
// it is valid hexadecimal. A lone --mount has no next argument; a lone --headless is accepted but
// leaves no program.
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

// 1992-02-29 is a real leap day, so the refused variants of it fail for their form and not for
// their date.
TEST(RunnerOptions, DatesHaveDigitsExactlyWhereTheFormHasThem) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"1992-02-29", true},          {"1991-09-19T08:30:00", true}, {"1992- 2-29", false},
      {"1992-+2-29", false},         {"+992-02-29", false},         {" 992-02-29", false},
      {"1992-02- 9", false},         {"1992-02-29T 8:30:00", false}, {"1992-02-29T08:+3:00", false},
      {"1992-02-29 08:30:00", false}, {"1992/02/29", false},
  };
  for (const Case& c : cases) {
    int64_t seconds = 0;
    EXPECT_EQ(ParseDate(c.text, &seconds), c.ok) << c.text;
  }
}

// A lower-case b names drive B, and none makes an entry of kind DiskEject rather than leaving the
// drive out of the list.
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
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // parsed. It mixes names with and without dashes, an indented line, a comment and a blank line.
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

TEST(RunnerOptions, ConfigErrorsNameTheFileAndLineAndShowNoControlBytes) {
  const std::string dir = ::testing::TempDir();
  const std::string inner = dir + "/hubpc-inner.cfg";
  std::ofstream(inner) << "headless\n\nadapter cga\n";
  const std::string path = dir + "/hubpc-bad.cfg";
  struct Case {
    std::string text;
    std::string message;  // the whole message begins with it
  } cases[] = {
      {"mount C:=/tmp\n# note\nbogus\n", path + " line 3: unknown option --bogus"},
      {"mount\n", path + " line 1: option --mount needs a value"},
      {"adapter cga\x07\x1b[2J\n", path + " line 1: bad --adapter value (vga, ega, wd90c00 or hercules): cga\\x07\\x1B[2J"},
      {"\x01\x7f\n", path + " line 1: unknown option --\\x01\\x7F"},
      // An error in a nested file names that file and its line only.
      {"ems 0\nconfig " + inner + "\n", inner + " line 3: bad --adapter"},
  };
  for (const Case& c : cases) {
    std::ofstream(path) << c.text;
    RunnerOptions o;
    std::string err;
    EXPECT_FALSE(ParseOptions({"--config", path, "P"}, &o, &err)) << c.message;
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    for (char ch : err) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << err;
  }
  std::remove(path.c_str());
  std::remove(inner.c_str());
}

// The temporary folder exists, so the message must come from the folder test and not from a failed
// open.
TEST(RunnerOptions, AFolderIsNoConfigFile) {
  RunnerOptions o;
  std::string err;
  EXPECT_FALSE(ParseOptions({"--config", ::testing::TempDir(), "P"}, &o, &err));
  EXPECT_NE(err.find("is a folder"), std::string::npos) << err;
}

// The unknown --bogus goes unnoticed because the parse ends with success at --help, while the
// --mount before it has already been taken.
TEST(RunnerOptions, HelpAndVersionNeedNoProgram) {
  struct Case {
    std::vector<std::string> argv;
    bool help, version;
  } cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--mount", "C:=/tmp", "--help", "--bogus"}, true, false},
      {{"--version"}, false, true},
  };
  for (const Case& c : cases) {
    RunnerOptions o;
    std::string err;
    EXPECT_TRUE(ParseOptions(c.argv, &o, &err)) << c.argv[0] << ": " << err;
    EXPECT_EQ(o.help, c.help) << c.argv[0];
    EXPECT_EQ(o.version, c.version) << c.argv[0];
  }
  // After the program, --help is one of its arguments.
  RunnerOptions o;
  std::string err;
  ASSERT_TRUE(ParseOptions({"C:\\P.EXE", "--help"}, &o, &err)) << err;
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.args, std::vector<std::string>{"--help"});
}

}  // namespace
}  // namespace hub::pc::runner

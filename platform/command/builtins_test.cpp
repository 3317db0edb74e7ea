// The internal commands of COMMAND.COM, each run through /C lines or a batch
// file on a fresh machine, checked by the console output and the files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/testing/interpreter_rig.h"

namespace hub::pc::command {
namespace {

using testing::ShellMachine;
using testing::ShellRun;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Sets a file's host time to a local date and time (whole seconds).
void SetTime(ShellMachine& sm, const std::string& rel, int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  utimensat(AT_FDCWD, sm.m().HostPath(rel).c_str(), times, 0);
}

time_t HostTime(ShellMachine& sm, const std::string& rel) {
  struct stat st{};
  stat(sm.m().HostPath(rel).c_str(), &st);
  return st.st_mtime;
}

TEST(CommandBuiltins, OneLineMessagesAndOutput) {
  struct Case {
    const char* line;
    const char* console;
  } cases[] = {
      {"ECHO hello world", "hello world\r\n"},
      {"ECHO.", "\r\n"},
      {"ECHO.dot", "dot\r\n"},
      {"ECHO  two", " two\r\n"},
      {"echo", "ECHO is on\r\n"},
      {"VER", "\r\nMS-DOS Version 5.00\r\n"},
      {"REM anything > at all", ""},
      {"PATH", "PATH=C:\\BIN\r\n"},
      {"SET X", "Syntax error\r\n"},
      {"SET =x", "Syntax error\r\n"},
      {"TYPE", "Required parameter missing\r\n"},
      {"DEL", "Required parameter missing\r\n"},
      {"ERASE", "Required parameter missing\r\n"},
      {"MD", "Required parameter missing\r\n"},
      {"RD", "Required parameter missing\r\n"},
      {"COPY", "Required parameter missing\r\n"},
      {"REN A.TXT", "Required parameter missing\r\n"},
      {"Q:", "Invalid drive specification\r\n"},
      {"C:", ""},
      {"CD", "C:\\\r\n"},
      {"CD Q:", "Invalid drive specification\r\n"},
      {"CHDIR NODIR", "Invalid directory\r\n"},
      {"EXIT", ""},
      {"TYPE NONE.TXT", "File not found - NONE.TXT\r\n"},
      {"DEL NONE.TXT", "File not found\r\n"},
      {"REN NONE.TXT X.TXT", "Duplicate file name or file not found\r\n"},
      {"REN A.TXT SUB\\B.TXT", "Invalid parameter\r\n"},
      {"COPY NONE.TXT X.TXT", "File not found - NONE.TXT\r\n        0 file(s) copied\r\n"},
  };
  for (const Case& c : cases) {
    ShellMachine sm;
    sm.Write("A.TXT", "a");
    EXPECT_EQ(sm.Run(std::string("/C ") + c.line).console, c.console) << c.line;
  }
}

TEST(CommandBuiltins, SetListsSetsAndClears) {
  ShellMachine sm;
  sm.Write("T.BAT", "@SET alpha=one two\r\n@SET\r\n@SET ALPHA=\r\n@SET\r\n@SET BETA=b\r\n@SET BETA=c\r\n@SET\r\n");
  EXPECT_EQ(sm.Run("/C T").console,
            "COMSPEC=C:\\COMMAND.COM\r\nPATH=C:\\BIN\r\nALPHA=one two\r\n"
            "COMSPEC=C:\\COMMAND.COM\r\nPATH=C:\\BIN\r\n"
            "COMSPEC=C:\\COMMAND.COM\r\nPATH=C:\\BIN\r\nBETA=c\r\n");
}

TEST(CommandBuiltins, PathAndPrompt) {
  ShellMachine sm;
  sm.Write("T.BAT",
           "@PATH c:\\tools;c:\\bin\r\n@PATH\r\n@PATH ;\r\n@PATH\r\n@PATH=D:\\\r\n@PATH\r\n"
           "@PROMPT [$N]\r\nREM one\r\n@PROMPT\r\nREM two\r\n");
  EXPECT_EQ(sm.Run("/C T").console,
            "PATH=C:\\TOOLS;C:\\BIN\r\nNo Path\r\nPATH=D:\\\r\n"
            "\r\n[C]REM one\r\n"
            "\r\nC:\\>REM two\r\n");
}

TEST(CommandBuiltins, DirectoriesMdCdRd) {
  ShellMachine sm;
  struct Step {
    const char* line;
    const char* console;
  } steps[] = {
      {"MD SUB", ""},
      {"MD SUB", "Unable to create directory\r\n"},
      {"MKDIR SUB\\INNER", ""},
      {"CD SUB", ""},
      {"CD", "C:\\SUB\r\n"},
      {"CD INNER", ""},
      {"CD C:", "C:\\SUB\\INNER\r\n"},
      {"CD..", ""},
      {"CD\\", ""},
      {"CD", "C:\\\r\n"},
      {"RD SUB", "Invalid path, not directory,\r\nor directory not empty\r\n"},
      {"RD NONE", "Invalid path, not directory,\r\nor directory not empty\r\n"},
      {"RMDIR SUB\\INNER", ""},
      {"RD SUB", ""},
      {"MD ..\\UP", "Unable to create directory\r\n"},  // ".." above the root
      {"CD ..", "Invalid directory\r\n"},
  };
  for (const Step& s : steps) EXPECT_EQ(sm.Run(std::string("/C ") + s.line).console, s.console) << s.line;
  EXPECT_FALSE(sm.Exists("SUB"));
  EXPECT_FALSE(sm.Exists("UP"));
}

TEST(CommandBuiltins, CopyFilesWildcardsDirectoriesAndPatterns) {
  ShellMachine sm;
  sm.Write("A.TXT", "alpha");
  sm.Write("C.TXT", "gamma");
  sm.Write("D.DAT", "delta");
  sm.m().WriteFile("SUB/KEEP", "");
  SetTime(sm, "A.TXT", 1991, 4, 9, 5, 0);

  EXPECT_EQ(sm.Run("/C COPY A.TXT B.TXT").console, "        1 file(s) copied\r\n");
  EXPECT_EQ(sm.Read("B.TXT"), "alpha");
  EXPECT_EQ(HostTime(sm, "B.TXT"), HostTime(sm, "A.TXT"));

  EXPECT_EQ(sm.Run("/C COPY ?.TXT SUB").console, "A.TXT\r\nB.TXT\r\nC.TXT\r\n        3 file(s) copied\r\n");
  EXPECT_EQ(sm.Read("SUB/C.TXT"), "gamma");

  EXPECT_EQ(sm.Run("/C COPY *.TXT *.BAK").console, "A.TXT\r\nB.TXT\r\nC.TXT\r\n        3 file(s) copied\r\n");
  EXPECT_EQ(sm.Read("C.BAK"), "gamma");

  EXPECT_EQ(sm.Run("/C COPY D.DAT SUB\\E.DAT").console, "        1 file(s) copied\r\n");
  EXPECT_EQ(sm.Read("SUB/E.DAT"), "delta");

  // No destination: the current directory.
  EXPECT_EQ(sm.Run("/C COPY SUB\\E.DAT").console, "        1 file(s) copied\r\n");
  EXPECT_EQ(sm.Read("E.DAT"), "delta");

  EXPECT_EQ(sm.Run("/C COPY A.TXT").console, "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(sm.Run("/C COPY A.TXT .\\a.txt").console,
            "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");

  // Several files into one file are joined.
  EXPECT_EQ(sm.Run("/C COPY ?.TXT ALL.DAT").console, "A.TXT\r\nB.TXT\r\nC.TXT\r\n        1 file(s) copied\r\n");
  EXPECT_EQ(sm.Read("ALL.DAT"), "alphaalphagamma");

  EXPECT_EQ(sm.Run("/C COPY A.TXT Q:\\X.TXT").console, "File creation error\r\n        0 file(s) copied\r\n");
  // ".." above the root leads nowhere: nothing is made in the root.
  EXPECT_EQ(sm.Run("/C COPY A.TXT ..\\X").console, "File creation error\r\n        0 file(s) copied\r\n");
  EXPECT_FALSE(sm.Exists("X"));
}

TEST(CommandBuiltins, DelFilesWildcardsAndTheAllFilesQuestion) {
  ShellMachine sm;
  sm.Write("A.TXT", "a");
  sm.Write("B.TXT", "b");
  sm.Write("C.DAT", "c");
  sm.Write("SUB/X.TXT", "x");
  sm.Write("SUB/Y.DAT", "y");

  EXPECT_EQ(sm.Run("/C DEL A.TXT").console, "");
  EXPECT_FALSE(sm.Exists("A.TXT"));
  EXPECT_EQ(sm.Run("/C ERASE *.TXT").console, "");
  EXPECT_FALSE(sm.Exists("B.TXT"));
  EXPECT_TRUE(sm.Exists("C.DAT"));

  const std::string question = "All files in directory will be deleted!\r\nAre you sure (Y/N)?";
  EXPECT_EQ(sm.RunWithInput("n\r\n", "/C DEL SUB\\*.*").console, question + "n\r\n");
  EXPECT_TRUE(sm.Exists("SUB/X.TXT"));
  // A directory name means every file in it.
  EXPECT_EQ(sm.RunWithInput("Y\r\n", "/C DEL SUB").console, question + "Y\r\n");
  EXPECT_FALSE(sm.Exists("SUB/X.TXT"));
  EXPECT_FALSE(sm.Exists("SUB/Y.DAT"));
  EXPECT_TRUE(sm.Exists("SUB"));
}

TEST(CommandBuiltins, RenFilesAndWildcards) {
  ShellMachine sm;
  sm.Write("A.TXT", "a");
  sm.Write("B.TXT", "b");
  sm.Write("C.DAT", "c");
  sm.Write("SUB/S.TXT", "s");
  struct Step {
    const char* line;
    const char* console;
  } steps[] = {
      {"REN A.TXT X.TXT", ""},
      {"RENAME X.TXT B.TXT", "Duplicate file name or file not found\r\n"},
      {"REN *.TXT *.OLD", ""},
      {"REN SUB\\S.TXT T.TXT", ""},
  };
  for (const Step& s : steps) EXPECT_EQ(sm.Run(std::string("/C ") + s.line).console, s.console) << s.line;
  EXPECT_EQ(sm.Read("X.OLD"), "a");
  EXPECT_EQ(sm.Read("B.OLD"), "b");
  EXPECT_TRUE(sm.Exists("C.DAT"));
  EXPECT_EQ(sm.Read("SUB/T.TXT"), "s");
}

TEST(CommandBuiltins, TypeStopsAtCtrlZ) {
  ShellMachine sm;
  sm.Write("T.TXT", "line1\r\nline2\r\n\x1Ahidden");
  sm.Write("BIG.TXT", std::string(20000, 'b'));
  EXPECT_EQ(sm.Run("/C TYPE T.TXT").console, "line1\r\nline2\r\n");
  EXPECT_EQ(sm.Run("/C TYPE BIG.TXT").console, std::string(20000, 'b'));
}

TEST(CommandBuiltins, DirHeaderEntriesCountAndFreeSpace) {
  ShellMachine sm;
  sm.Write("SUB/A.TXT", "12345");
  sm.Write("SUB/B.DAT", std::string(100, 'b'));
  sm.m().WriteFile("SUB/INNER/X", "");
  SetTime(sm, "SUB/A.TXT", 1991, 4, 9, 5, 0);
  SetTime(sm, "SUB/B.DAT", 1992, 12, 31, 23, 59);

  ShellRun r = sm.Run("/C DIR SUB");
  EXPECT_EQ(r.console.rfind("\r\n Volume in drive C has no label\r\n Directory of C:\\SUB\r\n\r\n", 0), 0u)
      << r.console;
  EXPECT_TRUE(Has(r.console, "\r\nA        TXT         5 04-09-91   5:00a\r\n")) << r.console;
  EXPECT_TRUE(Has(r.console, "\r\nB        DAT       100 12-31-92  11:59p\r\n")) << r.console;
  EXPECT_TRUE(Has(r.console, "\r\nINNER        <DIR>     ")) << r.console;
  EXPECT_TRUE(Has(r.console, " file(s)        105 bytes\r\n")) << r.console;
  EXPECT_TRUE(Has(r.console, " bytes free\r\n")) << r.console;

  struct Case {
    const char* line;
    bool a, b;
  } cases[] = {
      {"DIR SUB\\*.TXT", true, false},
      {"DIR SUB\\A", true, false},
      {"DIR SUB\\.DAT", false, true},
      {"DIR SUB\\", true, true},
  };
  for (const Case& c : cases) {
    std::string out = sm.Run(std::string("/C ") + c.line).console;
    EXPECT_EQ(Has(out, "\r\nA        TXT"), c.a) << c.line << "\n" << out;
    EXPECT_EQ(Has(out, "\r\nB        DAT"), c.b) << c.line << "\n" << out;
  }
  r = sm.Run("/C DIR SUB\\NONE.*");
  EXPECT_TRUE(Has(r.console, " Directory of C:\\SUB\r\n\r\nFile not found\r\n")) << r.console;
  EXPECT_EQ(sm.Run("/C DIR Q:").console, "Invalid drive specification\r\n");
  // DIR into a file.
  sm.Run("/C DIR SUB > LIST.TXT");
  EXPECT_TRUE(Has(sm.Read("LIST.TXT"), "A        TXT         5 04-09-91   5:00a\r\n"));
}

TEST(CommandBuiltins, ClsIntoAFileWritesTheAnsiSequence) {
  ShellMachine sm;
  EXPECT_EQ(sm.Run("/C CLS > OUT.TXT").console, "");
  EXPECT_EQ(sm.Read("OUT.TXT"), "\x1B[2J");
}

}  // namespace
}  // namespace hub::pc::command

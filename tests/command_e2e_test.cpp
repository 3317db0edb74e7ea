// The command interpreter driven by typed lines: a directory, a batch file
// that runs an outside program with its output redirected, TYPE, EXIT.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

TEST(CommandE2E, TypedCommandsRunABatchFileWithRedirection) {
  Tree t;
  t.Write("RUN.BAT", "@ECHO OFF\r\nECHO batch %1 %2\r\nC:\\TOOL.EXE %2 > OUT.TXT\r\n");
  t.Write("TOOL.EXE", "#!/bin/sh\necho \"tool got $1\"\nexit 0\n", true);
  t.Write("script.txt",
          "wait\ntext \"MD WORK\"\nkey Enter\n"
          "wait\ntext \"CD WORK\"\nkey Enter\n"
          "wait\ntext \"C:\\RUN.BAT one two\"\nkey Enter\n"
          "wait\ntext \"TYPE OUT.TXT\"\nkey Enter\n"
          "wait\ntext \"EXIT\"\nkey Enter\n");
  RunResult r = RunHubpc({"--mount", "C:=" + t.c(), "--console-log", t.LogPath(), "--script", t.Path("script.txt"),
                          "Z:\\COMMAND.COM"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(t.Read("WORK/OUT.TXT"), "tool got two\n");
  std::string log = t.Log();
  EXPECT_NE(log.find("C:\\>MD WORK"), std::string::npos) << log;
  EXPECT_NE(log.find("C:\\WORK>"), std::string::npos) << log;
  EXPECT_NE(log.find("batch one two\r\n"), std::string::npos) << log;
  // The tool's output went to the file only; TYPE shows it.
  size_t typed = log.find("TYPE OUT.TXT");
  ASSERT_NE(typed, std::string::npos) << log;
  EXPECT_EQ(log.find("tool got two"), log.find("tool got two", typed)) << log;
}


TEST(CommandE2E, DiskettesInsertedAndEjectedByTheScript) {
  Tree t;
  t.Write("../disk1/DATA.TXT", "from the diskette\r\n");
  t.Write("../disk2/KEEP.TXT", "k");
  t.Write("script.txt",
          "wait\ntext \"COPY A:\\DATA.TXT C:\\GOT.TXT\"\nkey Enter\n"
          "wait\ndisk A: eject\ntext \"TYPE A:\\DATA.TXT\"\nkey Enter\n"
          "wait\ntext \"x\"\nwait\ntext \"f\"\n"
          "wait\ndisk A: insert " + t.Path("../disk2") + ",720,ro\n"
          "text \"COPY C:\\GOT.TXT A:\\BACK.TXT\"\nkey Enter\n"
          "wait\ntext \"f\"\n"
          "wait\ntext \"EXIT\"\nkey Enter\n");
  RunResult r = RunHubpc({"--mount", "C:=" + t.c(), "--floppy", "A:=" + t.Path("../disk1") + ",1440",
                          "--console-log", t.LogPath(), "--script", t.Path("script.txt"), "Z:\\COMMAND.COM"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(t.Read("GOT.TXT"), "from the diskette\r\n");
  EXPECT_FALSE(t.Exists("../disk2/BACK.TXT"));
  EXPECT_TRUE(t.Exists("../disk2/KEEP.TXT"));
  // The interpreter asks, asks again after a key that is no answer, and the
  // fail answer lets the command report its own error.
  const std::string log = t.Log();
  for (const char* expected : {
           "\r\nNot ready reading drive A\r\nAbort, Retry, Ignore, Fail?x\r\nAbort, Retry, Ignore, Fail?f\r\n"
           "File not found - A:\\DATA.TXT\r\n",
           "\r\nWrite protect error writing drive A\r\nAbort, Retry, Ignore, Fail?f\r\nFile creation error\r\n",
           "C:\\>EXIT",
       }) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  }
}


// A batch file started by a relative name goes on after a drive change or a
// CD inside it: the interpreter keeps its full name.
TEST(CommandE2E, RelativeBatchFileSurvivesDriveAndDirectoryChanges) {
  Tree t;
  t.Write("../d/SUB/.keep", "");
  t.Write("WORK/HOP.BAT", "@D:\r\n@CD SUB\r\n@CD\r\n@C:\r\n@CD \\\r\n@ECHO done\r\n");
  RunResult r = RunHubpc({"--mount", "C:=" + t.c(), "--mount", "D:=" + t.Path("../d"), "--cwd", "C:\\WORK",
                          "--headless", "--console-log", t.LogPath(), "Z:\\COMMAND.COM", "/C", "HOP"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(t.Log(), "D:\\SUB\r\ndone\r\n");
}

// The diskettes go in before the current directory is set, so it may be on one.
TEST(CommandE2E, CurrentDirectoryOnADiskette) {
  Tree t;
  t.Write("../disk/DATA.TXT", "in the root\r\n");
  t.Write("../disk/SUB/DATA.TXT", "in SUB\r\n");
  struct Case {
    const char* floppy;
    const char* cwd;
    const char* console;
  } cases[] = {
      {"A:=", "A:\\", "in the root\r\n"},
      {"A:=", "A:\\SUB", "in SUB\r\n"},
      {"B:=", "B:\\SUB", "in SUB\r\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(t.LogPath());
    RunResult r = RunHubpc({"--mount", "C:=" + t.c(), "--floppy", c.floppy + t.Path("../disk"), "--cwd", c.cwd,
                            "--headless", "--console-log", t.LogPath(), "Z:\\COMMAND.COM", "/C", "TYPE DATA.TXT"});
    EXPECT_EQ(r.status, 0) << c.cwd << r.err;
    EXPECT_EQ(t.Log(), c.console) << c.cwd;
  }
}

// Serial and printer ports by name, in a folder and with an extension: what
// goes to them is dropped, reading them gives nothing, and no host file appears.
TEST(CommandE2E, PortsAreDevicesNotFiles) {
  Tree t;
  t.Write("IN.TXT", "some text\r\n");
  t.Write("SUB/KEEP.TXT", "");
  t.Write("DEV.BAT",
          "@ECHO OFF\r\nECHO to the port > COM1\r\nCOPY IN.TXT LPT1\r\nCOPY IN.TXT SUB\\COM3.TXT\r\n"
          "ECHO more > lpt3.prn\r\nCOPY LPT2 OUT.TXT\r\nTYPE COM4\r\nTYPE SUB\\LPT1.DAT\r\nECHO done\r\n");
  RunResult r = RunHubpc({"--headless", "--mount", "C:=" + t.c(), "--console-log", t.LogPath(), "--",
                          "Z:\\COMMAND.COM", "/C", "DEV"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"COM1", "LPT1", "SUB/COM3.TXT", "LPT3.PRN", "LPT2", "COM4", "SUB/LPT1.DAT"})
    EXPECT_FALSE(t.Exists(name)) << name;
  EXPECT_EQ(t.Read("OUT.TXT"), "");
  const std::string log = t.Log();
  EXPECT_EQ(log.find("not found"), std::string::npos) << log;
  EXPECT_NE(log.find("done\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace hub::e2e

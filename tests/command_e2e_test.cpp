// The command interpreter driven by typed lines: a directory, a batch file
// that runs an outside program with its output redirected, TYPE, EXIT.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hub::e2e

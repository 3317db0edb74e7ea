// The installation's SUSPEND.BAT under the command line Suspend to System
// builds: the interpreter it is given runs, takes typed commands and gives
// control back after EXIT.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

TEST(SuspendE2E, TheBatchFileRunsItsFirstArgumentUntilExit) {
  Tree t;
  std::ifstream batch(HUB_SUSPEND_BAT, std::ios::binary);
  t.Write("HUB/EXE/SUSPEND.BAT", std::string(std::istreambuf_iterator<char>(batch), {}));
  t.Write("script.txt",
          "wait\ntext \"ECHO at the prompt\"\nkey Enter\n"
          "wait\ntext \"EXIT\"\nkey Enter\n");
  RunResult r = RunHubpc({"--mount", "C:=" + t.c(), "--headless", "--console-log", t.LogPath(), "--script",
                          t.Path("script.txt"), "Z:\\COMMAND.COM", "/e:2000", "", "/c",
                          "C:\\HUB\\EXE\\SUSPEND.BAT", "Z:\\COMMAND.COM"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = t.Log();
  EXPECT_NE(log.find("ECHO at the prompt\r\nat the prompt\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("EXIT"), std::string::npos) << log;
}

}  // namespace
}  // namespace hub::e2e

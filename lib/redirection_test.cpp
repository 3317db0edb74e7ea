#include "lib/redirection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/testing/text_rig.h"
#include "platform/dos/dos_process.h"

namespace hub::lib {
namespace {

struct LibMachine : testing::LibTestMachine {
  LibMachine() : LibTestMachine({"DRELMEXE=C:\\", "DRELMPROJ=C:\\", "DRELMHUB=C:\\", "COMSPEC=Z:\\COMMAND.COM"}) {
    InitRedirection();
  }
};

// DOS 45h on a handle: whether it is open (the duplicate is closed again).
bool HandleOpen(uint16_t handle) {
  pc::Regs r;
  r.ax = 0x4500;
  r.bx = handle;
  r = pc::testing::Int21(r);
  if (r.carry()) return false;
  pc::Regs c;
  c.ax = 0x3E00;
  c.bx = r.ax;
  pc::testing::Int21(c);
  return true;
}

// The first handle DOS would give out now.
uint16_t FirstFreeHandle() {
  pc::Regs r;
  r.ax = 0x4500;
  r.bx = 1;
  r = pc::testing::Int21(r);
  pc::Regs c;
  c.ax = 0x3E00;
  c.bx = r.ax;
  pc::testing::Int21(c);
  return r.ax;
}

TEST(Redirection, StandardOutputOfThisProgramAndItsChildrenGoesToTheFile) {
  LibMachine m;
  m.InstallTestProgram();
  std::filesystem::copy_file(TEXTTEST_BINARY, m.HostPath("TEXTTEST.EXE"));
  m.WriteFile("OUT.TXT", "old contents that go away");
  const uint16_t freeBefore = FirstFreeHandle();

  ASSERT_TRUE(RedirectStdout("C:\\OUT.TXT"));
  WriteConsoleString("parent\r\n");
  uint16_t word = 0xFFFF;
  ASSERT_EQ(pc::dos::ExecProgram("C:\\PCTEST.EXE", " PRINT child by handle 1", &word), 0);
  EXPECT_EQ(word, 0);
  ASSERT_EQ(pc::dos::ExecProgram("C:\\TEXTTEST.EXE", " PRINT child by function 02h", &word), 0);
  EXPECT_EQ(word, 0);
  EXPECT_FALSE(RedirectStdout("C:\\OTHER.TXT"));  // one redirection at a time
  ASSERT_TRUE(RestoreStdout());
  WriteConsoleString("back on the console\r\n");

  EXPECT_EQ(m.ReadFile("OUT.TXT"), "parent\r\nchild by handle 1\r\nchild by function 02h\r\n");
  const std::string console = m.ConsoleLog();
  EXPECT_NE(console.find("back on the console"), std::string::npos) << console;
  EXPECT_EQ(console.find("parent"), std::string::npos) << console;
  EXPECT_EQ(console.find("child"), std::string::npos) << console;
  // The redirect file and the kept duplicate are closed again.
  EXPECT_EQ(FirstFreeHandle(), freeBefore);
  EXPECT_TRUE(HandleOpen(0));
}

TEST(Redirection, AnEmptyNameTakesTheCaptureFileName) {
  LibMachine m;
  ReadEnvironment("#HUB_OUT.TXT");
  ASSERT_TRUE(RedirectStdout(""));
  WriteConsoleString("captured");
  ASSERT_TRUE(RestoreStdout());
  EXPECT_EQ(m.ReadFile("#HUB_OUT.TXT"), "captured");
}

TEST(Redirection, FailuresLeaveStandardOutputAsItWas) {
  LibMachine m;
  const uint16_t freeBefore = FirstFreeHandle();
  for (const char* name : {"C:\\NO DIR\\X.TXT", "C:\\MISSING\\X.TXT", "Q:\\X.TXT"}) {
    EXPECT_FALSE(RedirectStdout(name)) << name;
    EXPECT_EQ(FirstFreeHandle(), freeBefore) << name;
  }
  WriteConsoleString("still the console\r\n");
  EXPECT_NE(m.ConsoleLog().find("still the console"), std::string::npos);
  // Nothing is active: a redirection can start now.
  ASSERT_TRUE(RedirectStdout("C:\\OK.TXT"));
  ASSERT_TRUE(RestoreStdout());
}

TEST(Redirection, NoHandleForTheDuplicateClosesTheFileAgain) {
  LibMachine m;
  // Take every free handle but one: the file gets it, the duplicate finds none.
  std::vector<uint16_t> taken;
  for (;;) {
    pc::Regs r;
    r.ax = 0x4500;
    r.bx = 0;
    r = pc::testing::Int21(r);
    if (r.carry()) break;
    taken.push_back(r.ax);
  }
  ASSERT_GE(taken.size(), 1u);
  pc::Regs c;
  c.ax = 0x3E00;
  c.bx = taken.back();
  pc::testing::Int21(c);
  taken.pop_back();
  EXPECT_FALSE(RedirectStdout("C:\\FULL.TXT"));
  EXPECT_TRUE(HandleOpen(0));
  for (uint16_t h : taken) {
    c.ax = 0x3E00;
    c.bx = h;
    pc::testing::Int21(c);
  }
  // The file's handle was given back, and standard output is the console.
  EXPECT_EQ(FirstFreeHandle(), 5);
  WriteConsoleString("console\r\n");
  EXPECT_EQ(m.ReadFile("FULL.TXT"), "");
  EXPECT_NE(m.ConsoleLog().find("console"), std::string::npos);
}

TEST(Redirection, RestoreWithoutRedirectionKeepsStandardInputOpen) {
  LibMachine m;
  const uint16_t freeBefore = FirstFreeHandle();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(RestoreStdout()) << round;
    EXPECT_TRUE(HandleOpen(0)) << round;
    EXPECT_TRUE(HandleOpen(1)) << round;
  }
  EXPECT_EQ(FirstFreeHandle(), freeBefore);
  // Handle 1 is now standard input's device, the console.
  WriteConsoleString("after restore\r\n");
  EXPECT_NE(m.ConsoleLog().find("after restore"), std::string::npos);
  // A redirection and two restores: the second one finds nothing to close.
  ASSERT_TRUE(RedirectStdout("C:\\R.TXT"));
  ASSERT_TRUE(RestoreStdout());
  ASSERT_TRUE(RestoreStdout());
  EXPECT_TRUE(HandleOpen(0));
  EXPECT_EQ(FirstFreeHandle(), freeBefore);
}

}  // namespace
}  // namespace hub::lib

#include <gtest/gtest.h>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_process.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/test_machine.h"
#include "platform/machine/scratch.h"

namespace hub::pc::dos {
namespace {

using hub::pc::testing::Exec;
using hub::pc::testing::TestMachine;

uint16_t Largest() {
  Regs r;
  r.ax = 0x4800;
  r.bx = 0xFFFF;
  Dos(r);
  return r.bx;
}

TEST(DosExec, ReturnWordsForEachTerminationType) {
  TestMachine m;
  m.InstallTestProgram();
  struct Case {
    const char* tail;
    uint16_t word;
  } cases[] = {
      {"EXIT 0", 0x0000}, {"EXIT 7", 0x0007}, {"EXIT 255", 0x00FF},
      {"CTRLC", 0x0100}, {"RESIDENT 3", 0x0303}, {"CRASH", kSignalReturnWord}, {"DIVIDE", 0x00FF},
  };
  for (const Case& c : cases) {
    uint16_t word = 0xDEAD;
    EXPECT_EQ(Exec("C:\\PCTEST.EXE", c.tail, &word), 0) << c.tail;
    EXPECT_EQ(word, c.word) << c.tail;
  }
  EXPECT_NE(m.ConsoleLog().find("PCTEST.EXE ended by signal SIGSEGV"), std::string::npos);
}

TEST(DosExec, ErrorsForMissingFilesAndBadFormats) {
  TestMachine m;
  m.WriteFile("TEXT.EXE", "not a program");
  m.WriteFile("SUB/X.TXT", "x");
  struct Case {
    const char* path;
    uint16_t error;
  } cases[] = {
      {"C:\\NONE.EXE", kErrFileNotFound},
      {"C:\\NODIR\\X.EXE", kErrPathNotFound},
      {"C:\\TEXT.EXE", kErrBadFormat},
      {"Q:\\X.EXE", kErrInvalidDrive},
  };
  for (const Case& c : cases) {
    uint16_t word = 0;
    EXPECT_EQ(Exec(c.path, "", &word), c.error) << c.path;
  }
}

TEST(DosExec, NotEnoughMemoryIsError8AndLeavesTheChainAsItWas) {
  TestMachine m;
  m.InstallTestProgram();
  Regs r;
  r.ax = 0x4800;
  r.bx = uint16_t(Largest() - 0x20);
  Dos(r);
  ASSERT_FALSE(r.carry());
  uint16_t before = Largest();
  uint16_t word = 0;
  EXPECT_EQ(Exec("C:\\PCTEST.EXE", "EXIT 0", &word), kErrNoMemory);
  EXPECT_EQ(Largest(), before);
}

TEST(DosExec, ChildMemoryIsFreedAtExitExceptResident) {
  TestMachine m;
  m.InstallTestProgram();
  uint16_t before = Largest();
  uint16_t word = 0;
  ASSERT_EQ(Exec("C:\\PCTEST.EXE", "ALLOC 100", &word), 0);
  EXPECT_EQ(Largest(), before);
  ASSERT_EQ(Exec("C:\\PCTEST.EXE", "CRASH", &word), 0);
  EXPECT_EQ(Largest(), before);
  ASSERT_EQ(Exec("C:\\PCTEST.EXE", "RESIDENT 0", &word), 0);
  EXPECT_LT(Largest(), before);
  EXPECT_TRUE(ChainValid());
}

TEST(DosExec, ChildSeesEnvironmentProgramPathAndTail) {
  TestMachine m({"ALPHA=1", "BETA=two words"});
  m.InstallTestProgram("BIN/PCTEST.EXE");
  // Redirect the child's output into a file through handle 1 of the root.
  Regs r;
  r.ax = 0x3C00;
  r.cx = 0;
  std::string name = "C:\\OUT.TXT";
  hub::pc::Scratch s(64);
  r.ds = Scratch::PutString(s, name).seg;
  r.dx = s.ptr().off;
  Dos(r);
  ASSERT_FALSE(r.carry());
  uint16_t fh = r.ax;
  Regs dup;
  dup.ax = 0x4600;
  dup.bx = fh;
  dup.cx = 1;
  Dos(dup);
  ASSERT_FALSE(dup.carry());
  std::string tail(126, 'x');
  uint16_t word = 0;
  ASSERT_EQ(Exec("C:\\BIN\\PCTEST.EXE", " ENV " + tail, &word), 0);
  std::string out = m.ReadFile("OUT.TXT");
  EXPECT_NE(out.find("ENV ALPHA=1\r\nENV BETA=two words\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("PATH C:\\BIN\\PCTEST.EXE\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TAIL [ ENV " + std::string(121, 'x') + "]"), std::string::npos) << out;
}

}  // namespace
}  // namespace hub::pc::dos

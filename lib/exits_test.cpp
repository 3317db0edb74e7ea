#include "lib/exits.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "lib/dos_services.h"
#include "lib/heaps.h"
#include "lib/redirection.h"
#include "lib/testing/core_rig.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

using testing::LargestFreeBlock;
using testing::Machine;
using testing::RunProbe;
using testing::TakeConsole;

pc::Regs Dos(pc::Regs r) {
  pc::dos::Dos(r);
  return r;
}

std::string StubMessage(const std::string& name) {
  return "\r\nProgram Error:\r\n    " + name + " called without initializing Procedure Variable.\r\n" +
         "\r\nMSDOS Error #  5 Access Denied\r\n";
}

// Keeps the procedure variables as the test found them.
class ExitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fatal_ = FatalErrorProc;
    fatal2_ = FatalError2Proc;
    InitApplProcVars();
  }
  void TearDown() override {
    FatalErrorProc = fatal_;
    FatalError2Proc = fatal2_;
    InitApplProcVars();
    SetCloseGraphicsProc(nullptr);
  }
  FatalErrorProcedure fatal_ = nullptr;
  FatalError2Procedure fatal2_ = nullptr;
};

TEST_F(ExitsTest, UnassignedHooksNameThemselvesAndEndWith255WithoutClaimingMemory) {
  struct Case {
    const char* name;
    void (*call)();
  } cases[] = {
      {"ApplFixupIO", [] { ApplProcVars.ApplFixupIO(); }},
      {"PrintScreen", [] { ApplProcVars.PrintScreen(); }},
      {"RecalculateScreen", [] { ApplProcVars.RecalculateScreen(true, false); }},
      {"ReDraw", [] { ApplProcVars.ReDraw(); }},
      {"CheckCoordinateDisplay", [] { ApplProcVars.CheckCoordinateDisplay(); }},
      {"ReturnToResumePoint", [] { ApplProcVars.ReturnToResumePoint(); }},
      {"FatalErrorProc", [] { FatalErrorProc("lost"); }},
      {"FatalError2Proc", [] { FatalError2Proc("lost", "too"); }},
  };
  const uint16_t largest = LargestFreeBlock();
  for (const Case& c : cases) {
    EXPECT_ENDS_THEN(c.call(), 255, {
      EXPECT_EQ(TakeConsole(), StubMessage(c.name)) << c.name;
      EXPECT_EQ(LargestFreeBlock(), largest) << c.name;
    });
  }
}

void MyReDraw() { WriteConsoleString("redrawn"); }

TEST_F(ExitsTest, AssignedHooksAreCalledAndInitApplProcVarsPutsTheStubsBack) {
  ApplProcVars.ReDraw = MyReDraw;
  TakeConsole();
  ApplProcVars.ReDraw();
  EXPECT_EQ(TakeConsole(), "redrawn");
  InitApplProcVars();
  EXPECT_ENDS_THEN(ApplProcVars.ReDraw(), 255, EXPECT_EQ(TakeConsole(), StubMessage("ReDraw")));
}

TEST_F(ExitsTest, FatalErrorsWriteTheirLinesAndExitProgramWith19) {
  EXPECT_ENDS_THEN(FatalError("Heap ran out of space"), 19, {
    EXPECT_EQ(TakeConsole(), "Heap ran out of space\r\n");
    EXPECT_EQ(LargestFreeBlock(), 0);  // ExitProgram claimed the memory
  });
  EXPECT_ENDS_THEN(FatalError2("first", "second"), 19, EXPECT_EQ(TakeConsole(), "first\r\nsecond\r\n"));
  // Through the procedure variables, as library modules report.
  FatalErrorProc = FatalError;
  FatalError2Proc = FatalError2;
  EXPECT_ENDS_THEN(FatalErrorProc("via the variable"), 19, EXPECT_EQ(TakeConsole(), "via the variable\r\n"));
  EXPECT_ENDS_THEN(FatalError2Proc("one", "two"), 19, EXPECT_EQ(TakeConsole(), "one\r\ntwo\r\n"));
}

TEST_F(ExitsTest, FatalErrorReachesTheConsoleWhileOutputIsRedirected) {
  EXPECT_ENDS_THEN(
      {
        if (!RedirectStdout("C:\\CAPTURE.TXT")) _exit(99);
        WriteConsoleString("captured\r\n");
        FatalError("Shown on the console");
      },
      19, {
        EXPECT_EQ(TakeConsole(), "Shown on the console\r\n");
        EXPECT_EQ(Machine().ReadFile("CAPTURE.TXT"), "captured\r\n");
      });
}

void CloseGraphicsForTest() { WriteConsoleString("[graphics closed]"); }

TEST_F(ExitsTest, GraphicsFatalErrorClosesGraphicsBeforeTheMessage) {
  EXPECT_ENDS_THEN(GraphicsFatalError("no graphics procedure yet"), 19,
                   EXPECT_EQ(TakeConsole(), "no graphics procedure yet\r\n"));
  SetCloseGraphicsProc(CloseGraphicsForTest);
  EXPECT_ENDS_THEN(GraphicsFatalError("Driver failed"), 19,
                   EXPECT_EQ(TakeConsole(), "[graphics closed]Driver failed\r\n"));
}

TEST_F(ExitsTest, SequenceErrorWritesItsDollarTextAndEndsWith255) {
  const uint16_t largest = LargestFreeBlock();
  EXPECT_ENDS_THEN(SequenceError("\r\nImproper sequence.\r\n"), 255, {
    EXPECT_EQ(TakeConsole(), "\r\nImproper sequence.\r\n");
    EXPECT_EQ(LargestFreeBlock(), largest);
  });
}

// The state one run of the key loop below sees.
struct KeyLoopRun {
  int passes = 0;
  bool pastReturn = false;
  FarPtr first;
  FarPtr second;
  uint32_t scratchTop = 0;
  uint32_t scratchInCommand = 0;
  FileRecord file;
  uint16_t secondWrite = 0;
  uint8_t secondResult = 0xFF;
};
KeyLoopRun gRun;

// Pass 1 starts a command that pushes a UIHeap level, allocates from it,
// opens a file and holds a transfer area, then is abandoned. Pass 2 finds
// all of it but the transfer area as it was.
void KeyLoop() {
  uint8_t status = 0;
  if (++gRun.passes == 1) {
    gRun.scratchTop = pc::Machine::Header().scratchTop;
    PushUIHeapLevel();
    gRun.first = UIHeapAllocate(100, status);
    CreateFile(gRun.file, "C:\\KEPT.TXT");
    pc::Scratch area(256);
    gRun.scratchInCommand = pc::Machine::Header().scratchTop;
    ApplProcVars.ReturnToResumePoint();
    gRun.pastReturn = true;
    return;
  }
  gRun.second = UIHeapAllocate(10, status);
  pc::Scratch text(8);
  pc::PokeString(text.ptr(), "kept");
  gRun.secondWrite = WriteFile(gRun.file, text.ptr(), 4);
  gRun.secondResult = gRun.file.result;
}

TEST_F(ExitsTest, ReturnToResumePointAbandonsTheCommandAndKeepsItsState) {
  gRun = KeyLoopRun{};
  RunAtResumePoint(KeyLoop);
  EXPECT_EQ(gRun.passes, 2);
  EXPECT_FALSE(gRun.pastReturn);
  // The UIHeap level of the abandoned command is still the current one.
  EXPECT_EQ(gRun.second.seg, gRun.first.seg);
  EXPECT_EQ(gRun.second.off, gRun.first.off + 100);
  // Its file is still open.
  EXPECT_EQ(gRun.secondWrite, 4);
  EXPECT_EQ(gRun.secondResult, 0);
  CloseFile(gRun.file);
  EXPECT_EQ(Machine().ReadFile("KEPT.TXT"), "kept");
  // Its transfer area was given back.
  EXPECT_GT(gRun.scratchInCommand, gRun.scratchTop);
  EXPECT_EQ(pc::Machine::Header().scratchTop, gRun.scratchTop);
  PopUIHeapLevel();
  // Once the key loop has returned there is nothing to return to.
  EXPECT_ENDS_THEN(ApplProcVars.ReturnToResumePoint(), 255,
                   EXPECT_EQ(TakeConsole(), StubMessage("ReturnToResumePoint")));
}

int gResumes = 0;
void ResumeThreeTimes() {
  if (++gResumes < 4) ApplProcVars.ReturnToResumePoint();
}

TEST_F(ExitsTest, EveryReturnRunsTheKeyLoopAgain) {
  gResumes = 0;
  RunAtResumePoint(ResumeThreeTimes);
  EXPECT_EQ(gResumes, 4);
}

TEST_F(ExitsTest, StartUpHooksAreInTheLibraryArea) {
  EXPECT_EQ(pc::GetVector(0x00), LibraryArea() + 0x10);
  EXPECT_EQ(pc::GetVector(0x23), LibraryArea() + 0x18);
  EXPECT_TRUE(pc::IsGateAt(pc::GetVector(0x00)));
  EXPECT_TRUE(pc::IsGateAt(pc::GetVector(0x23)));
}

TEST_F(ExitsTest, DivideErrorAndEarlyCtrlBreakEndWith255) {
  EXPECT_ENDS_THEN(
      {
        pc::Regs r;
        pc::Int(0x00, r);
      },
      255, {
        EXPECT_EQ(TakeConsole(), "\r\nDivide by zero\r\n");
        EXPECT_EQ(pc::GetVector(0x00), pc::RomGate(pc::kGateInt00));  // the vector before the hook
      });
  EXPECT_ENDS_THEN(
      {
        pc::Regs r;
        pc::Int(0x23, r);
      },
      255, EXPECT_EQ(TakeConsole(), ""));
}

TEST_F(ExitsTest, RunTimeExitPutsTheDivideVectorBack) {
  EXPECT_ENDS_THEN(RunTimeExit(3), 3, {
    EXPECT_EQ(pc::GetVector(0x00), pc::RomGate(pc::kGateInt00));
    EXPECT_EQ(TakeConsole(), "");
  });
}

// Standard output of this program (and so of a child) into a file.
class StdoutToFile {
 public:
  explicit StdoutToFile(const char* dosName) {
    pc::Scratch name(32);
    const FarPtr at = pc::Scratch::PutString(name, dosName);
    pc::Regs r;
    r.ax = 0x3C00;
    r.ds = at.seg;
    r.dx = at.off;
    file_ = Dos(r).ax;
    r = pc::Regs{};
    r.ax = 0x4500;
    r.bx = 1;
    saved_ = Dos(r).ax;
    Force(file_, 1);
  }
  ~StdoutToFile() {
    Force(saved_, 1);
    for (uint16_t h : {file_, saved_}) {
      pc::Regs c;
      c.ax = 0x3E00;
      c.bx = h;
      Dos(c);
    }
  }

 private:
  static void Force(uint16_t from, uint16_t to) {
    pc::Regs r;
    r.ax = 0x4600;
    r.bx = from;
    r.cx = to;
    Dos(r);
  }
  uint16_t file_ = 0;
  uint16_t saved_ = 0;
};

TEST(StartUpCode, ADivisionByZeroPrintsOnStandardErrorAndEndsWith255) {
  const FarPtr before = pc::GetVector(0x00);
  TakeConsole();
  {
    StdoutToFile out("C:\\STDOUT.TXT");
    EXPECT_EQ(RunProbe("DIVIDE"), 0x00FF);
  }
  EXPECT_EQ(TakeConsole(), "\r\nDivide by zero\r\n");
  EXPECT_EQ(Machine().ReadFile("STDOUT.TXT"), "");
  EXPECT_EQ(pc::GetVector(0x00), before);
}

TEST(StartUpCode, CtrlBreakBeforeTheKeyboardHookEndsWith255) {
  // DOS's own handler would end the program with termination type 1.
  EXPECT_EQ(RunProbe("BREAK"), 0x00FF);
}

TEST(StartUpCode, TheHooksLiveInTheProgramsDataAreaUntilItsRunTimeExit) {
  const FarPtr before = pc::GetVector(0x00);
  TakeConsole();
  EXPECT_EQ(RunProbe("VECTOR"), 0);
  const std::string out = TakeConsole();
  ASSERT_EQ(out.size(), std::string("VECTOR 0000:0010 DATA 0000\r\n").size()) << out;
  EXPECT_EQ(out.substr(7, 4), out.substr(22, 4)) << out;  // the data area's segment
  EXPECT_EQ(out.substr(11, 5), ":0010") << out;
  EXPECT_EQ(pc::GetVector(0x00), before);
}

}  // namespace
}  // namespace hub::lib

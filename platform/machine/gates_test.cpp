#include "platform/machine/gates.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"
#include "platform/machine/memory.h"

namespace hub::pc {
namespace {

constexpr uint16_t kGateAdd = kGatePlatformTestBase + 0;
constexpr uint16_t kGateTakesTwo = kGatePlatformTestBase + 1;
constexpr uint16_t kGateCs = kGatePlatformTestBase + 2;

// Adds its two argument words into AX and removes them.
void AddGate(GateCall& c) {
  c.regs.ax = uint16_t(c.Arg(0) + c.Arg(1));
  c.RetAll();
}
HUB_GATE(kGateAdd, AddGate)
// Claims to remove two argument bytes whatever the caller pushed.
void TakesTwoGate(GateCall& c) { c.Ret(2); }
HUB_GATE(kGateTakesTwo, TakesTwoGate)
// Reports the segment it was found in.
void CsGate(GateCall& c) {
  c.regs.ax = c.cs;
  c.regs.dx = c.returnAddress.off;
  c.RetAll();
}
HUB_GATE(kGateCs, CsGate)

class Gates : public ::testing::Test {
 protected:
  void SetUp() override {
    MachineConfig cfg;
    cfg.emsKB = 0;
    Machine::Create(cfg);
  }
  void TearDown() override { Machine::Detach(); }
};

void PutBytes(FarPtr p, std::initializer_list<uint8_t> bytes) {
  int i = 0;
  for (uint8_t b : bytes) Poke8(p + i++, b);
}

TEST_F(Gates, JumpChainsReachTheGate) {
  // 2000:0000 EA -> 3000:0010 E9 -> 3000:0020 EB -> 3000:0030 gate
  PutBytes(FarPtr(0x2000, 0), {0xEA, 0x10, 0x00, 0x00, 0x30});
  PutBytes(FarPtr(0x3000, 0x10), {0xE9, 0x0D, 0x00});
  PutBytes(FarPtr(0x3000, 0x20), {0xEB, 0x0E});
  WriteGate(FarPtr(0x3000, 0x30), kGateAdd);
  Regs r;
  FarCall(FarPtr(0x2000, 0), r, {40, 2});
  EXPECT_EQ(r.ax, 42);
}

TEST_F(Gates, GateSeesItsCodeSegmentAndTheCallReturnAddress) {
  PutBytes(FarPtr(0x2000, 0x100), {0x9A, 0x00, 0x00, 0x80, 0x40});
  WriteGate(FarPtr(0x4080, 0), kGateCs);
  Regs r;
  // After the gate returns, the code after the far call is a RETF 4.
  PutBytes(FarPtr(0x2000, 0x105), {0xCA, 0x04, 0x00});
  FarCall(FarPtr(0x2000, 0x100), r, {1, 2});
  EXPECT_EQ(r.ax, 0x4080);
  EXPECT_EQ(r.dx, 0x105);
}

TEST_F(Gates, FarReturnStubsRemoveTheirArguments) {
  struct Case {
    std::initializer_list<uint8_t> stub;
    unsigned nargs;
  } cases[] = {{{0xCB}, 0}, {{0xCA, 0x06, 0x00}, 3}};
  for (const Case& c : cases) {
    PutBytes(FarPtr(0x2000, 0), c.stub);
    Regs r;
    uint16_t args[3] = {1, 2, 3};
    FarCall(FarPtr(0x2000, 0), r, args, c.nargs);
  }
  // An interrupt call returns through IRET.
  PutBytes(FarPtr(0x2000, 0), {0xCF});
  Regs r;
  CallHandler(FarPtr(0x2000, 0), r);
}

using GatesDeath = Gates;

TEST_F(GatesDeath, ArgumentByteMismatchEndsTheProgram) {
  WriteGate(FarPtr(0x2000, 0), kGateTakesTwo);
  EXPECT_DEATH(
      {
        Regs r;
        FarCall(FarPtr(0x2000, 0), r, {1, 2});
      },
      "removed 2 argument bytes; the caller pushed 4");
  PutBytes(FarPtr(0x2000, 0x10), {0xCA, 0x02, 0x00});
  EXPECT_DEATH(
      {
        Regs r;
        FarCall(FarPtr(0x2000, 0x10), r, {});
      },
      "removes 2 argument bytes; the caller pushed 0");
}

TEST_F(GatesDeath, ATargetThatIsNoGateNamesTheAddress) {
  PutBytes(FarPtr(0x1234, 0x0010), {0x90});
  EXPECT_DEATH(
      {
        Regs r;
        FarCall(FarPtr(0x1234, 0x0010), r, {});
      },
      "call target 1234:0010 is no gate \\(byte 90h\\)");
  EXPECT_DEATH(
      {
        Regs r;
        Int(0x77, r);
      },
      "INT 77h with no handler");
}

TEST_F(Gates, VectorsWrittenDirectlyAndThroughTheTableAgree) {
  WriteGate(FarPtr(0x2000, 0x40), kGateAdd);
  SetVector(0x60, FarPtr(0x2000, 0x40));
  EXPECT_EQ(Peek16(FarPtr(0, 0x180)), 0x40);
  EXPECT_EQ(Peek16(FarPtr(0, 0x182)), 0x2000);
  WriteGate(FarPtr(0x2100, 0), kGateCs);
  Poke16(FarPtr(0, 0x182), 0x2100);
  Poke16(FarPtr(0, 0x180), 0);
  EXPECT_EQ(GetVector(0x60), FarPtr(0x2100, 0));
}

}  // namespace
}  // namespace hub::pc

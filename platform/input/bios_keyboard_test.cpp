#include "platform/input/bios_keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/dos/dos_char_io.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"
#include "platform/testing/input_rig.h"

namespace hub::pc::input {
namespace {

constexpr uint16_t kGateCountBreak = kGatePlatformTestBase + 0;
constexpr uint16_t kGateBreakEnds = kGatePlatformTestBase + 1;
constexpr uint16_t kGateCountPrint = kGatePlatformTestBase + 2;

int gBreaks = 0;
int gPrints = 0;
// INT 23h that only counts, as the programs' handlers do.
void CountBreak(GateCall&) { ++gBreaks; }
HUB_GATE(kGateCountBreak, CountBreak)
// INT 23h that asks DOS to end the program.
void BreakEnds(GateCall& c) { c.regs.set_carry(true); }
HUB_GATE(kGateBreakEnds, BreakEnds)
void CountPrint(GateCall&) { ++gPrints; }
HUB_GATE(kGateCountPrint, CountPrint)

class Keyboard : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    gBreaks = gPrints = 0;
    SetVector(0x23, RomGate(kGateCountBreak));
  }
  static uint16_t Head() { return Peek16(FarPtr(0x40, 0x1A)); }
  static uint16_t Tail() { return Peek16(FarPtr(0x40, 0x1C)); }
};

TEST_F(Keyboard, BufferHoldsFifteenKeysAndWraps) {
  // Move head and tail around the ring several times; it always takes 15.
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < kKeyBufferKeys; ++i) ASSERT_TRUE(PutKey(uint16_t(0x1E00 + round * 16 + i), 0)) << round;
    EXPECT_FALSE(PutKey(0x1E61, 0));
    for (int i = 0; i < kKeyBufferKeys; ++i) EXPECT_EQ(TakeKey(), uint16_t(0x1E00 + round * 16 + i));
    EXPECT_FALSE(TakeKey());
    ASSERT_TRUE(PutKey(0x3920, 0));  // shifts the ring by one
    TakeKey();
    EXPECT_GE(Head(), 0x1E);
    EXPECT_LT(Head(), 0x3E);
    EXPECT_EQ(Head(), Tail());
  }
}

TEST_F(Keyboard, KeysBeyondAFullBufferWaitInTheQueue) {
  Type("abcdefghijklmnopqrst");  // 20 keys
  SafePoint();
  EXPECT_FALSE(QueueEmpty());
  EXPECT_EQ(Call(0x16, Regs{}).ax, 0x1E61);  // 00h: 'a'
  SafePoint();
  for (char c = 'b'; c <= 'p'; ++c) EXPECT_EQ(Call(0x16, Regs{}).ax & 0xFF, uint16_t(c));
  SafePoint();
  EXPECT_TRUE(QueueEmpty());
  for (char c = 'q'; c <= 't'; ++c) EXPECT_EQ(Call(0x16, Regs{}).ax & 0xFF, uint16_t(c));
}

TEST_F(Keyboard, Int16ReadsTheCompatibleWay) {
  Keys({"F11", "a", "Up", "Alt-Esc", "Ctrl-Up", "KeypadEnter", "Ctrl-Home"});
  Regs r;
  r.ax = 0x0100;
  r = Call(0x16, r);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.ax, 0x1E61);  // F11 discarded on the way
  r.ax = 0x0100;
  EXPECT_EQ(Call(0x16, r).ax, 0x1E61);  // 01h leaves the key there
  EXPECT_EQ(Call(0x16, Regs{}).ax, 0x1E61);
  EXPECT_EQ(Call(0x16, Regs{}).ax, 0x4800);  // grey Up as the keypad's
  EXPECT_EQ(Call(0x16, Regs{}).ax, 0x1C0D);  // Alt-Esc and Ctrl-Up discarded; grey Enter
  EXPECT_EQ(Call(0x16, Regs{}).ax, 0x7700);
  r.ax = 0x0100;
  EXPECT_TRUE(Call(0x16, r).zero());
}

TEST_F(Keyboard, Int16ShiftFlagsFollowTheLastKey) {
  Keys({"Ctrl-A"});
  Regs r;
  r.ax = 0x0200;
  SafePoint();
  EXPECT_EQ(Call(0x16, r).al() & 0x0F, kShiftCtrl);
  Keys({"Alt-X", "b"});
  SafePoint();
  EXPECT_EQ(Call(0x16, r).al() & 0x0F, 0);
}

TEST_F(Keyboard, Int16WaitsUntilAKeyArrives) {
  std::thread frontEnd([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PushKey(*KeyFromName("Enter"));
  });
  uint32_t polls = InputPolls();
  EXPECT_EQ(Call(0x16, Regs{}).ax, 0x1C0D);
  frontEnd.join();
  EXPECT_GT(InputPolls(), polls);
  EXPECT_FALSE(ProgramWaitsForKey());
}

TEST_F(Keyboard, WaitingForAKeyAfterTheInputEndedIsAFault) {
  Type("x");
  FinishInput();
  EXPECT_EQ(Call(0x16, Regs{}).ax & 0xFF, 'x');  // what was typed still comes
  EXPECT_EXIT(Call(0x16, Regs{}), ::testing::ExitedWithCode(255), "input script ended while the program waits for a key");
  EXPECT_EXIT(Dos(0x0700), ::testing::ExitedWithCode(255), "input script ended while the program waits for a key");
}

TEST_F(Keyboard, PollingAfterTheInputEndedIsAFaultInTheEnd) {
  FinishInput();
  EXPECT_EXIT(
      {
        for (;;) Dos(0x0B00);
      },
      ::testing::ExitedWithCode(255), "input script ended while the program waits for a key");
}

TEST_F(Keyboard, CtrlBreakFlushesAndBreaksAtTheNextCheck) {
  Keys({"a", "b", "Ctrl-Break", "c"});
  SafePoint();
  EXPECT_EQ(Peek8(FarPtr(0x40, 0x71)) & 0x80, 0x80);
  EXPECT_EQ(gBreaks, 0);  // INT 1Bh only noted it
  EXPECT_EQ(Dos(0x0B00).al(), 0xFF);  // 0Bh checks: INT 23h, then a key is ready
  EXPECT_EQ(gBreaks, 1);
  EXPECT_EQ(Dos(0x0700).al(), 0x00);  // the BIOS's 0000h word first
  EXPECT_EQ(Dos(0x0700).al(), 0x00);
  EXPECT_EQ(Dos(0x0700).al(), 'c');  // a and b were flushed
  EXPECT_NE(ConsoleLog().find("^C\r\n"), std::string::npos);
}

TEST_F(Keyboard, BreakCheckingAtOtherCallsFollowsTheBreakSetting) {
  struct Case {
    uint8_t breakOn;
    uint8_t ah;
    int breaks;
  } cases[] = {
      {0, 0x30, 0}, {1, 0x30, 1}, {1, 0x06, 0}, {1, 0x3F, 1}, {0, 0x0B, 1},
  };
  for (const Case& c : cases) {
    gBreaks = 0;
    dos::State().breakCheck = c.breakOn;
    Keys({"Ctrl-Break"});
    SafePoint();
    Regs r;
    r.ax = uint16_t(c.ah << 8);
    dos::CheckBreakAtDosCall(r);
    if (c.ah == 0x0B) Dos(0x0B00);
    EXPECT_EQ(gBreaks, c.breaks) << int(c.breakOn) << " " << int(c.ah);
    Dos(0x0600, 0xFF);  // a break left pending: ^C, or with BREAK on the break
    Dos(0x0B00);
  }
}

TEST_F(Keyboard, DirectInputTakesAPendingBreakWhenBreakIsOn) {
  for (uint8_t breakOn : {0, 1}) {
    gBreaks = 0;
    dos::State().breakCheck = breakOn;
    Keys({"Ctrl-Break"});
    SafePoint();
    Regs r = Dos(0x0600, 0xFF);
    EXPECT_FALSE(r.zero());
    EXPECT_EQ(r.al(), breakOn ? 0x00 : 0x03) << int(breakOn);  // with the break taken, the 0000h word
    EXPECT_EQ(gBreaks, breakOn) << int(breakOn);
    while (!Dos(0x0600, 0xFF).zero()) {
    }
  }
}

TEST_F(Keyboard, TypedCtrlCIsACharacterForDirectInputAndABreakElsewhere) {
  Type("\x03");
  Regs r = Dos(0x0600, 0x00FF);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.al(), 0x03);
  EXPECT_EQ(gBreaks, 0);
  Type("\x03z");
  EXPECT_EQ(Dos(0x0800).al(), 'z');  // 08h breaks on ^C and reads on
  EXPECT_EQ(gBreaks, 1);
}

TEST_F(Keyboard, BreakHandlerWithCarryEndsTheProgram) {
  SetVector(0x23, RomGate(kGateBreakEnds));
  Keys({"Ctrl-Break"});
  EXPECT_EXIT(Dos(0x0B00), ::testing::ExitedWithCode(0), "");
}

TEST_F(Keyboard, PrintScreenRaisesInt05) {
  Keys({"PrtSc"});
  SafePoint();
  EXPECT_EQ(PrintScreenCount(), 1u);
  SetVector(0x05, RomGate(kGateCountPrint));
  Keys({"PrtSc", "PrtSc"});
  SafePoint();
  EXPECT_EQ(gPrints, 2);
  EXPECT_EQ(PrintScreenCount(), 1u);
}

TEST_F(Keyboard, ScriptStepsReachTheProgramWhenTheScriptWaits) {
  BeginScript();
  Type("ab");
  Dos(0x3000);  // a busy program's safe points take nothing while the script runs
  EXPECT_TRUE(KeysEmpty());
  RequestInputWait();
  EXPECT_FALSE(InputWaitAnswered());
  EXPECT_EQ(Dos(0x0B00).al(), 0xFF);  // both keys arrive together
  EXPECT_EQ(Dos(0x0700).al(), 'a');
  EXPECT_EQ(Dos(0x0700).al(), 'b');
  EXPECT_FALSE(InputWaitAnswered());
  EXPECT_EQ(Dos(0x0B00).al(), 0x00);  // asks for input with nothing left: answered
  EXPECT_TRUE(InputWaitAnswered());
  EXPECT_EQ(CurrentScriptState(), ScriptState::Running);
  RequestInputWait();
  Regs m;
  m.ax = 0x0003;
  Call(0x33, m);  // a mouse poll asks for input too
  EXPECT_TRUE(InputWaitAnswered());
}

TEST_F(Keyboard, ScriptedFrontEndTakesTurnsWithTheProgram) {
  BeginScript();
  std::thread frontEnd([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Type("hi");
    RequestInputWait();
    while (!InputWaitAnswered()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Type("!");
    FinishInput();
  });
  // While the script runs, the program's polls wait and take nothing.
  EXPECT_EQ(Dos(0x0600, 0xFF).zero(), true);  // waited for the first step, then found nothing yet
  EXPECT_EQ(Dos(0x0700).al(), 'h');
  EXPECT_EQ(Dos(0x0700).al(), 'i');
  EXPECT_EQ(Dos(0x0700).al(), '!');  // asked for input; the script went on
  frontEnd.join();
  EXPECT_EQ(CurrentScriptState(), ScriptState::Finished);
}

}  // namespace
}  // namespace hub::pc::input

#include "platform/input/mouse.h"

#include <gtest/gtest.h>

#include "platform/machine/memory.h"
#include "platform/testing/input_rig.h"

namespace hub::pc::input {
namespace {

class Mouse : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Regs r = Mouse33(0x0000);
    ASSERT_EQ(r.ax, 0xFFFF);
    ASSERT_EQ(r.bx, 2);
  }
  static Regs Mouse33(uint16_t fn, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = fn;
    r.cx = cx;
    r.dx = dx;
    return Call(0x33, r);
  }
  static uint16_t Buttons() { return Mouse33(0x0003).bx; }
  static void Press(std::initializer_list<uint8_t> states) {
    for (uint8_t s : states) ASSERT_TRUE(PushMouseButtons(s));
  }
};

TEST_F(Mouse, ResetCentresThePointerInTheVirtualScreen) {
  Regs r = Mouse33(0x0003);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 96);  // 100 in text mode's 8-pixel cell steps
}

TEST_F(Mouse, EveryPressAndReleaseBetweenPollsIsSeen) {
  struct Case {
    const char* what;
    std::initializer_list<uint8_t> events;
    std::initializer_list<uint16_t> polls;
  } cases[] = {
      {"click between polls", {1, 0}, {1, 0, 0}},
      {"held", {2}, {2, 2}},
      {"two clicks", {1, 0, 1, 0}, {1, 0, 1, 0, 0}},
      {"both together", {3, 0}, {3, 0}},
      {"left then right", {1, 3, 2, 0}, {3, 0}},
      {"middle", {4, 0}, {4, 0}},
  };
  for (const Case& c : cases) {
    Press({0});
    Mouse33(0x0000);
    Press(c.events);
    for (uint16_t want : c.polls) EXPECT_EQ(Buttons(), want) << c.what;
  }
}

TEST_F(Mouse, MotionCountersAreReadAndCleared) {
  ASSERT_TRUE(PushMouseMotion(10, -4));
  ASSERT_TRUE(PushMouseMotion(5, 2));
  SafePoint();
  Regs r = Mouse33(0x000B);
  EXPECT_EQ(int16_t(r.cx), 15);
  EXPECT_EQ(int16_t(r.dx), -2);
  r = Mouse33(0x000B);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
}

TEST_F(Mouse, MotionMovesThePointerByTheRatioWithinTheLimits) {
  Poke8(FarPtr(0x40, 0x49), 0x12);  // 640 x 480 graphics: exact coordinates
  Mouse33(0x0000);
  EXPECT_EQ(Mouse33(0x0003).dx, 240);
  Mouse33(0x0004, 100, 80);
  PushMouseMotion(16, 32);  // 8 mickeys per 8 pixels across, 16 down
  Regs r = Mouse33(0x0003);
  EXPECT_EQ(r.cx, 116);
  EXPECT_EQ(r.dx, 96);
  Mouse33(0x000F, 16, 8);
  PushMouseMotion(1, 1);  // half a pixel across is kept for later
  EXPECT_EQ(Mouse33(0x0003).cx, 116);
  PushMouseMotion(1, 0);
  r = Mouse33(0x0003);
  EXPECT_EQ(r.cx, 117);
  EXPECT_EQ(r.dx, 97);

  Mouse33(0x0007, 300, 50);  // given the wrong way round
  EXPECT_EQ(Mouse33(0x0003).cx, 117);
  PushMouseMotion(-2000, 0);
  EXPECT_EQ(Mouse33(0x0003).cx, 50);
  PushMouseMotion(4000, 4000);
  r = Mouse33(0x0003);
  EXPECT_EQ(r.cx, 300);
  EXPECT_EQ(r.dx, 479);
  Mouse33(0x0008, 20, 40);
  EXPECT_EQ(Mouse33(0x0003).dx, 40);
  Mouse33(0x0004, 0, 0);
  r = Mouse33(0x0003);
  EXPECT_EQ(r.cx, 50);
  EXPECT_EQ(r.dx, 20);
}

TEST_F(Mouse, TextModesReportCellSteps) {
  Mouse33(0x0004, 13, 21);
  Regs r = Mouse33(0x0003);
  EXPECT_EQ(r.cx, 8);
  EXPECT_EQ(r.dx, 16);
}

TEST_F(Mouse, TextCursorInvertsTheCellUnderThePointer) {
  Poke8(FarPtr(0x40, 0x49), 0x03);
  Poke16(FarPtr(0x40, 0x4A), 80);
  auto cell = [](int col, int row) { return FarPtr(0xB800, uint16_t((row * 80 + col) * 2)); };
  for (int c = 0; c < 80; ++c) Poke16(cell(c, 2), 0x1741);  // 'A', white on blue
  Mouse33(0x0004, 80, 16);
  EXPECT_EQ(Peek16(cell(10, 2)), 0x1741);  // hidden after the reset
  Mouse33(0x0001);
  EXPECT_EQ(Peek16(cell(10, 2)), 0x6041);
  PushMouseMotion(8, 0);
  SafePoint();
  EXPECT_EQ(Peek16(cell(10, 2)), 0x1741);
  EXPECT_EQ(Peek16(cell(11, 2)), 0x6041);
  Mouse33(0x0002);
  Mouse33(0x0002);
  Mouse33(0x0001);  // shown again only when shown as often as hidden
  EXPECT_EQ(Peek16(cell(11, 2)), 0x1741);
  Mouse33(0x0001);
  EXPECT_EQ(Peek16(cell(11, 2)), 0x6041);
  Mouse33(0x0002);
  EXPECT_EQ(Peek16(cell(11, 2)), 0x1741);
}

}  // namespace
}  // namespace hub::pc::input

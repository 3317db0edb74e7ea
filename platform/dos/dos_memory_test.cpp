#include "platform/dos/dos_memory.h"

#include <gtest/gtest.h>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::dos {
namespace {

using hub::pc::testing::Int21;
using hub::pc::testing::TestMachine;

Regs Alloc(uint16_t paras) {
  Regs r;
  r.ax = 0x4800;
  r.bx = paras;
  return Int21(r);
}
Regs FreeSeg(uint16_t seg) {
  Regs r;
  r.ax = 0x4900;
  r.es = seg;
  return Int21(r);
}
Regs ResizeSeg(uint16_t seg, uint16_t paras) {
  Regs r;
  r.ax = 0x4A00;
  r.es = seg;
  r.bx = paras;
  return Int21(r);
}

TEST(DosMemory, FirstFitReusesTheLowestHoleThatFits) {
  TestMachine m;
  Regs a = Alloc(0x100), b = Alloc(0x200), c = Alloc(0x100);
  ASSERT_FALSE(a.carry() || b.carry() || c.carry());
  EXPECT_EQ(b.ax, a.ax + 0x101);
  ASSERT_FALSE(FreeSeg(a.ax).carry());
  ASSERT_FALSE(FreeSeg(b.ax).carry());
  // a and b are one free region of 0x302 paragraphs now: a 0x300 request lands at a.
  Regs d = Alloc(0x300);
  ASSERT_FALSE(d.carry());
  EXPECT_EQ(d.ax, a.ax);
}

TEST(DosMemory, LargestBlockAnswers) {
  TestMachine m;
  Regs probe = Alloc(0xFFFF);
  ASSERT_TRUE(probe.carry());
  EXPECT_EQ(probe.ax, kErrNoMemory);
  const uint16_t largest = probe.bx;
  EXPECT_GT(largest, 0x9000);
  Regs all = Alloc(largest);
  ASSERT_FALSE(all.carry());
  Regs none = Alloc(1);
  EXPECT_TRUE(none.carry());
  EXPECT_EQ(none.bx, 0);
  // A zero-paragraph block is allowed when a free block exists.
  ASSERT_FALSE(FreeSeg(all.ax).carry());
  Regs zero = Alloc(0);
  EXPECT_FALSE(zero.carry());
}

TEST(DosMemory, AllocateHighSequencePlacesA32KBlockAtTheTop) {
  TestMachine m;
  Regs probe = Alloc(0xFF00);
  ASSERT_TRUE(probe.carry());
  const uint16_t largest = probe.bx;
  Regs filler = Alloc(uint16_t(largest - 0x802));
  ASSERT_FALSE(filler.carry());
  Regs area = Alloc(0x800);
  ASSERT_FALSE(area.carry());
  ASSERT_FALSE(FreeSeg(filler.ax).carry());
  // The area ends one paragraph below the end of the free region.
  EXPECT_EQ(area.ax + 0x800, kMemoryTopSegment - 1);
}

TEST(DosMemory, ShrinkAndGrowAgainstANeighbour) {
  TestMachine m;
  Regs a = Alloc(0x100), b = Alloc(0x100);
  ASSERT_FALSE(a.carry() || b.carry());
  // Growing into an allocated neighbour fails with the maximum size.
  Regs grow = ResizeSeg(a.ax, 0x180);
  ASSERT_TRUE(grow.carry());
  EXPECT_EQ(grow.ax, kErrNoMemory);
  EXPECT_EQ(grow.bx, 0x100);
  ASSERT_FALSE(ResizeSeg(a.ax, 0x40).carry());
  // The freed tail is a block of its own: a small request lands there.
  Regs c = Alloc(0x20);
  ASSERT_FALSE(c.carry());
  EXPECT_EQ(c.ax, a.ax + 0x41);
  ASSERT_FALSE(FreeSeg(c.ax).carry());
  // Free neighbours are joined when growing.
  EXPECT_FALSE(ResizeSeg(a.ax, 0x100).carry());
  ASSERT_FALSE(FreeSeg(b.ax).carry());
  Regs big = ResizeSeg(a.ax, 0x201);
  EXPECT_FALSE(big.carry());
}

TEST(DosMemory, ErrorsForBadBlocksAndACorruptChain) {
  TestMachine m;
  Regs a = Alloc(0x10);
  ASSERT_FALSE(a.carry());
  Regs bad = FreeSeg(uint16_t(a.ax + 1));
  EXPECT_TRUE(bad.carry());
  EXPECT_EQ(bad.ax, kErrInvalidBlock);
  Regs badResize = ResizeSeg(uint16_t(a.ax + 3), 1);
  EXPECT_EQ(badResize.ax, kErrInvalidBlock);
  // Smash the MCB after a: every call that walks the chain answers 7.
  Poke8(FarPtr(uint16_t(a.ax + 0x10), 0), 'X');
  struct Case {
    const char* what;
    Regs r;
  } cases[] = {{"allocate", Alloc(1)}, {"free after", FreeSeg(uint16_t(a.ax + 0x11))}};
  for (const Case& c : cases) {
    EXPECT_TRUE(c.r.carry()) << c.what;
    EXPECT_EQ(c.r.ax, kErrMcbDestroyed) << c.what;
  }
  Regs ext;
  ext.ax = 0x5900;
  ext = Int21(ext);
  EXPECT_EQ(ext.ax, kErrMcbDestroyed);
}

}  // namespace
}  // namespace hub::pc::dos

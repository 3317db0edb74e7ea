// The driver's memory across programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "drivers/display/adapters/driver_memory.h"
#include "drivers/display/testing/driver_rig.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_process.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"

namespace hub::display {
namespace {

using pc::Adapter;
using pc::FarPtr;
using testing::DriverRig;

uint16_t RunChild(const std::string& tail) {
  uint16_t word = 0;
  // The call's own result must be 0, meaning the child was started; the word it hands back is
  // returned for the test to judge.
  EXPECT_EQ(pc::dos::ExecProgram("C:\\DRVTEST.EXE", tail, &word), 0);
  return word;
}

std::string Hex(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}

class SharedDriver : public ::testing::Test {
 protected:
  SharedDriver() : rig_(Adapter::Vga, "VIDSETUP.DRV") {
    std::filesystem::copy_file(DRVTEST_BINARY, rig_.machine().HostPath("DRVTEST.EXE"));
    // The driver table's address becomes hexadecimal text with a leading space, ready to follow a
    // command word on the child's command line.
    table_.append(" ").append(Hex(rig_.table().seg)).append(" ").append(Hex(rig_.table().off));
  }
  DriverRig rig_;
  std::string table_;
};

TEST_F(SharedDriver, AProgramDrawsWithTheDriverAnotherProgramLoaded) {
  EXPECT_EQ(RunChild("OPEN" + table_ + " 1"), 0) << "status 0";
  // Address 0040:0049 in the BIOS data area holds the current video mode.
  EXPECT_EQ(pc::Peek8(FarPtr(0x40, 0x49)), 0x12) << "the child entered graphics";
  EXPECT_EQ(RunChild("FILL" + table_ + " 4 0 0 7 0"), 0);
  EXPECT_EQ(rig_.Pixel(0, 0), 4);
  EXPECT_EQ(rig_.Pixel(7, 0), 4);
  // Pixel 8 is the first one right of the filled span, so it shows that the fill stopped at x = 7.
  EXPECT_EQ(rig_.Pixel(8, 0), 0);
}

TEST_F(SharedDriver, BlocksOfAProgramThatEndedWithoutClosingAreAllocatedAnew) {
  ASSERT_EQ(RunChild("OPEN" + table_ + " 4"), 0);
  const DriverState& s = rig_.state();
  // The old segments are copied because s refers to the live state, which the next open
  // overwrites.
  const uint16_t oldWork = s.workSegment, oldTable = s.tableSegment;
  ASSERT_NE(oldWork, 0);
  ASSERT_NE(oldTable, 0);
  EXPECT_FALSE(pc::dos::IsLiveBlock(oldWork)) << "DOS freed them with the child";
  EXPECT_FALSE(pc::dos::IsLiveBlock(oldTable));

  // This open runs in the test's own program, so the new blocks must carry its PSP as owner and
  // not the ended child's.
  ASSERT_EQ(rig_.OpenDrawing(4), 0);
  const uint16_t self = pc::dos::State().currentPsp;
  for (uint16_t block : {s.workSegment, s.tableSegment}) {
    EXPECT_TRUE(pc::dos::IsLiveBlock(block));
    EXPECT_EQ(pc::Peek16(FarPtr(uint16_t(block - 1), 1)), self) << "the blocks are this program's";
  }
  EXPECT_EQ(pc::dos::BlockSize(s.workSegment), kWorkBufferParagraphs);
  EXPECT_EQ(rig_.workSegmentVariable(), s.workSegment);
  // Entries are two bytes wide, so entry 100 lies at offset 200. The open fills the table with the
  // identity.
  EXPECT_EQ(pc::Peek16(FarPtr(s.tableSegment, 2 * 100)), 100) << "a fresh identity table";
  rig_.Slot(3);
  EXPECT_FALSE(pc::dos::IsLiveBlock(oldWork));
  EXPECT_EQ(s.workSegment, 0);
  EXPECT_EQ(s.tableSegment, 0);
}

TEST_F(SharedDriver, ABlockOfAnotherOwnerInTheOldPlaceIsNotTaken) {
  ASSERT_EQ(RunChild("OPEN" + table_ + " 1"), 0);
  const DriverState& s = rig_.state();
  const uint16_t oldWork = s.workSegment;
  // This program takes the freed work buffer's place with a block of the
  // same size: live and of the right size, but not the driver's.
  uint16_t mine = 0;
  ASSERT_EQ(AllocateHigh(kWorkBufferParagraphs, &mine), 0);
  // The rest of the test depends on this: only a block at the very same segment makes the owner
  // the one thing that differs from the driver's record.
  ASSERT_EQ(mine, oldWork);
  ASSERT_EQ(rig_.OpenDrawing(1), 0);
  EXPECT_NE(s.workSegment, mine);
  EXPECT_TRUE(pc::dos::IsLiveBlock(s.workSegment));
  // Closing frees the driver's block and leaves this program's own alone.
  rig_.Slot(3);
  // The close must go by the recorded segment and owner.
  EXPECT_TRUE(pc::dos::IsLiveBlock(mine));
}

TEST(DriverMemory, OpenDrawingReportsShortMemory) {
  DriverRig rig(Adapter::Vga, "VIDSETUP.DRV");
  // Take all free memory but a little.
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = 0xFF00;
  pc::dos::Dos(r);
  // The oversized request has to fail, because only then does BX hold the size of the largest free
  // block.
  ASSERT_TRUE(r.carry());
  // About 0x300 paragraphs stay free, fewer than the 0x400 of the work buffer.
  ASSERT_NE(testing::AllocateBlock(uint16_t(r.bx - 0x300)), 0);
  EXPECT_EQ(rig.OpenDrawing(1), 8) << "no room for the work buffer";
  EXPECT_EQ(rig.state().workSegment, 0);
  EXPECT_EQ(rig.OpenDrawing(40), 8) << "no room for the coordinate table";
  EXPECT_EQ(rig.state().tableSegment, 0);
}

}  // namespace
}  // namespace hub::display

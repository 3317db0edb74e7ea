// The driver's memory across programs, and the checked loader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "drivers/display/driver_loader.h"
#include "drivers/display/driver_memory.h"
#include "drivers/display/driver_test_rig.h"
#include "drivers/display/image_builder.h"
#include "drivers/display/mz_image.h"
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
    table_ = " " + Hex(rig_.table().seg) + " " + Hex(rig_.table().off);
  }
  DriverRig rig_;
  std::string table_;
};

TEST_F(SharedDriver, AProgramDrawsWithTheDriverAnotherProgramLoaded) {
  EXPECT_EQ(RunChild("OPEN" + table_ + " 1"), 0) << "status 0";
  EXPECT_EQ(pc::Peek8(FarPtr(0x40, 0x49)), 0x12) << "the child entered graphics";
  EXPECT_EQ(RunChild("FILL" + table_ + " 4 0 0 7 0"), 0);
  EXPECT_EQ(rig_.Pixel(0, 0), 4);
  EXPECT_EQ(rig_.Pixel(7, 0), 4);
  EXPECT_EQ(rig_.Pixel(8, 0), 0);
}

TEST_F(SharedDriver, BlocksOfAProgramThatEndedWithoutClosingAreAllocatedAnew) {
  ASSERT_EQ(RunChild("OPEN" + table_ + " 4"), 0);
  const DriverState& s = rig_.state();
  const uint16_t oldWork = s.workSegment, oldTable = s.tableSegment;
  ASSERT_NE(oldWork, 0);
  ASSERT_NE(oldTable, 0);
  EXPECT_FALSE(pc::dos::IsLiveBlock(oldWork)) << "DOS freed them with the child";
  EXPECT_FALSE(pc::dos::IsLiveBlock(oldTable));

  ASSERT_EQ(rig_.OpenDrawing(4), 0);
  const uint16_t self = pc::dos::State().currentPsp;
  for (uint16_t block : {s.workSegment, s.tableSegment}) {
    EXPECT_TRUE(pc::dos::IsLiveBlock(block));
    EXPECT_EQ(pc::Peek16(FarPtr(uint16_t(block - 1), 1)), self) << "the blocks are this program's";
  }
  EXPECT_EQ(pc::dos::BlockSize(s.workSegment), kWorkBufferParagraphs);
  EXPECT_EQ(rig_.workSegmentVariable(), s.workSegment);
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
  ASSERT_EQ(mine, oldWork);
  ASSERT_EQ(rig_.OpenDrawing(1), 0);
  EXPECT_NE(s.workSegment, mine);
  EXPECT_TRUE(pc::dos::IsLiveBlock(s.workSegment));
  // Closing frees the driver's block and leaves this program's own alone.
  rig_.Slot(3);
  EXPECT_TRUE(pc::dos::IsLiveBlock(mine));
}

TEST(DriverMemory, OpenDrawingReportsShortMemory) {
  DriverRig rig(Adapter::Vga, "VIDSETUP.DRV");
  // Take all free memory but a little.
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = 0xFF00;
  pc::dos::Dos(r);
  ASSERT_TRUE(r.carry());
  ASSERT_NE(testing::AllocateBlock(uint16_t(r.bx - 0x300)), 0);
  EXPECT_EQ(rig.OpenDrawing(1), 8) << "no room for the work buffer";
  EXPECT_EQ(rig.state().workSegment, 0);
  EXPECT_EQ(rig.OpenDrawing(40), 8) << "no room for the coordinate table";
  EXPECT_EQ(rig.state().tableSegment, 0);
}

// The checked loader.
class CheckedLoad : public ::testing::Test {
 protected:
  CheckedLoad() {
    testing::InstallDriverImages(machine_);
    record_ = FarPtr(testing::AllocateBlock(1), 0);
  }
  // Fills the room's paragraphs and the next ones with a pattern.
  void Mark(uint16_t segment, uint16_t paragraphs) {
    std::memset(pc::RealAt(FarPtr(segment, 0), size_t(paragraphs) * 16), 0x5A, size_t(paragraphs) * 16);
  }
  bool Untouched(uint16_t segment, uint16_t paragraphs) {
    const uint8_t* p = pc::RealAt(FarPtr(segment, 0), size_t(paragraphs) * 16);
    for (size_t i = 0; i < size_t(paragraphs) * 16; ++i)
      if (p[i] != 0x5A) return false;
    return true;
  }
  pc::testing::TestMachine machine_;
  FarPtr record_;
};

TEST_F(CheckedLoad, AnImageThatFitsIsLoadedAndItsEntryCalled) {
  const uint16_t seg = testing::AllocateBlock(kSharedAreaDriverParagraphs);
  pc::Poke16(record_ + kRecordMagic, kMagicQuiet);
  const DriverLoadResult r = LoadDriverImageChecked("C:\\DRV\\WDHIRES.DRV", seg, kSharedAreaDriverParagraphs, record_);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.paragraphs, 1216);
  EXPECT_EQ(pc::Peek16(record_ + kRecordKind), 13);
  EXPECT_EQ(kSharedAreaDriverParagraphs, 29808 / 16);
}

TEST_F(CheckedLoad, ImagesTooLargeForTheRoomAreRefusedBeforeLoading) {
  // WDHIRES: 1214 paragraphs of load image, 1216 needed.
  struct Case {
    uint16_t room;
    uint16_t error;
  } cases[] = {{1000, 8}, {1214, 8}, {1215, 8}, {1216, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    const uint16_t seg = testing::AllocateBlock(0x600);
    Mark(seg, 0x600);
    pc::Poke16(record_ + kRecordMagic, kMagicQuiet);
    const DriverLoadResult r = LoadDriverImageChecked("C:\\DRV\\WDHIRES.DRV", seg, c.room, record_);
    EXPECT_EQ(r.error, c.error);
    if (c.error) {
      EXPECT_TRUE(Untouched(seg, 0x600)) << "nothing loaded";
    } else {
      EXPECT_TRUE(Untouched(uint16_t(seg + 1216), 0x600 - 1216)) << "nothing beyond the room";
    }
  }
}

TEST_F(CheckedLoad, AnEntryAskingForMoreThanTheRoomIsRefusedAndItsBlockPutBack) {
  // The same image with its header's extra paragraphs removed passes the
  // first check; its entry then asks for 1216 paragraphs.
  std::vector<uint8_t> file;
  for (NamedImage& i : BuildDisplayImages())
    if (i.fileName == "WDHIRES.DRV") file = i.bytes;
  Put16(file, 0x0A, 0);
  machine_.WriteFile("DRV/BAD.DRV", std::string(file.begin(), file.end()));
  const uint16_t seg = testing::AllocateBlock(1215);
  pc::Poke16(record_ + kRecordMagic, kMagicDialog);
  const DriverLoadResult r = LoadDriverImageChecked("C:\\DRV\\BAD.DRV", seg, 1215, record_);
  EXPECT_EQ(r.error, 8);
  EXPECT_EQ(r.paragraphs, 1216);
  EXPECT_EQ(pc::dos::BlockSize(seg), 1215);
}

TEST_F(CheckedLoad, AMissingFileGivesTheDosError) {
  const uint16_t seg = testing::AllocateBlock(0x100);
  EXPECT_EQ(LoadDriverImageChecked("C:\\DRV\\NONE.DRV", seg, 0x100, record_).error, 2);
  DriverImageNeeds needs;
  EXPECT_EQ(ReadDriverImageNeeds("C:\\DRV\\NONE.DRV", &needs), 2);
}

}  // namespace
}  // namespace hub::display

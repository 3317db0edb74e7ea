#include "launcher/ems_map.h"

#include <gtest/gtest.h>

#include "launcher/ems_setup.h"
#include "launcher/testing/resident_rig.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {
namespace {

using pc::FarPtr;

uint16_t Allocate(uint16_t pages) {
  uint16_t handle = 0;
  EXPECT_EQ(pc::EmsStatus(pc::EmsAllocate(pages, &handle)), 0);
  return handle;
}

void Map(uint16_t handle, uint16_t logical, uint8_t physical) {
  EXPECT_EQ(pc::EmsStatus(pc::EmsMapPage(handle, logical, physical)), 0);
}

// A program that maps other pages over the area and leaves them mapped: the
// map saved before it puts the area's pages back, with their contents.
TEST(EmsMap, SavedMapPutsTheAreaPagesBack) {
  pc::testing::TestMachine m;
  testing::LauncherBlocks b = testing::MakeLauncherBlocks();
  ResidentData& d = ResidentAt(b.resident);
  uint16_t frame = 0;
  ASSERT_TRUE(EmsInit(&frame));
  d.emsPresent = 1;
  d.areaSegment = frame;
  EmsAllocate(b.resident);
  pc::Poke16(FarPtr(frame, 0), 0x0100);
  pc::Poke16(FarPtr(frame, 0x7FFE), 0x1234);
  SaveEmsMap(b.resident, 2);
  const uint16_t other = Allocate(1);
  Map(other, 0, 0);
  Map(other, 0, 1);
  std::memset(pc::RealAt(FarPtr(frame, 0), 0x8000), 0xAA, 0x8000);
  RestoreEmsMap(b.resident, 2);
  EXPECT_EQ(pc::Peek16(FarPtr(frame, 0)), 0x0100);
  EXPECT_EQ(pc::Peek16(FarPtr(frame, 0x7FFE)), 0x1234);
}

}  // namespace
}  // namespace hub::launcher

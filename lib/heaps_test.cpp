#include "lib/heaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "lib/testing/core_rig.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/memory.h"

namespace hub::lib {
namespace {

using testing::LargestFreeBlock;
using testing::TakeConsole;

// A fatal error reported through FatalErrorProc, caught by the test.
struct FatalReport {
  std::string text;
};
void ThrowFatal(std::string_view text) { throw FatalReport{std::string(text)}; }

template <class Fn>
std::string FatalOf(Fn fn) {
  try {
    fn();
  } catch (const FatalReport& r) {
    return r.text;
  }
  return "";
}

uint16_t BlockParagraphs(FarPtr block) { return pc::Peek16(FarPtr(uint16_t(block.seg - 1), 3)); }

uint16_t Allocate(uint16_t paragraphs) {
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = paragraphs;
  pc::dos::Dos(r);
  EXPECT_FALSE(r.carry());
  return r.ax;
}
void Free(uint16_t seg) {
  pc::Regs r;
  r.ax = 0x4900;
  r.es = seg;
  pc::dos::Dos(r);
}

// Fatal errors come back to the test as FatalReport.
class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FatalErrorProc;
    FatalErrorProc = ThrowFatal;
  }
  void TearDown() override { FatalErrorProc = saved_; }
  FatalErrorProcedure saved_ = nullptr;
};

// HUBMAIN's StackHeap: 50500 bytes in a DOS block.
class StackHeapTest : public HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    seg_ = Allocate((kRegion + 15) / 16);
    base_ = FarPtr(seg_, 0);
    InitStackHeap(base_, kRegion);
  }
  void TearDown() override {
    Free(seg_);
    HeapTest::TearDown();
  }
  FarPtr At(uint16_t off) const { return FarPtr(seg_, off); }
  static constexpr uint32_t kRegion = 50500;
  uint16_t seg_ = 0;
  FarPtr base_;
};

TEST_F(StackHeapTest, TheWholeRegionIsTakenWithoutASplitAndThenThereIsNoSpace) {
  uint8_t status = 7;
  EXPECT_TRUE(StackHeapAvailable(kRegion));
  EXPECT_FALSE(StackHeapAvailable(kRegion + 1));
  EXPECT_EQ(StackHeapAllocate(kRegion, status), base_);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(StackHeapAvailable(1));
  EXPECT_EQ(FatalOf([] {
              uint8_t s = 0;
              StackHeapAllocate(1, s);
            }),
            "StackHeap ran out of space");
  status = 7;
  StackHeapFree(base_, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(StackHeapAvailable(kRegion));
}

TEST_F(StackHeapTest, FortyFourSplitsUseEveryDescriptorAndTheFortyFifthFails) {
  uint8_t status = 0;
  for (uint16_t i = 0; i < kStackHeapDescriptors - 1; ++i) EXPECT_EQ(StackHeapAllocate(10, status), At(10 * i)) << i;
  EXPECT_EQ(FatalOf([] {
              uint8_t s = 0;
              StackHeapAllocate(10, s);
            }),
            "StackHeap ran out of object pointers");
  // A block of exactly the requested size needs no descriptor.
  StackHeapFree(At(50), status);
  EXPECT_EQ(StackHeapAllocate(10, status), At(50));
  EXPECT_EQ(StackHeapAllocate(kRegion - 440, status), At(440));
  EXPECT_FALSE(StackHeapAvailable(1));
}

TEST_F(StackHeapTest, FirstFitSplitsAndFreeCoalescesWithBothNeighbours) {
  uint8_t status = 0;
  const FarPtr a = StackHeapAllocate(100, status);
  const FarPtr b = StackHeapAllocate(200, status);
  const FarPtr c = StackHeapAllocate(100, status);
  const FarPtr d = StackHeapAllocate(100, status);
  EXPECT_EQ(a, At(0));
  EXPECT_EQ(b, At(100));
  EXPECT_EQ(c, At(300));
  EXPECT_EQ(d, At(400));
  // First fit: the hole of b before the larger rest of the region; split.
  StackHeapFree(b, status);
  EXPECT_EQ(StackHeapAllocate(150, status), At(100));
  EXPECT_EQ(StackHeapAllocate(60, status), At(500));  // the 50 left of b are too small
  EXPECT_EQ(StackHeapAllocate(50, status), At(250));
  StackHeapFree(At(100), status);
  StackHeapFree(At(250), status);
  // b's two pieces merged again: 200 bytes fit there.
  EXPECT_EQ(StackHeapAllocate(200, status), At(100));
  StackHeapFree(At(100), status);
  // Freeing a merges it with the free b behind it; 300 bytes now fit at a.
  StackHeapFree(a, status);
  EXPECT_EQ(StackHeapAllocate(300, status), At(0));
  StackHeapFree(At(0), status);
  // c merges with the free block before it.
  StackHeapFree(c, status);
  EXPECT_EQ(StackHeapAllocate(400, status), At(0));
  StackHeapFree(At(0), status);
  StackHeapFree(d, status);
  // The 60 bytes at 500, between two free blocks: the region is whole again.
  StackHeapFree(At(500), status);
  EXPECT_TRUE(StackHeapAvailable(kRegion));
}

TEST_F(StackHeapTest, FreeingAnAddressNoDescriptorHoldsIsIgnored) {
  uint8_t status = 5;
  const FarPtr a = StackHeapAllocate(100, status);
  StackHeapFree(FarPtr(seg_, 1), status);
  StackHeapFree(FarPtr(uint16_t(seg_ + 1), 0), status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(StackHeapAvailable(kRegion));
  StackHeapFree(a, status);
  EXPECT_TRUE(StackHeapAvailable(kRegion));
}

TEST_F(StackHeapTest, ARegionInsideAProgramsDataIsAddressedFromOneSegment) {
  // HUBMAIN's array begins behind the library's hook area.
  InitStackHeap(FarPtr(seg_, kLibraryAreaSize + 4), 1000);
  uint8_t status = 0;
  const FarPtr first = StackHeapAllocate(10, status);
  EXPECT_EQ(first.linear(), FarPtr(seg_, kLibraryAreaSize + 4).linear());
  EXPECT_EQ(first.off, 4);
  EXPECT_EQ(StackHeapAllocate(990, status).linear(), first.linear() + 10);
  EXPECT_EQ(FatalOf([&] { InitStackHeap(FarPtr(seg_, 0x25), 0x10000); }),
            "StackHeap region does not fit in one segment");
}

TEST_F(StackHeapTest, InTheShellErrorsEndWithTheMessageAndCode19) {
  FatalErrorProc = FatalError;
  uint8_t status = 0;
  StackHeapAllocate(kRegion, status);
  EXPECT_ENDS_THEN(StackHeapAllocate(1, status), 19, EXPECT_EQ(TakeConsole(), "StackHeap ran out of space\r\n"));
}

// The Heap, in each of its builds; every test gives its DOS block back.
class HeapBuildTest : public HeapTest {
 protected:
  void TearDown() override {
    SelectHeapBuild(HeapBuild::Shell);
    HeapTest::TearDown();
  }
};

TEST_F(HeapBuildTest, TakesItsDosBlockOnFirstUseAndGivesItBackWhenAllIsFree) {
  struct Build {
    HeapBuild build;
    uint16_t paragraphs;
  } builds[] = {{HeapBuild::Shell, 4096}, {HeapBuild::EmuClc, 4095}, {HeapBuild::CapClc, 2048}};
  for (const Build& b : builds) {
    SelectHeapBuild(b.build);
    const uint16_t largest = LargestFreeBlock();
    uint8_t status = 3;
    const FarPtr x = HeapAllocate(100, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x.off, 0);
    EXPECT_EQ(BlockParagraphs(x), b.paragraphs);
    EXPECT_EQ(LargestFreeBlock(), largest - b.paragraphs - 1);
    const FarPtr y = HeapAllocate(200, status);
    const FarPtr z = HeapAllocate(300, status);
    EXPECT_EQ(y, FarPtr(x.seg, 100));
    EXPECT_EQ(z, FarPtr(x.seg, 300));
    // The second, then the first: they merge, so 300 bytes fit at the start.
    HeapFree(y, status);
    HeapFree(x, status);
    EXPECT_EQ(LargestFreeBlock(), largest - b.paragraphs - 1);
    const FarPtr merged = HeapAllocate(300, status);
    EXPECT_EQ(merged, x);
    HeapFree(merged, status);
    // The third: one free block of the whole size, and the DOS block goes back.
    HeapFree(z, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(LargestFreeBlock(), largest);
    // The next allocation takes a fresh block.
    const FarPtr again = HeapAllocate(16, status);
    EXPECT_EQ(LargestFreeBlock(), largest - b.paragraphs - 1);
    HeapFree(again, status);
    EXPECT_EQ(LargestFreeBlock(), largest);
  }
}

TEST_F(HeapBuildTest, ARequestBeyondTheBlockRunsOutOfSpaceAfterTakingIt) {
  const uint16_t largest = LargestFreeBlock();
  EXPECT_EQ(FatalOf([] {
              uint8_t s = 0;
              HeapAllocate(65537, s);
            }),
            "Heap ran out of space");
  EXPECT_EQ(LargestFreeBlock(), largest - 4097);
  // Freeing an address that no block has changes nothing: the block stays.
  uint8_t status = 0;
  HeapFree(FarPtr(0x1234, 0), status);
  EXPECT_EQ(LargestFreeBlock(), largest - 4097);
  EXPECT_TRUE(HeapAvailable(65536));
  EXPECT_FALSE(HeapAvailable(65537));
  HeapFree(HeapAllocate(65536, status), status);
  EXPECT_EQ(LargestFreeBlock(), largest);
}

TEST_F(HeapBuildTest, HeapAvailableTakesTheBlockFirst) {
  const uint16_t largest = LargestFreeBlock();
  EXPECT_TRUE(HeapAvailable(1));
  EXPECT_EQ(LargestFreeBlock(), largest - 4097);
  uint8_t status = 0;
  HeapFree(HeapAllocate(1, status), status);
  EXPECT_EQ(LargestFreeBlock(), largest);
}

TEST_F(HeapBuildTest, ThirtyFourSplitsUseEveryDescriptor) {
  uint8_t status = 0;
  std::vector<FarPtr> blocks;
  for (int i = 0; i < kHeapDescriptors - 1; ++i) blocks.push_back(HeapAllocate(8, status));
  EXPECT_EQ(FatalOf([] {
              uint8_t s = 0;
              HeapAllocate(8, s);
            }),
            "Heap ran out of object pointers");
  const uint16_t largest = LargestFreeBlock();
  for (FarPtr b : blocks) HeapFree(b, status);
  EXPECT_EQ(LargestFreeBlock(), largest + 4097);
}

TEST_F(HeapBuildTest, NoDosBlockIsAFatalError) {
  const uint16_t hog = Allocate(uint16_t(LargestFreeBlock() - 4000));
  EXPECT_EQ(FatalOf([] {
              uint8_t s = 0;
              HeapAllocate(1, s);
            }),
            "Heap was unable to allocate DOS data space");
  EXPECT_EQ(FatalOf([] { HeapAvailable(1); }), "Heap was unable to allocate DOS data space");
  Free(hog);
}

TEST_F(HeapBuildTest, AFailedGiveBackIsAFatalError) {
  FatalErrorProc = FatalError;
  EXPECT_ENDS_THEN(
      {
        uint8_t s = 0;
        const FarPtr x = HeapAllocate(10, s);
        pc::Poke8(FarPtr(uint16_t(x.seg - 1), 0), 0);  // its memory control block destroyed
        HeapFree(x, s);
      },
      19, EXPECT_EQ(TakeConsole(), "Heap was unable to deallocate data space\r\n"));
}

TEST_F(HeapBuildTest, ConfiguratorBuildsWriteTheMessageAndEndWith131) {
  for (HeapBuild build : {HeapBuild::EmuClc, HeapBuild::CapClc}) {
    SelectHeapBuild(build);
    EXPECT_ENDS_THEN(
        {
          uint8_t s = 0;
          HeapAllocate(65521, s);
        },
        131, {
          EXPECT_EQ(TakeConsole(), "Heap ran out of space\r\n");
          EXPECT_GT(LargestFreeBlock(), 0);  // at once: no memory claimed
        });
  }
  SelectHeapBuild(HeapBuild::CapClc);
  const uint16_t hog = Allocate(uint16_t(LargestFreeBlock() - 2000));
  EXPECT_ENDS_THEN(
      {
        uint8_t s = 0;
        HeapAllocate(1, s);
      },
      131, EXPECT_EQ(TakeConsole(), "Heap was unable to allocate DOS data space\r\n"));
  Free(hog);
}

// A fresh UIHeap level with HUBMAIN's block sizes (200 and 20 objects).
class UIHeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUIHeapObjectCounts(200, 20);
    PushUIHeapLevel();
  }
  void TearDown() override {
    PopUIHeapLevel();
    SetUIHeapObjectCounts(150, 20);
  }
  static FarPtr Take(uint32_t size) {
    uint8_t status = 9;
    const FarPtr p = UIHeapAllocate(size, status);
    EXPECT_EQ(status, 0);
    return p;
  }
};

TEST_F(UIHeapTest, BlockSizesFollowTheObjectCountsOrTheRequest) {
  const FarPtr first = Take(8000);  // fits a fresh block 1 exactly
  EXPECT_EQ(first.off, 0);
  EXPECT_EQ(BlockParagraphs(first), 500);
  const FarPtr second = Take(1);
  EXPECT_NE(second.seg, first.seg);
  EXPECT_EQ(second.off, 0);
  EXPECT_EQ(BlockParagraphs(second), 50);  // 800 bytes
  const FarPtr third = Take(1000);  // more than block 2 has left: block 3, as large as asked
  EXPECT_EQ(BlockParagraphs(third), 63);
  PopUIHeapLevel();
  PushUIHeapLevel();
  EXPECT_EQ(BlockParagraphs(Take(9000)), 563);  // 9000 bytes
  PopUIHeapLevel();
  PushUIHeapLevel();
  SetUIHeapObjectCounts(150, 20);
  EXPECT_EQ(BlockParagraphs(Take(1)), 375);  // the defaults: 6000 bytes
}

TEST_F(UIHeapTest, AllocationMovesForwardAndSingleFreesDoNothing) {
  const FarPtr a = Take(10);
  EXPECT_EQ(Take(20), FarPtr(a.seg, 10));
  EXPECT_EQ(Take(0x10000 + 30), FarPtr(a.seg, 30));  // only the low 16 bits count
  uint8_t status = 4;
  UIHeapFree(a, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Take(5), FarPtr(a.seg, 60));
}

TEST_F(UIHeapTest, LevelsTakeTheirOwnBlocksAndPopGivesThemBack) {
  const FarPtr outer = Take(100);
  const uint16_t largest = LargestFreeBlock();
  PushUIHeapLevel();
  const FarPtr inner = Take(100);
  EXPECT_NE(inner.seg, outer.seg);
  Take(8000);
  EXPECT_LT(LargestFreeBlock(), largest);
  PopUIHeapLevel();
  EXPECT_EQ(LargestFreeBlock(), largest);
  EXPECT_EQ(Take(4), FarPtr(outer.seg, 100));  // the outer level goes on where it was
}

TEST_F(UIHeapTest, PopAtLevelZeroDoesNothing) {
  PopUIHeapLevel();  // back to the start-up level
  PopUIHeapLevel();  // level 0
  const FarPtr zero = Take(16);
  PopUIHeapLevel();  // nothing: still level 0, its block kept
  EXPECT_EQ(Take(16), FarPtr(zero.seg, uint16_t(zero.off + 16)));
  PushUIHeapLevel();
  PushUIHeapLevel();
}

TEST_F(UIHeapTest, AnEighthLevelIsRefusedWithExitCode8) {
  // The start-up level 1 and this test's level 2: five more reach level 7.
  for (int level = 3; level <= 7; ++level) PushUIHeapLevel();
  Take(10);
  EXPECT_ENDS_THEN(PushUIHeapLevel(), 8,
                   EXPECT_EQ(TakeConsole(), "UIHeap ran out of space for current UI environment\r\n"));
  for (int level = 7; level >= 3; --level) PopUIHeapLevel();
}

TEST_F(UIHeapTest, ALevelWithThreeFullBlocksEndsWithExitCode8) {
  Take(8000);
  Take(800);
  Take(790);
  Take(10);  // block 3 exactly full
  EXPECT_ENDS_THEN(Take(1), 8,
                   EXPECT_EQ(TakeConsole(), "UIHeap ran out of space for current UI environment\r\n"));
}

TEST_F(UIHeapTest, NoDosMemoryEndsWithExitCode8) {
  Take(7000);
  const uint16_t hog = Allocate(LargestFreeBlock());
  Take(1000);  // still room in block 1
  EXPECT_ENDS_THEN(Take(1001), 8, EXPECT_EQ(TakeConsole(), "UIHeap system memory allocation failed\r\n"));
  Free(hog);
}

}  // namespace
}  // namespace hub::lib

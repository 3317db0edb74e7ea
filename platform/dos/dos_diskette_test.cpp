// Allocation figures (1Bh, 1Ch, 36h) of fixed and diskette drives, diskette
// capacity and short writes, inserting and ejecting diskettes.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/memory.h"
#include "platform/testing/dos_call_rig.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::testing {
namespace {

namespace fs = std::filesystem;

std::string Folder(const TestMachine& m, const std::string& name) {
  const fs::path p = fs::path(m.root()).parent_path() / name;
  fs::create_directories(p);
  return p;
}

Regs DriveCall(uint16_t ax, uint8_t dl) {
  Regs r;
  r.ax = ax;
  r.dx = dl;
  r.ds = 0x1234;
  r.bx = 0x5678;
  dos::Dos(r);
  return r;
}

TEST(DosDrives, FixedDrive) {
  TestMachine m;
  const Regs free = DriveCall(0x3600, 3);
  ASSERT_NE(free.ax, 0xFFFF);
  EXPECT_EQ(free.cx, 512);
  EXPECT_TRUE(free.ax >= 1 && free.ax <= 64 && (free.ax & (free.ax - 1)) == 0) << free.ax;
  EXPECT_LE(free.bx, free.dx);
  EXPECT_GT(free.dx, 0);
  const Regs info = DriveCall(0x1C00, 3);
  EXPECT_EQ(info.al(), free.ax);
  EXPECT_EQ(info.cx, 512);
  EXPECT_EQ(info.dx, free.dx);
  EXPECT_EQ(Peek8(FarPtr(info.ds, info.bx)), 0xF8);
  // 1Bh and DL = 0 are the current drive.
  const Regs current = DriveCall(0x1B00, 0);
  EXPECT_EQ(current.dx, info.dx);
  EXPECT_EQ(Peek8(FarPtr(current.ds, current.bx)), 0xF8);
  EXPECT_EQ(DriveCall(0x3600, 0).dx, free.dx);
  // A drive that does not exist.
  EXPECT_EQ(DriveCall(0x3600, 5).ax, 0xFFFF);
  const Regs none = DriveCall(0x1C00, 5);
  EXPECT_EQ(none.al(), 0xFF);
  EXPECT_EQ(Peek8(FarPtr(none.ds, none.bx)), 0);  // still a byte to read
  EXPECT_EQ(DriveCall(0x3600, 30).ax, 0xFFFF);
}

TEST(DosDrives, DisketteFormats) {
  const struct {
    uint16_t kb;
    uint8_t media;
    uint16_t sectorsPerCluster, clusters;
  } formats[] = {{360, 0xFD, 2, 354}, {720, 0xFC, 2, 713}, {1200, 0xF9, 1, 2371}, {1440, 0xF0, 1, 2847}};
  for (const auto& f : formats) {
    TestMachine m;
    std::string error;
    ASSERT_TRUE(dos::InsertDiskette('B', Folder(m, "b"), f.kb, false, &error)) << error;
    const Regs info = DriveCall(0x1C00, 2);
    EXPECT_EQ(info.al(), f.sectorsPerCluster) << f.kb;
    EXPECT_EQ(info.dx, f.clusters) << f.kb;
    EXPECT_EQ(Peek8(FarPtr(info.ds, info.bx)), f.media) << f.kb;
    const Regs free = DriveCall(0x3600, 2);
    EXPECT_EQ(free.ax, f.sectorsPerCluster);
    EXPECT_EQ(free.bx, f.clusters) << f.kb;  // an empty diskette
    EXPECT_EQ(free.dx, f.clusters);
  }
}

TEST(DosDrives, DisketteFreeSpaceCountsWholeClusters) {
  TestMachine m;
  std::string error;
  const std::string a = Folder(m, "a");
  ASSERT_TRUE(dos::InsertDiskette('A', a, 360, false, &error)) << error;  // 1024-byte clusters
  const struct {
    const char* file;
    size_t bytes;
    uint16_t free;
  } steps[] = {
      {"ONE", 1, 353}, {"TWO", 1024, 352}, {"THREE", 1025, 350}, {"EMPTY", 0, 350},
      {"SUB/INNER", 2048, 347},  // two clusters, and one for the subdirectory
  };
  for (const auto& s : steps) {
    fs::create_directories((fs::path(a) / s.file).parent_path());
    std::FILE* f = std::fopen((a + "/" + s.file).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(std::string(s.bytes, 'x').data(), 1, s.bytes, f);
    std::fclose(f);
    EXPECT_EQ(DriveCall(0x3600, 1).bx, s.free) << s.file;
  }
}

TEST(DosDrives, FullDisketteGivesShortWrites) {
  TestMachine m;
  std::string error;
  ASSERT_TRUE(dos::InsertDiskette('A', Folder(m, "a"), 360, false, &error)) << error;
  const int h = Create("A:\\BIG.DAT");
  ASSERT_GE(h, 0);
  const std::string block(16384, 'b');
  size_t total = 0;
  Regs r;
  for (int i = 0; i < 30; ++i) {
    r = Write(uint16_t(h), block);
    ASSERT_FALSE(r.carry());
    total += r.ax;
    if (r.ax < block.size()) break;
  }
  EXPECT_EQ(total, 354u * 1024u);  // every cluster of the diskette
  EXPECT_LT(r.ax, block.size());
  const Regs more = Write(uint16_t(h), "x");
  EXPECT_FALSE(more.carry());
  EXPECT_EQ(more.ax, 0);
  EXPECT_EQ(DriveCall(0x3600, 1).bx, 0);
  // Rewriting inside the file still works; a new directory finds no room.
  ASSERT_FALSE(HandleCall(0x4200, uint16_t(h), 0, 0).carry());
  EXPECT_EQ(Write(uint16_t(h), "head").ax, 4);
  EXPECT_TRUE(Close(uint16_t(h)));
  EXPECT_EQ(PathCall(0x3900, "A:\\DIR").ax, 5);
  // Deleting the file gives the room back.
  EXPECT_FALSE(PathCall(0x4100, "A:\\BIG.DAT").carry());
  EXPECT_EQ(DriveCall(0x3600, 1).bx, 354);
}

TEST(DosDrives, InsertEjectAndBadDiskettes) {
  TestMachine m;
  std::string error;
  const std::string a = Folder(m, "a");
  EXPECT_FALSE(dos::InsertDiskette('C', a, 1440, false, &error));
  EXPECT_NE(error.find("A: and B:"), std::string::npos) << error;
  EXPECT_FALSE(dos::InsertDiskette('A', a, 1000, false, &error));
  EXPECT_NE(error.find("1000"), std::string::npos) << error;
  EXPECT_FALSE(dos::InsertDiskette('A', a + "/none", 1440, false, &error));
  EXPECT_FALSE(error.empty());

  // With nothing inserted the drive exists, is removable and is not ready
  // (DOS's own critical-error handler fails the call).
  EXPECT_EQ(HandleCall(0x4408, 1).ax, 0);
  EXPECT_EQ(DriveCall(0x3600, 1).ax, 0xFFFF);
  EXPECT_EQ(Open("A:\\X.TXT"), -0x15);
  ASSERT_TRUE(dos::InsertDiskette('a', a, 1440, true, &error)) << error;
  EXPECT_EQ(DriveCall(0x3600, 1).dx, 2847);
  EXPECT_EQ(Create("A:\\X.TXT"), -0x13);  // the write-protect tab
  dos::EjectDiskette('A');
  EXPECT_EQ(DriveCall(0x3600, 1).ax, 0xFFFF);
  EXPECT_EQ(Peek8(FarPtr(DriveCall(0x1C00, 1).ds, DriveCall(0x1C00, 1).bx)), 0);
  dos::InitDisketteDrives();
  EXPECT_TRUE(dos::IsDisketteDrive(0));
  EXPECT_TRUE(dos::IsDisketteDrive(1));
  EXPECT_FALSE(dos::IsDisketteDrive(2));
}

}  // namespace
}  // namespace hub::pc::testing

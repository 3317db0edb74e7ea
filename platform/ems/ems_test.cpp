#include "platform/ems/ems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::ems {
namespace {

using hub::pc::testing::Exec;
using hub::pc::testing::TestMachine;

constexpr uint16_t kPoolPages = 128;  // the default 2048 KB

class EmsTest : public ::testing::Test {
 protected:
  void Boot(MachineConfig config = {}) {
    machine_.reset();  // one machine per process: the old one goes first
    machine_ = std::make_unique<TestMachine>(std::vector<std::string>{}, config);
    InitEms();
  }
  void SetUp() override { Boot(); }

  static Regs Call(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.dx = dx;
    Int(0x67, r);
    return r;
  }
  static uint16_t Allocate(uint16_t pages) {
    Regs r = Call(0x4300, pages);
    EXPECT_EQ(r.ah(), kOk) << "allocating " << pages;
    return r.dx;
  }
  static uint8_t MapPage(uint16_t handle, uint16_t logical, uint8_t physical) {
    return Call(uint16_t(0x4400 | physical), logical, handle).ah();
  }
  static uint8_t* Frame(unsigned physical) {
    return RealAt(FarPtr(uint16_t(kFrameSegment + physical * kPhysicalPageParagraphs), 0), kEmsPageSize);
  }
  static std::string Name8(const std::string& s) {
    std::string n = s;
    n.resize(8, '\0');
    return n;
  }
  // 5301h, 5401h: a name through the transfer area.
  static uint8_t SetName(uint16_t handle, const std::string& name) {
    Scratch buf(8);
    std::memcpy(buf.host(), Name8(name).data(), 8);
    Regs r;
    r.ax = 0x5301;
    r.dx = handle;
    r.ds = buf.ptr().seg;
    r.si = buf.ptr().off;
    Int(0x67, r);
    return r.ah();
  }
  static Regs Search(const std::string& name) {
    Scratch buf(8);
    std::memcpy(buf.host(), Name8(name).data(), 8);
    Regs r;
    r.ax = 0x5401;
    r.dx = 0xBEEF;
    r.ds = buf.ptr().seg;
    r.si = buf.ptr().off;
    Int(0x67, r);
    return r;
  }
  uint16_t RunPctest(const std::string& tail) {
    uint16_t word = 0xDEAD;
    EXPECT_EQ(Exec("C:\\PCTEST.EXE", tail, &word), 0) << tail;
    return word;
  }

  std::unique_ptr<TestMachine> machine_;
};

TEST_F(EmsTest, InformationFunctions) {
  Allocate(5);
  struct Case {
    uint16_t ax;
    uint16_t bx, dx;  // expected
    uint8_t al;
  } cases[] = {
      {0x4000, 0, 0, 0},
      {0x4100, kFrameSegment, 0, 0},
      {0x4200, kPoolPages - 5, kPoolPages, 0},
      {0x4600, 0, 0, 0x40},
      {0x4B00, 2, 0, 0},
      {0x5402, kMaxHandles, 0, 0},
  };
  for (const Case& c : cases) {
    Regs r = Call(c.ax);
    EXPECT_EQ(r.ah(), kOk) << std::hex << c.ax;
    if (c.bx) {
      EXPECT_EQ(r.bx, c.bx) << std::hex << c.ax;
    }
    if (c.dx) {
      EXPECT_EQ(r.dx, c.dx) << std::hex << c.ax;
    }
    if (c.al) {
      EXPECT_EQ(r.al(), c.al) << std::hex << c.ax;
    }
  }
  EXPECT_TRUE(EmsPresent());
}

TEST_F(EmsTest, UndefinedFunctionsAndSubfunctions) {
  struct Case {
    uint16_t ax;
    uint8_t status;
  } cases[] = {
      {0x3F00, kUndefinedFunction}, {0x4700, kUndefinedFunction}, {0x6000, kUndefinedFunction},
      {0xFF00, kUndefinedFunction}, {0x4F03, kUndefinedSubfunction}, {0x5302, kUndefinedSubfunction},
      {0x5403, kUndefinedSubfunction},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.ax).ah(), c.status) << std::hex << c.ax;
}

TEST_F(EmsTest, Version32HasNoVersion4Functions) {
  MachineConfig config;
  config.emsVersion = 0x32;
  Boot(config);
  EXPECT_EQ(Call(0x4600).al(), 0x32);
  const uint16_t h = Allocate(2);
  for (uint16_t ax : {0x4F02, 0x5300, 0x5401, 0x5400, 0x5402}) {
    EXPECT_EQ(Call(ax, 4, h).ah(), kUndefinedFunction) << std::hex << ax;
  }
  EXPECT_EQ(MapPage(h, 0xFFFF, 0), kLogicalPageRange);
  EXPECT_EQ(MapPage(h, 1, 0), kOk);
}

TEST_F(EmsTest, AllocateChecksZeroTotalAndFreePages) {
  struct Case {
    uint16_t pages;
    uint8_t status;
  } cases[] = {
      {0, kZeroPages},
      {kPoolPages + 1, kMoreThanTotal},
      {0xFFFF, kMoreThanTotal},
      {100, kOk},
      {29, kMoreThanFree},
      {28, kOk},
      {1, kMoreThanFree},
  };
  for (const Case& c : cases) {
    Regs before = Call(0x4200);
    Regs r = Call(0x4300, c.pages);
    EXPECT_EQ(r.ah(), c.status) << c.pages;
    Regs after = Call(0x4200);
    if (c.status == kOk) {
      EXPECT_EQ(Call(0x4C00, 0, r.dx).bx, c.pages);
      EXPECT_EQ(after.bx, before.bx - c.pages);
    } else {
      EXPECT_EQ(after.bx, before.bx) << "a failed allocation took pages";
    }
  }
  EXPECT_EQ(Call(0x4B00).bx, 3);
}

TEST_F(EmsTest, HandlesRunOutAfter254AndAreReused) {
  MachineConfig config;
  config.emsKB = 32768;
  Boot(config);
  for (uint16_t i = 1; i < kMaxHandles; ++i) ASSERT_EQ(Allocate(1), i);
  EXPECT_EQ(Call(0x4300, 1).ah(), kNoMoreHandles);
  EXPECT_EQ(Call(0x4B00).bx, kMaxHandles);
  ASSERT_EQ(Call(0x4500, 0, 77).ah(), kOk);
  EXPECT_EQ(Allocate(3), 77);
}

TEST_F(EmsTest, PagesOfOneAndOfAllHandles) {
  const uint16_t a = Allocate(3), b = Allocate(5);
  EXPECT_EQ(Call(0x4C00, 0, 0).bx, 0);
  EXPECT_EQ(Call(0x4C00, 0, b).bx, 5);
  for (uint16_t bad : {uint16_t(7), uint16_t(255), uint16_t(0xFFFF)}) {
    EXPECT_EQ(Call(0x4C00, 0, bad).ah(), kInvalidHandle) << bad;
  }
  Scratch buf(64);
  std::memset(buf.host(), 0xEE, 64);
  Regs r;
  r.ax = 0x4D00;
  r.es = buf.ptr().seg;
  r.di = buf.ptr().off;
  Int(0x67, r);
  ASSERT_EQ(r.ah(), kOk);
  EXPECT_EQ(r.bx, 3);
  const uint16_t expected[] = {0, 0, a, 3, b, 5, 0xEEEE};
  for (unsigned i = 0; i < 7; ++i) EXPECT_EQ(Peek16(buf.ptr() + int(2 * i)), expected[i]) << i;
}

TEST_F(EmsTest, MapErrors) {
  const uint16_t h = Allocate(2);
  struct Case {
    uint16_t handle, logical;
    uint8_t physical, status;
  } cases[] = {
      {7, 0, 0, kInvalidHandle},      {0x1234, 0, 0, kInvalidHandle}, {h, 0, 4, kPhysicalPageRange},
      {h, 0, 0xFF, kPhysicalPageRange}, {h, 2, 0, kLogicalPageRange},  {h, 0x8000, 3, kLogicalPageRange},
      {0, 0, 0, kLogicalPageRange},   {h, 1, 3, kOk},                 {h, 0xFFFF, 3, kOk},
      {0, 0xFFFF, 0, kOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapPage(c.handle, c.logical, c.physical), c.status)
        << c.handle << " " << c.logical << " " << int(c.physical);
  }
}

TEST_F(EmsTest, FrameShowsTheMappedPageAndWritesReachIt) {
  const uint16_t h = Allocate(3);
  for (uint16_t l = 0; l < 3; ++l) {
    ASSERT_EQ(MapPage(h, l, 0), kOk);
    std::memset(Frame(0), 0x10 + l, kEmsPageSize);
  }
  // Each page kept its own bytes, whichever physical page shows it.
  for (uint8_t p : {uint8_t(3), uint8_t(1), uint8_t(0)}) {
    for (uint16_t l = 0; l < 3; ++l) {
      ASSERT_EQ(MapPage(h, l, p), kOk);
      EXPECT_EQ(Frame(p)[0], 0x10 + l) << "page " << l << " at " << int(p);
      EXPECT_EQ(Frame(p)[kEmsPageSize - 1], 0x10 + l) << "page " << l << " at " << int(p);
    }
  }
  // Unmapping writes back; the same page at a second physical page sees the
  // bytes written through the first.
  ASSERT_EQ(MapPage(h, 1, 2), kOk);
  Frame(2)[100] = 0xAB;
  ASSERT_EQ(MapPage(h, 0xFFFF, 2), kOk);
  ASSERT_EQ(MapPage(h, 1, 1), kOk);
  EXPECT_EQ(Frame(1)[100], 0xAB);
  Frame(1)[101] = 0xCD;
  ASSERT_EQ(MapPage(h, 1, 3), kOk);
  EXPECT_EQ(Frame(3)[101], 0xCD);
}

TEST_F(EmsTest, DeallocateFreesPagesHandleAndName) {
  const uint16_t h = Allocate(10);
  ASSERT_EQ(SetName(h, "HUBMain "), kOk);
  EXPECT_EQ(Call(0x4500, 0, 9).ah(), kInvalidHandle);
  EXPECT_EQ(Call(0x4500, 0, 0x100).ah(), kInvalidHandle);
  ASSERT_EQ(Call(0x4500, 0, h).ah(), kOk);
  EXPECT_EQ(Call(0x4200).bx, kPoolPages);
  EXPECT_EQ(Call(0x4B00).bx, 1);
  EXPECT_EQ(Call(0x4C00, 0, h).ah(), kInvalidHandle);
  EXPECT_EQ(Call(0x4500, 0, h).ah(), kInvalidHandle);
  EXPECT_EQ(Search("HUBMain ").ah(), kNameNotFound);
  const uint16_t again = Allocate(1);
  EXPECT_EQ(again, h);
  EXPECT_EQ(SetName(again, "HUBMain "), kOk);
  // The operating system's handle keeps existing.
  EXPECT_EQ(Call(0x4500, 0, 0).ah(), kOk);
  EXPECT_EQ(Call(0x4B00).bx, 2);
  EXPECT_EQ(Call(0x4C00, 0, 0).ah(), kOk);
}

TEST_F(EmsTest, DeallocatedMappingDoesNotReappearUnderTheReusedHandle) {
  const uint16_t first = Allocate(1);
  ASSERT_EQ(MapPage(first, 0, 0), kOk);
  std::memset(Frame(0), 0x11, kEmsPageSize);
  ASSERT_EQ(Call(0x4500, 0, first).ah(), kOk);
  const uint16_t second = Allocate(1);
  ASSERT_EQ(second, first);  // same number, same pool page
  ASSERT_EQ(MapPage(second, 0, 1), kOk);
  std::memset(Frame(1), 0x22, kEmsPageSize);
  ASSERT_EQ(MapPage(second, 0xFFFF, 1), kOk);
  ASSERT_EQ(MapPage(second, 0, 0), kOk);
  EXPECT_EQ(Frame(0)[0], 0x22);
  EXPECT_EQ(Frame(0)[kEmsPageSize - 1], 0x22);
}

TEST_F(EmsTest, HandleNames) {
  const uint16_t a = Allocate(1), b = Allocate(1);
  struct Case {
    uint16_t handle;
    const char* name;
    uint8_t status;
  } sets[] = {
      {a, "HUBDRELM", kOk},
      {b, "HUBDRELM", kDuplicateName},
      {a, "HUBDRELM", kOk},  // renaming to its own name
      {b, "HUBMain ", kOk},
      {0, "", kOk},
      {b, "", kOk},  // unnamed handles do not clash
      {b, "DrelmX", kOk},
      {9, "OTHER", kInvalidHandle},
      {0x4000, "OTHER", kInvalidHandle},
  };
  for (const Case& c : sets) EXPECT_EQ(SetName(c.handle, c.name), c.status) << c.handle << " " << c.name;

  struct Find {
    const char* name;
    uint8_t status;
    uint16_t handle;
  } finds[] = {
      {"HUBDRELM", kOk, a},   {"DrelmX", kOk, b},           {"HUBMain ", kNameNotFound, 0},
      {"hubdrelm", kNameNotFound, 0}, {"", kDuplicateName, 0},
  };
  for (const Find& f : finds) {
    Regs r = Search(f.name);
    EXPECT_EQ(r.ah(), f.status) << f.name;
    if (f.status == kOk) {
      EXPECT_EQ(r.dx, f.handle) << f.name;
    }
  }

  Scratch buf(8);
  Regs r;
  r.ax = 0x5300;
  r.dx = a;
  r.es = buf.ptr().seg;
  r.di = buf.ptr().off;
  Int(0x67, r);
  ASSERT_EQ(r.ah(), kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.host()), 8), "HUBDRELM");
  r.ax = 0x5300;
  r.dx = 200;
  Int(0x67, r);
  EXPECT_EQ(r.ah(), kInvalidHandle);
}

TEST_F(EmsTest, HandleDirectoryListsOpenHandlesWithNames) {
  const uint16_t a = Allocate(1), b = Allocate(2), c = Allocate(3);
  ASSERT_EQ(SetName(a, "DrelmA"), kOk);
  ASSERT_EQ(SetName(c, "HUBMain "), kOk);
  ASSERT_EQ(Call(0x4500, 0, b).ah(), kOk);
  Scratch buf(2550);
  std::memset(buf.host(), 0xEE, buf.size());
  Regs r;
  r.ax = 0x5400;
  r.es = buf.ptr().seg;
  r.di = buf.ptr().off;
  Int(0x67, r);
  ASSERT_EQ(r.ah(), kOk);
  ASSERT_EQ(r.al(), 3);
  const uint8_t* d = buf.host();
  const std::pair<uint16_t, std::string> expected[] = {{0, Name8("")}, {a, Name8("DrelmA")}, {c, "HUBMain "}};
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(d[10 * i] | d[10 * i + 1] << 8, expected[i].first) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + 10 * i + 2), 8), expected[i].second) << i;
  }
  EXPECT_EQ(d[30], 0xEE);
}

TEST_F(EmsTest, ChildFindsANamedHandleAndItsMapAndWritesStay) {
  machine_->InstallTestProgram();
  const uint16_t h = Allocate(2);
  ASSERT_EQ(SetName(h, "SHARED"), kOk);
  ASSERT_EQ(MapPage(h, 0, 0), kOk);
  std::memset(Frame(0), 0x5C, kEmsPageSize);
  // The child maps page 1 over page 0 and writes into it.
  EXPECT_EQ(RunPctest("EMSPOKE SHARED 1 0 123 A7"), 0x0000);
  EXPECT_EQ(RunPctest("EMSPOKE NOSUCH 1 0 123 A7"), kNameNotFound);
  EXPECT_EQ(RunPctest("EMSPOKE SHARED 2 0 123 A7"), kLogicalPageRange);
  // Its map outlived it, and so did what it wrote and what it replaced.
  EXPECT_EQ(Frame(0)[0x123], 0xA7);
  ASSERT_EQ(MapPage(h, 0, 3), kOk);
  EXPECT_EQ(Frame(3)[0x123], 0x5C);
  ASSERT_EQ(MapPage(h, 1, 3), kOk);
  EXPECT_EQ(Frame(3)[0x123], 0xA7);
}

TEST_F(EmsTest, ChildSeesTheParentsMap) {
  machine_->InstallTestProgram();
  const uint16_t h = Allocate(2);
  ASSERT_EQ(MapPage(h, 1, 0), kOk);
  Frame(0)[0x3FFF] = 0x99;
  ASSERT_EQ(MapPage(h, 0, 0), kOk);
  Frame(0)[0x3FFF] = 0x42;
  ASSERT_EQ(MapPage(h, 1, 2), kOk);
  EXPECT_EQ(RunPctest("EMSPEEK 2 3FFF"), 0x99);
  EXPECT_EQ(RunPctest("EMSPEEK 0 3FFF"), 0x42);
}

class EmsPartialMap : public EmsTest {
 protected:
  // A partial page map list: count word, then segment words.
  static FarPtr PutList(Scratch& s, std::initializer_list<uint16_t> segments) {
    Poke16(s.ptr(), uint16_t(segments.size()));
    int at = 2;
    for (uint16_t seg : segments) {
      Poke16(s.ptr() + at, seg);
      at += 2;
    }
    return s.ptr();
  }
  static uint8_t Save(FarPtr list, FarPtr record) {
    Regs r;
    r.ax = 0x4F00;
    r.ds = list.seg;
    r.si = list.off;
    r.es = record.seg;
    r.di = record.off;
    Int(0x67, r);
    return r.ah();
  }
  static uint8_t Restore(FarPtr record) {
    Regs r;
    r.ax = 0x4F01;
    r.ds = record.seg;
    r.si = record.off;
    Int(0x67, r);
    return r.ah();
  }
};

TEST_F(EmsPartialMap, SaveRecordSizes) {
  for (uint16_t pages = 0; pages <= 4; ++pages) {
    Regs r = Call(0x4F02, pages);
    ASSERT_EQ(r.ah(), kOk) << pages;
    EXPECT_LE(r.al(), 40) << pages;  // the launcher keeps 40-byte save areas
    EXPECT_GE(r.al(), 2 + 2 * pages) << pages;
  }
  EXPECT_EQ(Call(0x4F02, 5).ah(), kPhysicalPageRange);
  EXPECT_EQ(Call(0x4F02, 0xFFFF).ah(), kPhysicalPageRange);
}

TEST_F(EmsPartialMap, RestoreBringsBackMappingAndData) {
  const uint16_t mine = Allocate(4), other = Allocate(4);
  for (uint8_t p = 0; p < 4; ++p) {
    ASSERT_EQ(MapPage(mine, uint16_t(3 - p), p), kOk);
    std::memset(Frame(p), 0xA0 + p, kEmsPageSize);
  }
  Scratch list(16), record(40);
  FarPtr l = PutList(list, {0xE000, 0xE400, 0xE800, 0xEC00});
  uint8_t size = Call(0x4F02, 4).al();
  std::memset(record.host(), 0xEE, 40);
  ASSERT_EQ(Save(l, record.ptr()), kOk);
  for (unsigned i = size; i < 40; ++i) ASSERT_EQ(record.host()[i], 0xEE) << "save wrote past its size at " << i;

  for (uint8_t p = 0; p < 4; ++p) {
    ASSERT_EQ(MapPage(other, p, p), kOk);
    std::memset(Frame(p), 0xB0 + p, kEmsPageSize);
  }
  ASSERT_EQ(MapPage(other, 0xFFFF, 3), kOk);
  ASSERT_EQ(Restore(record.ptr()), kOk);
  for (uint8_t p = 0; p < 4; ++p) EXPECT_EQ(Frame(p)[0x2000], 0xA0 + p) << int(p);
  // What was written under the other handle reached its pages.
  for (uint8_t p = 0; p < 4; ++p) {
    ASSERT_EQ(MapPage(other, p, 0), kOk);
    EXPECT_EQ(Frame(0)[0x2000], 0xB0 + p) << int(p);
  }
}

TEST_F(EmsPartialMap, SaveOfSomeSegmentsRestoresOnlyThose) {
  const uint16_t h = Allocate(4);
  for (uint8_t p = 0; p < 4; ++p) ASSERT_EQ(MapPage(h, p, p), kOk);
  Scratch list(16), record(40);
  ASSERT_EQ(Save(PutList(list, {0xE800}), record.ptr()), kOk);
  Frame(2)[0] = 0x77;  // written after the save: reaches page 2 at the remap
  ASSERT_EQ(MapPage(h, 0, 2), kOk);
  ASSERT_EQ(MapPage(h, 3, 0), kOk);
  ASSERT_EQ(Restore(record.ptr()), kOk);
  EXPECT_EQ(Frame(2)[0], 0x77);
  ASSERT_EQ(MapPage(h, 3, 1), kOk);
  Frame(1)[1] = 0x12;
  ASSERT_EQ(MapPage(h, 0, 1), kOk);
  ASSERT_EQ(MapPage(h, 3, 1), kOk);
  EXPECT_EQ(Frame(1)[1], 0x12) << "physical page 0 still shows page 3 and holds no older copy";
}

TEST_F(EmsPartialMap, Errors) {
  const uint16_t h = Allocate(4);
  ASSERT_EQ(MapPage(h, 1, 0), kOk);
  Scratch list(16), record(40);
  struct Case {
    std::initializer_list<uint16_t> segments;
    uint8_t status;
  } saves[] = {
      {{0xD000}, kPhysicalPageRange},
      {{0xE000, 0xE200}, kPhysicalPageRange},
      {{0xF000}, kPhysicalPageRange},
      {{0xE000, 0xE400, 0xE800, 0xEC00, 0xE000}, kMapCorrupted},
  };
  for (const Case& c : saves) EXPECT_EQ(Save(PutList(list, c.segments), record.ptr()), c.status);

  ASSERT_EQ(Save(PutList(list, {0xE000, 0xE400}), record.ptr()), kOk);
  std::vector<uint8_t> good(record.host(), record.host() + 40);
  ASSERT_EQ(MapPage(h, 2, 0), kOk);
  Frame(0)[0] = 0x2F;
  for (unsigned byte = 0; byte < Call(0x4F02, 2).al(); ++byte) {
    std::memcpy(record.host(), good.data(), 40);
    record.host()[byte] ^= 0x01;
    EXPECT_EQ(Restore(record.ptr()), kMapCorrupted) << "flipped byte " << byte;
  }
  // A rejected record changed nothing.
  Frame(0)[1] = 0x30;
  ASSERT_EQ(MapPage(h, 2, 3), kOk);
  EXPECT_EQ(Frame(3)[0], 0x2F);
  EXPECT_EQ(Frame(3)[1], 0x30);
}

TEST_F(EmsPartialMap, RestoreAfterTheHandleWasFreedSucceeds) {
  const uint16_t h = Allocate(2);
  ASSERT_EQ(MapPage(h, 0, 0), kOk);
  ASSERT_EQ(MapPage(h, 1, 1), kOk);
  Scratch list(16), record(40);
  ASSERT_EQ(Save(PutList(list, {0xE000, 0xE400, 0xE800, 0xEC00}), record.ptr()), kOk);
  ASSERT_EQ(Call(0x4500, 0, h).ah(), kOk);
  EXPECT_EQ(Restore(record.ptr()), kOk);
  // The freed page is not shown under the next handle with that number.
  const uint16_t next = Allocate(1);
  ASSERT_EQ(next, h);
  ASSERT_EQ(MapPage(next, 0, 2), kOk);
  Frame(2)[0] = 0x61;
  ASSERT_EQ(MapPage(next, 0xFFFF, 2), kOk);
  ASSERT_EQ(MapPage(next, 0, 0), kOk);
  EXPECT_EQ(Frame(0)[0], 0x61);
}

TEST_F(EmsPartialMap, BracketAroundAChildProgram) {
  machine_->InstallTestProgram();
  const uint16_t area = Allocate(2), child = Allocate(1);
  ASSERT_EQ(SetName(child, "CHILD"), kOk);
  ASSERT_EQ(MapPage(area, 0, 0), kOk);
  ASSERT_EQ(MapPage(area, 1, 1), kOk);
  Frame(0)[0] = 0x01;
  Frame(1)[0] = 0x02;
  Scratch list(16), record(40);
  ASSERT_EQ(Save(PutList(list, {0xE000, 0xE400, 0xE800, 0xEC00}), record.ptr()), kOk);
  ASSERT_EQ(RunPctest("EMSPOKE CHILD 0 1 0 C4"), 0);
  EXPECT_EQ(Frame(1)[0], 0xC4);
  ASSERT_EQ(Restore(record.ptr()), kOk);
  EXPECT_EQ(Frame(0)[0], 0x01);
  EXPECT_EQ(Frame(1)[0], 0x02);
  ASSERT_EQ(MapPage(child, 0, 3), kOk);
  EXPECT_EQ(Frame(3)[0], 0xC4);
}

TEST_F(EmsTest, FailNextOnceFailsOneCallOfThatFunction) {
  FailNextOnce(0x43, kMoreThanFree);
  EXPECT_EQ(Call(0x4200).bx, kPoolPages) << "another function is not affected";
  Regs r = Call(0x4300, 2, 0x1234);
  EXPECT_EQ(r.ah(), kMoreThanFree);
  EXPECT_EQ(r.dx, 0x1234);
  EXPECT_EQ(Call(0x4200).bx, kPoolPages);
  EXPECT_EQ(Call(0x4B00).bx, 1);
  EXPECT_EQ(Call(0x4300, 2).ah(), kOk);

  FailNextOnce(0x40, 0x81);
  FailNextOnce(0x46, kInternalError);  // the latest setting counts
  EXPECT_EQ(Call(0x4000).ah(), kOk);
  EXPECT_EQ(Call(0x4600).ah(), kInternalError);
  EXPECT_EQ(Call(0x4600).ah(), kOk);

  FailNextOnce(0x46, kInternalError);
  FailNextOnce(0x46, 0);
  EXPECT_EQ(Call(0x4600).ah(), kOk);
}

TEST_F(EmsTest, FailNextOnceReachesTheNextProgram) {
  machine_->InstallTestProgram();
  ASSERT_EQ(SetName(Allocate(1), "SHARED"), kOk);
  FailNextOnce(0x44, kPhysicalPageRange);
  EXPECT_EQ(RunPctest("EMSPOKE SHARED 0 0 0 1"), kPhysicalPageRange);
  EXPECT_EQ(RunPctest("EMSPOKE SHARED 0 0 0 1"), 0);
}

TEST_F(EmsTest, InitClearsHandlesNamesAndMap) {
  const uint16_t h = Allocate(7);
  ASSERT_EQ(SetName(h, "HUBDRELM"), kOk);
  ASSERT_EQ(MapPage(h, 0, 0), kOk);
  FailNextOnce(0x40, kInternalError);
  InitEms();
  EXPECT_EQ(Call(0x4000).ah(), kOk);
  EXPECT_EQ(Call(0x4200).bx, kPoolPages);
  EXPECT_EQ(Call(0x4B00).bx, 1);
  EXPECT_EQ(Call(0x4C00, 0, h).ah(), kInvalidHandle);
  EXPECT_EQ(Search("HUBDRELM").ah(), kNameNotFound);
}

TEST(EmsOff, NoDriverWithoutAPool) {
  MachineConfig config;
  config.emsKB = 0;
  TestMachine m({}, config);
  InitEms();
  EXPECT_FALSE(EmsPresent());
  EXPECT_TRUE(GetVector(0x67).null());
}

TEST(EmsDevice, OpensByNameOnlyWithEms) {
  for (uint32_t kb : {2048u, 0u}) {
    MachineConfig config;
    config.emsKB = kb;
    TestMachine m({}, config);
    InitEms();
    Scratch s(32);
    Regs r;
    r.ax = 0x3D00;
    r.ds = Scratch::PutString(s, "EMMXXXX0").seg;
    r.dx = s.ptr().off;
    r = hub::pc::testing::Int21(r);
    EXPECT_EQ(r.carry(), kb == 0) << kb;
    if (!r.carry()) {
      Regs close;
      close.ax = 0x3E00;
      close.bx = r.ax;
      EXPECT_FALSE(hub::pc::testing::Int21(close).carry());
    }
  }
}

}  // namespace
}  // namespace hub::pc::ems

// Critical errors through INT 24h: the registers the handler gets, its four
// answers for a write-protected diskette and an empty drive, the extended
// error after fail, injected faults with retry, and nesting.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/testing/dos_call_rig.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::testing {
namespace {

namespace fs = std::filesystem;

enum Answer : uint8_t { kIgnore = 0, kRetry = 1, kTerminate = 2, kFail = 3 };

struct Diskettes {
  TestMachine m;
  std::string a = Folder("a");
  std::string Folder(const std::string& name) const {
    const fs::path p = fs::path(m.root()).parent_path() / name;
    fs::create_directories(p);
    return p;
  }
  void Insert(bool writeProtect) const {
    std::string error;
    ASSERT_TRUE(dos::InsertDiskette('A', a, 1440, writeProtect, &error)) << error;
  }
  bool OnDisk(const std::string& name) const { return fs::exists(a + "/" + name); }
};

// The hook of the retry cases: the user puts a writable diskette in.
Diskettes* gDisk = nullptr;
void InsertWritable(int) { gDisk->Insert(false); }

void ExpectDiskError(const CriticalCall& c, uint8_t ah, uint8_t code) {
  EXPECT_EQ(c.regs.ah(), ah);
  EXPECT_EQ(c.regs.al(), 0);  // drive A:
  EXPECT_EQ(c.regs.di & 0xFF, code);
  EXPECT_EQ(c.extended, 0x13 + code);
  const FarPtr header(c.regs.bp, c.regs.si);
  EXPECT_EQ(Peek16(header + 4) & 0x8000, 0);  // a block device
}

TEST(DosCritical, WriteProtectedDiskette) {
  const struct {
    Answer answer;
    bool carry;
    uint16_t ax;  // the error, when carry
    bool created;
  } cases[] = {
      {kIgnore, false, 0, false},
      {kRetry, false, 0, true},
      {kFail, true, 0x13, false},
  };
  for (const auto& c : cases) {
    Diskettes d;
    gDisk = &d;
    d.Insert(true);
    CriticalScript& script = InstallCriticalHandler({c.answer});
    if (c.answer == kRetry) script.hook = InsertWritable;
    const Regs r = PathCall(0x3C00, "A:\\NEW.TXT");
    EXPECT_EQ(r.carry(), c.carry) << int(c.answer);
    ASSERT_EQ(script.calls.size(), 1u) << int(c.answer);
    ExpectDiskError(script.calls[0], 0x3D, 0x00);  // directory area, write
    EXPECT_EQ(d.OnDisk("NEW.TXT"), c.created) << int(c.answer);
    if (c.carry) {
      EXPECT_EQ(r.ax, c.ax);
      const ExtError e = ExtendedError();
      EXPECT_EQ(e.code, 0x13);
      EXPECT_EQ(e.errorClass, 0x0B);
      EXPECT_EQ(e.action, 0x07);
      EXPECT_EQ(e.locus, 0x02);
      continue;
    }
    // Ignore: the handle writes as if the data reached the disk.
    const Regs w = Write(r.ax, "abc");
    EXPECT_FALSE(w.carry());
    EXPECT_EQ(w.ax, 3);
    EXPECT_TRUE(Close(r.ax));
    if (c.created) {
      EXPECT_EQ(fs::file_size(d.a + "/NEW.TXT"), 3u);
    }
  }
}

TEST(DosCritical, WriteProtectCoversEveryChange) {
  Diskettes d;
  fs::create_directories(d.a + "/DIR");
  std::FILE* f = std::fopen((d.a + "/OLD.TXT").c_str(), "w");
  std::fclose(f);
  d.Insert(true);
  InstallCriticalHandler({kFail});
  EXPECT_EQ(PathCall(0x3C00, "A:\\X").ax, 0x13);
  EXPECT_EQ(PathCall(0x4100, "A:\\OLD.TXT").ax, 0x13);
  EXPECT_EQ(RenameCall("A:\\OLD.TXT", "A:\\NEW.TXT").ax, 0x13);
  EXPECT_EQ(PathCall(0x3900, "A:\\NEWDIR").ax, 0x13);
  EXPECT_EQ(PathCall(0x3A00, "A:\\DIR").ax, 0x13);
  EXPECT_EQ(PathCall(0x4301, "A:\\OLD.TXT", 0x01).ax, 0x13);
  // Reading needs no write: opening for writing succeeds, the write fails.
  const int h = Open("A:\\OLD.TXT", 2);
  ASSERT_GE(h, 0);
  EXPECT_EQ(Write(uint16_t(h), "x").ax, 0x13);
  std::string data;
  EXPECT_FALSE(Read(uint16_t(h), 1, &data).carry());
  EXPECT_TRUE(d.OnDisk("OLD.TXT"));
  EXPECT_TRUE(d.OnDisk("DIR"));
  // A name that is not there is "file not found" before anything is written.
  EXPECT_EQ(PathCall(0x4100, "A:\\NONE.TXT").ax, 2);
}

TEST(DosCritical, EmptyDrive) {
  const struct {
    Answer answer;
    bool carry;
    bool created;
  } cases[] = {{kIgnore, false, false}, {kRetry, false, true}, {kFail, true, false}};
  for (const auto& c : cases) {
    Diskettes d;
    gDisk = &d;
    CriticalScript& script = InstallCriticalHandler({c.answer});
    if (c.answer == kRetry) script.hook = InsertWritable;
    const Regs r = PathCall(0x3C00, "A:\\NEW.TXT");
    EXPECT_EQ(r.carry(), c.carry) << int(c.answer);
    ASSERT_EQ(script.calls.size(), 1u);
    ExpectDiskError(script.calls[0], 0x3C, 0x02);  // directory area, read
    EXPECT_EQ(d.OnDisk("NEW.TXT"), c.created);
    if (c.carry) {
      EXPECT_EQ(r.ax, 0x15);
      const ExtError e = ExtendedError();
      EXPECT_EQ(e.code, 0x15);
      EXPECT_EQ(e.errorClass, 0x02);
      EXPECT_EQ(e.action, 0x07);
      EXPECT_EQ(e.locus, 0x02);
      continue;
    }
    // The write meets the drive again.
    const Regs w = Write(r.ax, "0123456789");
    EXPECT_FALSE(w.carry());
    EXPECT_EQ(w.ax, 10);
    EXPECT_EQ(script.calls.size(), c.answer == kIgnore ? 2u : 1u);
    if (script.calls.size() == 2) ExpectDiskError(script.calls[1], 0x3F, 0x02);  // data area, write
    Close(r.ax);
  }
}

TEST(DosCritical, EmptyDriveIgnoredReadsFindNothing) {
  Diskettes d;
  InstallCriticalHandler({kIgnore});
  EXPECT_EQ(Open("A:\\X.TXT"), -2);
  EXPECT_EQ(PathCall(0x4E00, "A:\\*.*", 0).ax, 0x12);
  EXPECT_EQ(PathCall(0x3B00, "A:\\DIR").ax, 3);
  Regs free;
  free.ax = 0x3600;
  free.dx = 1;
  dos::Dos(free);
  EXPECT_EQ(free.ax, 0xFFFF);
}

TEST(DosCritical, InjectedFaultsAndRetry) {
  TestMachine m;
  m.WriteFile("F.TXT", "data");
  const int h = Open("F.TXT");
  ASSERT_GE(h, 0);
  dos::DosState& s = dos::State();
  s.injectDrive = 3;  // C:
  s.injectCode = 0x0C;
  s.injectCount = 3;
  CriticalScript& script = InstallCriticalHandler({kRetry});
  std::string data;
  const Regs r = Read(uint16_t(h), 10, &data);
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(data, "data");
  ASSERT_EQ(script.calls.size(), 3u);
  for (const CriticalCall& c : script.calls) {
    EXPECT_EQ(c.regs.ah(), 0x3E);  // data area, read
    EXPECT_EQ(c.regs.al(), 2);
    EXPECT_EQ(c.regs.di & 0xFF, 0x0C);
  }
  // Fail on the last of two faults: general failure, 13h + 0Ch.
  s.injectCount = 2;
  CriticalScript& failing = InstallCriticalHandler({kRetry, kFail});
  EXPECT_FALSE(HandleCall(0x4200, uint16_t(h), 0, 0).carry());  // no disk access
  EXPECT_EQ(Read(uint16_t(h), 10, &data).ax, 0x1F);
  EXPECT_EQ(failing.calls.size(), 2u);
  EXPECT_EQ(ExtendedError().code, 0x1F);
  EXPECT_EQ(s.injectCount, 0);
  EXPECT_EQ(Read(uint16_t(h), 10, &data).ax, 4);
}

// Inside the handler, a DOS call that meets another critical error.
Regs gNested;
void NestedCreate(int) { gNested = PathCall(0x3C00, "B:\\INNER.TXT"); }

TEST(DosCritical, NestedErrorIsFailedWithoutACall) {
  Diskettes d;
  CriticalScript& script = InstallCriticalHandler({kFail});
  script.hook = NestedCreate;
  const Regs r = PathCall(0x3C00, "A:\\OUTER.TXT");
  EXPECT_EQ(r.ax, 0x15);
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_TRUE(gNested.carry());
  EXPECT_EQ(gNested.ax, 0x15);
  EXPECT_EQ(dos::State().inCriticalError, 0);
  // The next error calls the handler again.
  EXPECT_EQ(PathCall(0x3C00, "A:\\AGAIN.TXT").ax, 0x15);
  EXPECT_EQ(script.calls.size(), 2u);
}

TEST(DosCritical, TerminateEndsTheProgramWithTypeTwo) {
  Diskettes d;
  d.Insert(true);
  fs::copy_file(CRITTEST_BINARY, d.m.HostPath("CRITTEST.EXE"));
  const FarPtr before = GetVector(0x24);
  for (const char* target : {"A:\\X.TXT", "B:\\X.TXT"}) {
    uint16_t word = 0;
    ASSERT_EQ(Exec("CRITTEST.EXE", std::string(" ") + target, &word), 0);
    EXPECT_EQ(word, 0x0200) << target;
    EXPECT_EQ(GetVector(0x24), before);
    EXPECT_EQ(dos::State().inCriticalError, 0);
  }
  EXPECT_FALSE(d.OnDisk("X.TXT"));
}

}  // namespace
}  // namespace hub::pc::testing

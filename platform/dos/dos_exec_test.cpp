#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/dos/program_file.h"
#include "platform/machine/memory.h"

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_process.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/scratch.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::dos {
namespace {

using hub::pc::testing::Exec;
using hub::pc::testing::TestMachine;

uint16_t Largest() {
  Regs r;
  r.ax = 0x4800;
  r.bx = 0xFFFF;
  Dos(r);
  return r.bx;
}

TEST(DosExec, ReturnWordsForEachTerminationType) {
  TestMachine m;
  m.InstallTestProgram();
  struct Case {
    const char* tail;
    uint16_t word;
  } cases[] = {
      {"EXIT 0", 0x0000}, {"EXIT 7", 0x0007}, {"EXIT 255", 0x00FF},
      {"CTRLC", 0x0100}, {"RESIDENT 3", 0x0303}, {"CRASH", kSignalReturnWord}, {"DIVIDE", 0x00FF},
  };
  for (const Case& c : cases) {
    uint16_t word = 0xDEAD;
    EXPECT_EQ(Exec("C:\\PCTEST.EXE", c.tail, &word), 0) << c.tail;
    EXPECT_EQ(word, c.word) << c.tail;
  }
  EXPECT_NE(m.ConsoleLog().find("PCTEST.EXE ended by signal SIGTERM"), std::string::npos);
}

TEST(DosExec, ErrorsForMissingFilesAndBadFormats) {
  TestMachine m;
  m.WriteFile("TEXT.EXE", "not a program");
  m.WriteFile("SUB/X.TXT", "x");
  struct Case {
    const char* path;
    uint16_t error;
  } cases[] = {
      {"C:\\NONE.EXE", kErrFileNotFound},
      {"C:\\NODIR\\X.EXE", kErrPathNotFound},
      {"C:\\TEXT.EXE", kErrBadFormat},
      {"Q:\\X.EXE", kErrInvalidDrive},
  };
  for (const Case& c : cases) {
    uint16_t word = 0;
    EXPECT_EQ(Exec(c.path, "", &word), c.error) << c.path;
  }
}

TEST(DosExec, NotEnoughMemoryIsError8AndLeavesTheChainAsItWas) {
  TestMachine m;
  m.InstallTestProgram();
  Regs r;
  r.ax = 0x4800;
  r.bx = uint16_t(Largest() - 0x20);
  Dos(r);
  ASSERT_FALSE(r.carry());
  uint16_t before = Largest();
  uint16_t word = 0;
  EXPECT_EQ(Exec("C:\\PCTEST.EXE", "EXIT 0", &word), kErrNoMemory);
  EXPECT_EQ(Largest(), before);
}

TEST(DosExec, ChildMemoryIsFreedAtExitExceptResident) {
  TestMachine m;
  m.InstallTestProgram();
  uint16_t before = Largest();
  uint16_t word = 0;
  ASSERT_EQ(Exec("C:\\PCTEST.EXE", "ALLOC 100", &word), 0);
  EXPECT_EQ(Largest(), before);
  ASSERT_EQ(Exec("C:\\PCTEST.EXE", "CRASH", &word), 0);
  EXPECT_EQ(Largest(), before);
  ASSERT_EQ(Exec("C:\\PCTEST.EXE", "RESIDENT 0", &word), 0);
  EXPECT_LT(Largest(), before);
  EXPECT_TRUE(ChainValid());
}

TEST(DosExec, ChildSeesEnvironmentProgramPathAndTail) {
  TestMachine m({"ALPHA=1", "BETA=two words"});
  m.InstallTestProgram("BIN/PCTEST.EXE");
  // Redirect the child's output into a file through handle 1 of the root.
  Regs r;
  r.ax = 0x3C00;
  r.cx = 0;
  std::string name = "C:\\OUT.TXT";
  hub::pc::Scratch s(64);
  r.ds = Scratch::PutString(s, name).seg;
  r.dx = s.ptr().off;
  Dos(r);
  ASSERT_FALSE(r.carry());
  uint16_t fh = r.ax;
  Regs dup;
  dup.ax = 0x4600;
  dup.bx = fh;
  dup.cx = 1;
  Dos(dup);
  ASSERT_FALSE(dup.carry());
  std::string tail(126, 'x');
  uint16_t word = 0;
  ASSERT_EQ(Exec("C:\\BIN\\PCTEST.EXE", " ENV " + tail, &word), 0);
  std::string out = m.ReadFile("OUT.TXT");
  EXPECT_NE(out.find("ENV ALPHA=1\r\nENV BETA=two words\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("PATH C:\\BIN\\PCTEST.EXE\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TAIL [ ENV " + std::string(121, 'x') + "]"), std::string::npos) << out;
}

}  // namespace
}  // namespace hub::pc::dos

namespace hub::pc::dos {
namespace {

using hub::pc::testing::TestMachine;

// An MZ file: 2-paragraph header, one relocation at 0000:0002, a 16-byte load module.
std::string TinyMz() {
  std::string f(32 + 16, '\0');
  auto w = [&](size_t off, uint16_t v) {
    f[off] = char(v & 0xFF);
    f[off + 1] = char(v >> 8);
  };
  f[0] = 'M';
  f[1] = 'Z';
  w(2, uint16_t(f.size() % 512));
  w(4, 1);
  w(6, 1);      // one relocation
  w(8, 2);      // header paragraphs
  w(0x18, 0x1C);
  w(0x1C, 0x0002);  // relocation: offset 2, segment 0
  w(0x1E, 0x0000);
  for (int i = 0; i < 16; ++i) f[32 + i] = char(0xA0 + i);
  f[32 + 2] = 0x34;  // the word to relocate: 1234h
  f[32 + 3] = 0x12;
  return f;
}

// Loads C:\DRV.BIN as an overlay at loadSeg with the relocation factor (4B03h).
Regs LoadOverlay(uint16_t loadSeg, uint16_t factor) {
  Scratch s(64);
  FarPtr name = Scratch::PutString(s, "C:\\DRV.BIN");
  Scratch pb(4);
  Poke16(pb.ptr(), loadSeg);
  Poke16(pb.ptr() + 2, factor);
  Regs r;
  r.ax = 0x4B03;
  r.ds = name.seg;
  r.dx = name.off;
  r.es = pb.ptr().seg;
  r.bx = pb.ptr().off;
  Dos(r);
  return r;
}

TEST(DosExec, LoadOverlayAppliesTheRelocationFactor) {
  TestMachine m;
  m.WriteFile("DRV.BIN", TinyMz());
  struct Case {
    uint16_t loadSeg, factor;
  } cases[] = {{0x5000, 0x5000}, {0x6123, 0x0100}};
  for (const Case& c : cases) {
    const Regs r = LoadOverlay(c.loadSeg, c.factor);
    ASSERT_FALSE(r.carry()) << r.ax;
    EXPECT_EQ(Peek8(FarPtr(c.loadSeg, 0)), 0xA0);
    EXPECT_EQ(Peek16(FarPtr(c.loadSeg, 2)), uint16_t(0x1234 + c.factor));
    EXPECT_EQ(Peek8(FarPtr(c.loadSeg, 15)), 0xAF);
  }
}

// A relocation whose target lies outside the image (its segment wrapping
// below the load segment, or past the end) is refused as a bad image, and
// nothing is written: not the image, not the two bytes below it.
TEST(DosExec, LoadOverlayRefusesARelocationOutsideTheImage) {
  struct Case {
    uint16_t off, seg;
  } cases[] = {{0x000E, 0xFFFF}, {0x000F, 0xFFFF}, {0x000F, 0x0000}, {0x0000, 0x0001}, {0xFFFF, 0xFFFF}};
  for (const Case& c : cases) {
    TestMachine m;
    std::string mz = TinyMz();
    mz[0x1C] = char(c.off & 0xFF);
    mz[0x1D] = char(c.off >> 8);
    mz[0x1E] = char(c.seg & 0xFF);
    mz[0x1F] = char(c.seg >> 8);
    m.WriteFile("DRV.BIN", mz);
    const uint16_t loadSeg = 0x5000;
    for (int i = -16; i < 32; ++i) Poke8(FarPtr(uint16_t(loadSeg - 1), uint16_t(16 + i)), 0x55);
    const Regs r = LoadOverlay(loadSeg, 0x1000);
    EXPECT_TRUE(r.carry()) << std::hex << c.seg << ":" << c.off;
    EXPECT_EQ(r.ax, 0x0B) << std::hex << c.seg << ":" << c.off;
    for (int i = -16; i < 32; ++i) {
      EXPECT_EQ(Peek8(FarPtr(uint16_t(loadSeg - 1), uint16_t(16 + i))), 0x55)
          << std::hex << c.seg << ":" << c.off << " byte " << std::dec << i;
    }
  }
}

TEST(DosExec, InheritedHandleSharesItsPositionWithTheChild) {
  TestMachine m;
  m.InstallTestProgram();
  Scratch s(64);
  FarPtr name = Scratch::PutString(s, "C:\\LOG.TXT");
  Regs r;
  r.ax = 0x3C00;
  r.cx = 0;
  r.ds = name.seg;
  r.dx = name.off;
  Dos(r);
  ASSERT_FALSE(r.carry());
  const uint16_t h = r.ax;
  Regs d;
  d.ax = 0x4600;
  d.bx = h;
  d.cx = 1;
  Dos(d);
  ASSERT_FALSE(d.carry());
  uint16_t word = 0;
  ASSERT_EQ(ExecProgram("C:\\PCTEST.EXE", " PRINT child", &word), 0);
  // The parent's handle now stands after the child's output.
  Regs seek;
  seek.ax = 0x4201;
  seek.bx = h;
  seek.cx = 0;
  seek.dx = 0;
  Dos(seek);
  EXPECT_EQ(seek.ax, 7);  // "child\r\n"
  EXPECT_EQ(m.ReadFile("LOG.TXT"), "child\r\n");
}

TEST(ProgramFile, RegistrationNoteAndAnEarlyVersionMarker) {
  ProgramFileInfo info = InspectProgramFile(PCTEST_BINARY);
  EXPECT_EQ(info.kind, ProgramKind::Ours);
  EXPECT_EQ(info.dosName, "PCTEST.EXE");
  EXPECT_EQ(info.dataSize, 4096u);
  std::ifstream f(PCTEST_BINARY, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t first = bytes.find("VERSION");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(bytes.compare(first, 28, "VERSION=\"T1.00   01-01-1991\""), 0);
  EXPECT_LT(first, 4096u);
  EXPECT_EQ(InspectProgramFile("/bin/sh").kind, ProgramKind::Outside);
}

}  // namespace
}  // namespace hub::pc::dos

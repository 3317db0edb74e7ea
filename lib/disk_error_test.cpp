#include "lib/disk_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/testing/text_rig.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_process.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

struct LibMachine : testing::LibTestMachine {
  LibMachine() {
    InitDOSServices();
    InitDiskError();
  }
};

void SetVector24(pc::FarPtr p) {
  pc::Regs r;
  r.ax = 0x2524;
  r.ds = p.seg;
  r.dx = p.off;
  pc::testing::Int21(r);
}

// What the critical-error handler passed to the answer procedure.
struct ActionCall {
  uint8_t flags, drive;
  uint16_t errorCode;
  pc::FarPtr header;
};
std::vector<ActionCall> gCalls;
char gLetter = 'F';
char RecordingAction(uint8_t flags, uint8_t drive, uint16_t errorCode, pc::FarPtr header) {
  gCalls.push_back({flags, drive, errorCode, header});
  return gLetter;
}

// The next `count` accesses to C: raise the critical error `code`.
void Inject(uint8_t code, uint8_t count) {
  pc::dos::DosState& s = pc::dos::State();
  s.injectDrive = 3;
  s.injectCode = code;
  s.injectCount = count;
}

// DOS 40h of 4 bytes on a handle: carry and AX.
pc::Regs Write4(uint16_t handle) {
  pc::Scratch buf(4);
  pc::Regs r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = 4;
  r.ds = buf.ptr().seg;
  r.dx = buf.ptr().off;
  return pc::testing::Int21(r);
}

TEST(CriticalErrorHandler, AnswerLettersDecideHowTheDosCallGoesOn) {
  LibMachine m;
  CriticalErrorActionProc = RecordingAction;
  SetVector24(CriticalErrorHandler());
  FileRecord f;
  CreateFile(f, "C:\\DATA.TXT");
  ASSERT_EQ(f.result, 0);
  struct Case {
    char letter;
    uint8_t code, count;
    bool carry;
    uint16_t ax;
    size_t calls;
  } cases[] = {
      {'F', 0x02, 1, true, 0x15, 1},   // drive not ready: fail gives 13h + code
      {'F', 0x00, 1, true, 0x13, 1},   // write protect
      {'F', 0x0C, 1, true, 0x1F, 1},   // general failure
      {'R', 0x02, 1, false, 4, 1},     // retry: the second attempt meets no fault
      {'R', 0x02, 3, false, 4, 3},     // asked again while the fault lasts
      {'I', 0x02, 1, false, 4, 1},     // ignore: as if it had succeeded
  };
  for (const Case& c : cases) {
    gCalls.clear();
    gLetter = c.letter;
    Inject(c.code, c.count);
    pc::Regs r = Write4(f.handle);
    EXPECT_EQ(r.carry(), c.carry) << c.letter << int(c.code);
    EXPECT_EQ(r.ax, c.ax) << c.letter << int(c.code);
    ASSERT_EQ(gCalls.size(), c.calls) << c.letter << int(c.code);
    EXPECT_EQ(gCalls[0].drive, 2) << "C:";
    EXPECT_EQ(gCalls[0].errorCode & 0xFF, c.code);
    EXPECT_EQ(gCalls[0].flags & 0x80, 0) << "a disk error";
    EXPECT_EQ(gCalls[0].flags & 0x01, 1) << "a write";
    EXPECT_EQ(gCalls[0].header, pc::dos::BlockDeviceHeader());
  }
  // The file routines store a failed call as result 19.
  gLetter = 'F';
  Inject(0x02, 1);
  pc::Scratch buf(4);
  WriteFile(f, buf.ptr(), 4);
  EXPECT_EQ(f.result, 19);
  Inject(0x02, 0);
  CloseFile(f);
  CriticalErrorActionProc = nullptr;
}

TEST(CriticalErrorHandler, AnyOtherLetterTerminatesTheProgram) {
  LibMachine m;
  std::filesystem::copy_file(TEXTTEST_BINARY, m.HostPath("TEXTTEST.EXE"));
  struct Case {
    const char* tail;
    uint16_t word;
    const char* output;
  } cases[] = {
      {" CRIT F 2", 0x0000, "CRIT 1 0015"},
      {" CRIT I 2", 0x0000, "CRIT 0 "},
      {" CRIT A 2", 0x0200, nullptr},   // terminate: critical-error termination
      {" CRIT f 2", 0x0200, nullptr},   // letters are exact
  };
  for (const Case& c : cases) {
    uint16_t word = 0xFFFF;
    ASSERT_EQ(pc::dos::ExecProgram("C:\\TEXTTEST.EXE", c.tail, &word), 0) << c.tail;
    EXPECT_EQ(word, c.word) << c.tail;
    if (c.output) {
      EXPECT_NE(m.ConsoleLog().find(c.output), std::string::npos) << c.tail << m.ConsoleLog();
    }
  }
  EXPECT_EQ(pc::dos::State().injectCount, 0);
}

TEST(DiskErrorTrap, IgnoresTheErrorAndRecordsTheExtendedError) {
  LibMachine m;
  pc::dos::InitDisketteDrives();
  SetVector24(CriticalErrorHandler());
  InstallDiskErrorTrap();
  EXPECT_EQ(pc::GetVector(0x24), pc::RomGate(pc::kGateLibDiskErrorTrap));

  // Drive A: with the door open: create and write "succeed".
  LastDiskError = 0;
  FileRecord f;
  CreateFile(f, "A:\\BACKUP.001");
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(LastDiskError, 21);
  LastDiskError = 0;
  pc::Scratch buf(100);
  EXPECT_EQ(WriteFile(f, buf.ptr(), 100), 100);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(LastDiskError, 21);
  CloseFile(f);

  // A write-protected diskette.
  const std::string a = std::filesystem::path(m.root()).parent_path() / "a";
  std::filesystem::create_directory(a);
  std::string error;
  ASSERT_TRUE(pc::dos::InsertDiskette('A', a, 1440, true, &error)) << error;
  LastDiskError = 0;
  CreateFile(f, "A:\\BACKUP.001");
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(LastDiskError, 19);
  CloseFile(f);

  // Without a critical error the variable stays as the caller left it.
  pc::dos::EjectDiskette('A');
  LastDiskError = 0;
  CreateFile(f, "C:\\FINE.TXT");
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(LastDiskError, 0);
  CloseFile(f);

  // Removing the trap gives the critical-error handler back its place.
  RemoveDiskErrorTrap();
  EXPECT_EQ(pc::GetVector(0x24), CriticalErrorHandler());
  CreateFile(f, "A:\\BACKUP.001");
  EXPECT_EQ(f.result, 19);
  EXPECT_EQ(LastDiskError, 0);
  RemoveDiskErrorTrap();  // a second removal changes nothing
  EXPECT_EQ(pc::GetVector(0x24), CriticalErrorHandler());
}

}  // namespace
}  // namespace hub::lib

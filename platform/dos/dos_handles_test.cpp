// Handles: shared positions of duplicates, closed handles, the handle limit,
// devices by name, IOCTL and file dates.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <gtest/gtest.h>

#include "platform/dos/file_time.h"
#include "platform/testing/dos_call_rig.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::testing {
namespace {

TEST(DosHandles, DuplicatesShareThePosition) {
  TestMachine m;
  m.WriteFile("DATA.TXT", "abcdefghij");
  const int h = Open("DATA.TXT");
  ASSERT_GE(h, 0);
  const Regs dup = HandleCall(0x4500, uint16_t(h));
  ASSERT_FALSE(dup.carry());
  const Regs force = HandleCall(0x4600, uint16_t(h), 12);  // handle 12 was closed
  ASSERT_FALSE(force.carry());
  std::string a, b, c;
  Read(dup.ax, 3, &a);
  Read(uint16_t(h), 3, &b);
  Read(12, 3, &c);
  EXPECT_EQ(a + "|" + b + "|" + c, "abc|def|ghi");
  // A seek through one moves them all.
  const Regs seek = HandleCall(0x4200, 12, 0, 1);
  EXPECT_EQ(seek.ax, 1);
  Read(uint16_t(h), 2, &a);
  EXPECT_EQ(a, "bc");
  // Closing one leaves the others working.
  EXPECT_TRUE(Close(uint16_t(h)));
  Read(dup.ax, 2, &a);
  EXPECT_EQ(a, "de");
}

TEST(DosHandles, ForceDuplicateOntoAnOpenHandleClosesItFirst) {
  TestMachine m;
  m.WriteFile("ONE.TXT", "one");
  const int out = Create("OUT.TXT");
  const int one = Open("ONE.TXT");
  ASSERT_GE(out, 0);
  ASSERT_GE(one, 0);
  ASSERT_FALSE(HandleCall(0x4600, uint16_t(out), uint16_t(one)).carry());
  EXPECT_FALSE(Write(uint16_t(one), "into out").carry());
  EXPECT_TRUE(Close(uint16_t(one)));
  EXPECT_TRUE(Close(uint16_t(out)));
  EXPECT_EQ(m.ReadFile("OUT.TXT"), "into out");
  EXPECT_EQ(m.ReadFile("ONE.TXT"), "one");
}

TEST(DosHandles, ClosedHandleIsInvalid) {
  TestMachine m;
  const int h = Create("X.TXT");
  ASSERT_GE(h, 0);
  ASSERT_TRUE(Close(uint16_t(h)));
  const struct {
    const char* what;
    uint16_t ax;
  } calls[] = {
      {"close", 0x3E00}, {"read", 0x3F00}, {"write", 0x4000}, {"seek", 0x4200}, {"dup", 0x4500},
      {"force dup", 0x4600}, {"get date", 0x5700}, {"set date", 0x5701}, {"device info", 0x4400},
      {"input status", 0x4406},
  };
  for (const auto& c : calls) {
    const Regs r = HandleCall(c.ax, uint16_t(h), 5);
    EXPECT_TRUE(r.carry()) << c.what;
    EXPECT_EQ(r.ax, 6) << c.what;
  }
  EXPECT_EQ(HandleCall(0x3E00, 200).ax, 6);  // beyond the handle table
}

TEST(DosHandles, TooManyHandles) {
  TestMachine m;
  m.WriteFile("F.TXT", "x");
  std::vector<int> handles;
  for (;;) {
    const int h = Open("F.TXT");
    if (h < 0) {
      EXPECT_EQ(h, -4);
      break;
    }
    handles.push_back(h);
    ASSERT_LT(handles.size(), 30u);
  }
  EXPECT_EQ(handles.size(), 15u);  // 20 handles, 5 standard ones
  EXPECT_EQ(HandleCall(0x4500, uint16_t(handles[0])).ax, 4);
  ASSERT_TRUE(Close(uint16_t(handles[3])));
  EXPECT_EQ(Open("F.TXT"), handles[3]);  // the lowest free handle again
}

TEST(DosHandles, OpenAndCreateErrors) {
  TestMachine m;
  m.WriteFile("SUB/FILE.TXT", "x");
  const struct {
    const char* path;
    uint8_t mode;
    int expected;  // minus the DOS error
  } cases[] = {
      {"SUB\\FILE.TXT", 3, -0x0C},  // access code
      {"SUB", 0, -5},               // a directory
      {"SUB\\NONE.TXT", 0, -2},
      {"NOSUB\\FILE.TXT", 0, -3},
      {"SUB\\*.TXT", 0, -2},
      {"Q:\\FILE.TXT", 0, -0x0F},
  };
  for (const auto& c : cases) EXPECT_EQ(Open(c.path, c.mode), c.expected) << c.path;
  EXPECT_EQ(Create("NOSUB\\NEW.TXT"), -3);
  EXPECT_EQ(Create("SUB"), -5);
  EXPECT_EQ(Create("BAD|NAME.TXT"), -3);
  EXPECT_EQ(Create("LABEL", 0x08), -5);
}

TEST(DosHandles, CreateEmptiesAndReadOnlyCreateKeepsAWritableHandle) {
  TestMachine m;
  m.WriteFile("OLD.TXT", "old contents");
  const int h = Create("old.txt");
  ASSERT_GE(h, 0);
  EXPECT_TRUE(Close(uint16_t(h)));
  EXPECT_EQ(m.ReadFile("OLD.TXT"), "");

  const int ro = Create("RO.TXT", 0x01);
  ASSERT_GE(ro, 0);
  EXPECT_EQ(Write(uint16_t(ro), "kept").ax, 4);
  EXPECT_TRUE(Close(uint16_t(ro)));
  EXPECT_EQ(m.ReadFile("RO.TXT"), "kept");
  EXPECT_EQ(Open("RO.TXT", 1), -5);
  EXPECT_EQ(Open("RO.TXT", 2), -5);
  EXPECT_GE(Open("RO.TXT", 0), 0);
  EXPECT_EQ(Create("RO.TXT"), -5);
}

TEST(DosHandles, ReadShortAtEndAndWriteZeroTruncates) {
  TestMachine m;
  m.WriteFile("F.TXT", "0123456789");
  const int h = Open("F.TXT", 2);
  ASSERT_GE(h, 0);
  ASSERT_FALSE(HandleCall(0x4202, uint16_t(h), 0xFFFF, uint16_t(-4)).carry());  // 4 before the end
  std::string data;
  EXPECT_EQ(Read(uint16_t(h), 100, &data).ax, 4);
  EXPECT_EQ(data, "6789");
  ASSERT_FALSE(HandleCall(0x4200, uint16_t(h), 0, 3).carry());
  EXPECT_EQ(Write(uint16_t(h), "").ax, 0);
  EXPECT_TRUE(Close(uint16_t(h)));
  EXPECT_EQ(m.ReadFile("F.TXT"), "012");
  // Access modes: a write-only handle cannot read and a read-only one cannot write.
  const int wo = Open("F.TXT", 1);
  EXPECT_EQ(Read(uint16_t(wo), 1, nullptr).ax, 5);
  const int rd = Open("F.TXT", 0);
  EXPECT_EQ(Write(uint16_t(rd), "x").ax, 5);
}

TEST(DosDevices, ByNameInAnyDirectoryWithAnyExtension) {
  TestMachine m;
  m.WriteFile("SUB/KEEP.TXT", "");
  const struct {
    const char* path;
    int expected;       // > 0: opens; else minus the DOS error
    uint16_t info;      // IOCTL 4400h when it opens
  } cases[] = {
      {"NUL", 1, 0x8084},
      {"nul.txt", 1, 0x8084},
      {"C:\\SUB\\NUL.DAT", 1, 0x8084},
      {"SUB\\CON", 1, 0x80D3},
      {"CLOCK$", 1, 0x80C8},
      {"EMMXXXX0", 1, 0xC080},
      {"NOSUB\\NUL", -3, 0},
      {"C:\\NOSUB\\CON.TXT", -3, 0},
  };
  for (const auto& c : cases) {
    const int h = Open(c.path, 2);
    if (c.expected < 0) {
      EXPECT_EQ(h, c.expected) << c.path;
      continue;
    }
    ASSERT_GE(h, 0) << c.path;
    EXPECT_EQ(HandleCall(0x4400, uint16_t(h)).dx, c.info) << c.path;
    EXPECT_TRUE(Close(uint16_t(h)));
  }
  // NUL swallows writes and reads as empty; no host file appears.
  const int nul = Create("SUB\\NUL.OUT");
  ASSERT_GE(nul, 0);
  EXPECT_EQ(Write(uint16_t(nul), "gone").ax, 4);
  std::string data = "x";
  EXPECT_EQ(Read(uint16_t(nul), 10, &data).ax, 0);
  struct stat st {};
  EXPECT_NE(stat(m.HostPath("SUB/NUL.OUT").c_str(), &st), 0);
}

// Serial and printer ports with nothing behind them: opened or created by
// name in any folder and with any extension, they take writes and drop them,
// reads give nothing, and no host file is made.
TEST(DosDevices, PortsTakeWritesAndGiveNothingToRead) {
  TestMachine m;
  m.WriteFile("SUB/KEEP.TXT", "");
  const struct {
    const char* path;
    const char* host;  // where a host file would appear
    uint16_t info;     // IOCTL 4400h
  } cases[] = {
      {"COM1", "COM1", 0x80C0},           {"com2.txt", "COM2.TXT", 0x80C0},
      {"SUB\\COM3.DAT", "SUB/COM3.DAT", 0x80C0}, {"C:\\SUB\\COM4", "SUB/COM4", 0x80C0},
      {"AUX", "AUX", 0x80C0},             {"LPT1", "LPT1", 0xA8C0},
      {"lpt2.prn", "LPT2.PRN", 0xA8C0},   {"SUB\\LPT3", "SUB/LPT3", 0xA8C0},
      {"PRN.TXT", "PRN.TXT", 0xA8C0},
  };
  for (const auto& c : cases) {
    for (bool create : {true, false}) {
      const int h = create ? Create(c.path) : Open(c.path, 2);
      ASSERT_GE(h, 0) << c.path << (create ? " created" : " opened");
      EXPECT_EQ(HandleCall(0x4400, uint16_t(h)).dx, c.info) << c.path;
      const Regs w = Write(uint16_t(h), "to the port");
      EXPECT_FALSE(w.carry()) << c.path;
      EXPECT_EQ(w.ax, 11) << c.path;
      std::string data = "x";
      const Regs r = Read(uint16_t(h), 10, &data);
      EXPECT_FALSE(r.carry()) << c.path;
      EXPECT_EQ(r.ax, 0) << c.path;
      EXPECT_TRUE(Close(uint16_t(h)));
    }
    struct stat st {};
    EXPECT_NE(stat(m.HostPath(c.host).c_str(), &st), 0) << c.path << " made a host file";
  }
  // Names that only look like ports are files.
  for (const char* name : {"COM5", "LPT4", "COM"}) {
    const int h = Create(name);
    ASSERT_GE(h, 0) << name;
    EXPECT_EQ(HandleCall(0x4400, uint16_t(h)).dx & 0x80, 0) << name;
    Close(uint16_t(h));
  }
}

TEST(DosDevices, EmsDeviceOnlyWithEms) {
  for (uint32_t kb : {2048u, 0u}) {
    MachineConfig config;
    config.emsKB = kb;
    TestMachine m({}, config);
    const int h = Open("EMMXXXX0");
    if (kb == 0) {
      EXPECT_EQ(h, -2);
      continue;
    }
    ASSERT_GE(h, 0);
    const Regs info = HandleCall(0x4400, uint16_t(h));
    EXPECT_FALSE(info.carry());
    EXPECT_TRUE(info.dx & 0x80);
    const Regs out = HandleCall(0x4407, uint16_t(h));
    EXPECT_FALSE(out.carry());
    EXPECT_EQ(out.al(), 0xFF);
  }
}

TEST(DosIoctl, FilesAndDrives) {
  TestMachine m;
  m.WriteFile("F.TXT", "ab");
  const int h = Open("F.TXT", 2);
  ASSERT_GE(h, 0);
  EXPECT_EQ(HandleCall(0x4400, uint16_t(h)).dx, 0x0042);  // C:, not written
  EXPECT_EQ(HandleCall(0x4406, uint16_t(h)).al(), 0xFF);
  std::string data;
  Read(uint16_t(h), 2, &data);
  EXPECT_EQ(HandleCall(0x4406, uint16_t(h)).al(), 0x00);  // at the end
  Write(uint16_t(h), "c");
  EXPECT_EQ(HandleCall(0x4400, uint16_t(h)).dx, 0x0002);  // written
  EXPECT_EQ(HandleCall(0x4407, uint16_t(h)).al(), 0xFF);
  // Standard handles are CON.
  EXPECT_EQ(HandleCall(0x4400, 1).dx, 0x80D3);

  const struct {
    uint8_t bl;
    bool carry;
    uint16_t ax;
  } drives[] = {{1, false, 0}, {2, false, 0}, {3, false, 1}, {0, false, 1}, {5, true, 0x0F}, {27, true, 0x0F}};
  for (const auto& d : drives) {
    Regs r = HandleCall(0x4408, d.bl);
    EXPECT_EQ(r.carry(), d.carry) << int(d.bl);
    EXPECT_EQ(r.ax, d.ax) << int(d.bl);
  }
  EXPECT_EQ(HandleCall(0x4420, uint16_t(h)).ax, 1);  // a subfunction DOS does not have here
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

void SetHostTime(const std::string& path, std::time_t t) {
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::time_t HostTime(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mtime;
}

TEST(DosFileDates, GetFromHostTime) {
  TestMachine m;
  m.WriteFile("F.TXT", "x");
  const struct {
    std::time_t host;
    uint16_t date, time;
  } cases[] = {
      {LocalTime(1991, 5, 17, 13, 45, 31), (11 << 9) | (5 << 5) | 17, (13 << 11) | (45 << 5) | 15},
      {LocalTime(1980, 1, 1, 0, 0, 0), 0x0021, 0x0000},
      {LocalTime(1975, 6, 1, 12, 0, 0), 0x0021, 0x0000},  // before 1980
  };
  for (const auto& c : cases) {
    SetHostTime(m.HostPath("F.TXT"), c.host);
    const int h = Open("F.TXT");
    ASSERT_GE(h, 0);
    const Regs r = HandleCall(0x5700, uint16_t(h));
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.dx, c.date);
    EXPECT_EQ(r.cx, c.time);
    Close(uint16_t(h));
  }
  const int con = Open("CON");
  EXPECT_EQ(HandleCall(0x5700, uint16_t(con)).ax, 1);
}

TEST(DosFileDates, SetAppliesAtClose) {
  TestMachine m;
  m.WriteFile("F.TXT", "x");
  const std::time_t before = LocalTime(2001, 2, 3, 4, 5, 6);
  SetHostTime(m.HostPath("F.TXT"), before);
  const int h = Open("F.TXT", 2);
  ASSERT_GE(h, 0);
  const uint16_t date = (11 << 9) | (12 << 5) | 24;  // 1991-12-24
  const uint16_t time = (18 << 11) | (30 << 5) | 29;  // 18:30:58
  ASSERT_FALSE(HandleCall(0x5701, uint16_t(h), time, date).carry());
  // A write after 5701h does not change what close applies.
  Write(uint16_t(h), "more");
  const Regs pending = HandleCall(0x5700, uint16_t(h));
  EXPECT_EQ(pending.dx, date);
  EXPECT_EQ(pending.cx, time);
  const int dup = HandleCall(0x4500, uint16_t(h)).ax;
  EXPECT_TRUE(Close(uint16_t(h)));
  EXPECT_NE(HostTime(m.HostPath("F.TXT")), LocalTime(1991, 12, 24, 18, 30, 58));  // still open through dup
  EXPECT_TRUE(Close(uint16_t(dup)));
  EXPECT_EQ(HostTime(m.HostPath("F.TXT")), LocalTime(1991, 12, 24, 18, 30, 58));
  EXPECT_EQ(HandleCall(0x5702, 1).ax, 1);
}

}  // namespace
}  // namespace hub::pc::testing

// Find first/next: wildcards, attributes, "." and "..", order, no more files,
// the DTA's fields and searches that change the directory while they run.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/file_time.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/testing/dos_call_rig.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::testing {
namespace {

// Sets the DTA to a transfer-area buffer for the life of the object.
struct Dta {
  Scratch buf{64};
  FarPtr saved = dos::State().dta;
  Dta() { dos::State().dta = buf.ptr(); }
  ~Dta() { dos::State().dta = saved; }
  uint8_t* bytes() const { return buf.host(); }
  std::string Name() const { return reinterpret_cast<const char*>(bytes() + 0x1E); }
  void Use() const { dos::State().dta = buf.ptr(); }
};

// Every name a search returns, or the error of its find first when nothing.
std::vector<std::string> Names(const std::string& pattern, uint16_t attributes, uint16_t* error = nullptr) {
  Dta dta;
  std::vector<std::string> names;
  Regs r = PathCall(0x4E00, pattern, attributes);
  if (error) *error = r.carry() ? r.ax : 0;
  while (!r.carry()) {
    names.push_back(dta.Name());
    EXPECT_LT(names.size(), 100u);
    if (names.size() >= 100) break;
    r = HandleCall(0x4F00, 0);
  }
  if (!names.empty()) {
    EXPECT_EQ(r.ax, 0x12) << pattern;
  }
  return names;
}

using List = std::vector<std::string>;

TEST(DosFind, PatternsAndAttributes) {
  TestMachine m;
  for (const char* f : {"proj/b.txt", "proj/A.DAT", "proj/c.txt", "proj/noext", "proj/!bang.txt", "proj/r.txt",
                        "proj/sub/inner.txt", "top.txt", "proj/not a dos name.txt"}) {
    m.WriteFile(f, "data");
  }
  chmod(m.HostPath("proj/r.txt").c_str(), 0444);
  const struct {
    const char* pattern;
    uint16_t attributes;
    List expected;
  } cases[] = {
      {"PROJ\\*.*", 0x00, {"!BANG.TXT", "A.DAT", "B.TXT", "C.TXT", "NOEXT", "R.TXT"}},
      {"PROJ\\*.*", 0x10, {".", "..", "!BANG.TXT", "A.DAT", "B.TXT", "C.TXT", "NOEXT", "R.TXT", "SUB"}},
      {"PROJ\\*.*", 0x37, {".", "..", "!BANG.TXT", "A.DAT", "B.TXT", "C.TXT", "NOEXT", "R.TXT", "SUB"}},
      {"proj\\*.txt", 0x00, {"!BANG.TXT", "B.TXT", "C.TXT", "R.TXT"}},
      {"PROJ\\?.TXT", 0x00, {"B.TXT", "C.TXT", "R.TXT"}},
      {"PROJ\\*.", 0x10, {".", "..", "NOEXT", "SUB"}},
      {"PROJ\\*", 0x00, {"NOEXT"}},
      {"PROJ\\B*.T*", 0x00, {"B.TXT"}},
      {"PROJ\\B.TXT", 0x00, {"B.TXT"}},
      {"PROJ\\SUB", 0x00, {}},
      {"PROJ\\SUB", 0x10, {"SUB"}},
      {"PROJ\\SUB\\*.*", 0x10, {".", "..", "INNER.TXT"}},
      {"*.*", 0x10, {"PROJ", "TOP.TXT"}},  // the root has no "." and ".."
      {"PROJ\\*.*", 0x08, {}},             // the volume label alone: there is none
      {"PROJ\\*.XYZ", 0x00, {}},
  };
  for (const auto& c : cases) {
    uint16_t error = 0;
    EXPECT_EQ(Names(c.pattern, c.attributes, &error), c.expected) << c.pattern << " " << c.attributes;
    EXPECT_EQ(error, c.expected.empty() ? 0x12 : 0) << c.pattern;
  }
  const struct {
    const char* pattern;
    uint16_t error;
  } errors[] = {{"NOSUCH\\*.*", 3}, {"TOP.TXT\\*.*", 3}, {"Q:\\*.*", 0x0F}, {"PROJ\\A|B.*", 2}};
  for (const auto& e : errors) {
    uint16_t error = 0;
    Names(e.pattern, 0x10, &error);
    EXPECT_EQ(error, e.error) << e.pattern;
  }
}

TEST(DosFind, FieldsOfTheFoundEntry) {
  TestMachine m;
  m.WriteFile("D/RO.TXT", std::string(70000, 'x'));
  m.WriteFile("D/SUB/X", "");
  chmod(m.HostPath("D/RO.TXT").c_str(), 0444);
  std::tm t{};
  t.tm_year = 95;
  t.tm_mon = 6;
  t.tm_mday = 4;
  t.tm_hour = 9;
  t.tm_min = 8;
  t.tm_sec = 7;
  t.tm_isdst = -1;
  const struct timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
  utimensat(AT_FDCWD, m.HostPath("D/RO.TXT").c_str(), times, 0);

  Dta dta;
  std::memset(dta.bytes(), 0xEE, 64);
  ASSERT_FALSE(PathCall(0x4E00, "D\\RO.*", 0).carry());
  const uint8_t* b = dta.bytes();
  EXPECT_EQ(b[0x15], 0x21);  // archive, read-only
  EXPECT_EQ(b[0x16] | (b[0x17] << 8), (9 << 11) | (8 << 5) | 3);
  EXPECT_EQ(b[0x18] | (b[0x19] << 8), (15 << 9) | (7 << 5) | 4);
  EXPECT_EQ(uint32_t(b[0x1A] | (b[0x1B] << 8) | (b[0x1C] << 16) | (b[0x1D] << 24)), 70000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 0x1E)), "RO.TXT");
  for (int i = 0x1E + 6; i < 0x1E + 13; ++i) EXPECT_EQ(b[i], 0) << i;  // NUL-padded
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), 11), "RO      ???");

  ASSERT_FALSE(PathCall(0x4E00, "D\\SUB", 0x10).carry());
  EXPECT_EQ(b[0x15], 0x10);
  EXPECT_EQ(uint32_t(b[0x1A] | (b[0x1B] << 8)), 0u);
}

TEST(DosFind, DeletingTheFoundEntrySkipsNothing) {
  TestMachine m;
  const List files = {"A1.TXT", "A2.TXT", "B1.TXT", "B2.TXT", "C1.TXT"};
  for (const std::string& f : files) m.WriteFile("DIR/" + f, "x");
  Dta dta;
  List deleted;
  Regs r = PathCall(0x4E00, "DIR\\*.*", 0);
  while (!r.carry()) {
    deleted.push_back(dta.Name());
    EXPECT_FALSE(PathCall(0x4100, "DIR\\" + dta.Name()).carry());
    // A file made meanwhile under a name already passed is not met.
    if (dta.Name() == "B1.TXT") m.WriteFile("DIR/A0.TXT", "late");
    r = HandleCall(0x4F00, 0);
  }
  EXPECT_EQ(deleted, files);
  EXPECT_EQ(Names("DIR\\*.*", 0), List{"A0.TXT"});
}

TEST(DosFind, SearchesInTwoDtasRunSideBySide) {
  TestMachine m;
  for (const char* f : {"X/1.A", "X/2.A", "X/3.A", "Y/1.B", "Y/2.B"}) m.WriteFile(f, "");
  Dta first, second;
  first.Use();
  ASSERT_FALSE(PathCall(0x4E00, "X\\*.A", 0).carry());
  second.Use();
  ASSERT_FALSE(PathCall(0x4E00, "Y\\*.B", 0).carry());
  first.Use();
  ASSERT_FALSE(HandleCall(0x4F00, 0).carry());
  EXPECT_EQ(first.Name(), "2.A");
  second.Use();
  ASSERT_FALSE(HandleCall(0x4F00, 0).carry());
  EXPECT_EQ(second.Name(), "2.B");
  EXPECT_EQ(HandleCall(0x4F00, 0).ax, 0x12);
  // A walk that saves the DTA, runs a search of its own in it and puts it
  // back goes on where it was.
  uint8_t saved[43];
  std::memcpy(saved, first.bytes(), 43);
  first.Use();
  ASSERT_FALSE(PathCall(0x4E00, "Y\\*.B", 0).carry());
  EXPECT_EQ(first.Name(), "1.B");
  std::memcpy(first.bytes(), saved, 43);
  ASSERT_FALSE(HandleCall(0x4F00, 0).carry());
  EXPECT_EQ(first.Name(), "3.A");
  EXPECT_EQ(HandleCall(0x4F00, 0).ax, 0x12);
}

TEST(DosFind, NoMoreFilesAfterTheEndOrAFailedFindFirst) {
  TestMachine m;
  m.WriteFile("A.TXT", "");
  m.WriteFile("B.TXT", "");
  Dta dta;
  ASSERT_FALSE(PathCall(0x4E00, "*.TXT", 0).carry());
  // A find first that finds nothing ends the search the DTA held.
  EXPECT_EQ(PathCall(0x4E00, "*.NONE", 0).ax, 0x12);
  EXPECT_EQ(HandleCall(0x4F00, 0).ax, 0x12);
  ASSERT_FALSE(PathCall(0x4E00, "A.TXT", 0).carry());
  EXPECT_EQ(HandleCall(0x4F00, 0).ax, 0x12);
  EXPECT_EQ(HandleCall(0x4F00, 0).ax, 0x12);
  std::memset(dta.bytes(), 0, 43);
  EXPECT_EQ(HandleCall(0x4F00, 0).ax, 0x12);
}

}  // namespace
}  // namespace hub::pc::testing

#include "platform/runtime/dos_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_state.h"
#include "platform/ems/ems.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc {
namespace {

using testing::TestMachine;

class DosCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<TestMachine>();
    ems::InitEms();
  }
  std::unique_ptr<TestMachine> machine_;
};

TEST_F(DosCallsTest, FileCallsRoundTrip) {
  uint16_t h = 0;
  ASSERT_EQ(DosCreate("C:\\A.TXT", &h), 0);
  Scratch text(5);
  std::memcpy(text.host(), "HELLO", 5);
  uint16_t done = 0;
  EXPECT_EQ(DosWrite(h, text.ptr(), 5, &done), 0);
  EXPECT_EQ(done, 5);
  uint32_t size = 0;
  EXPECT_EQ(DosFileSize(h, &size), 0);
  EXPECT_EQ(size, 5u);
  uint32_t at = 0;
  EXPECT_EQ(DosSeek(h, 0, 1, &at), 0);
  EXPECT_EQ(at, 1u);
  Scratch back(8);
  EXPECT_EQ(DosRead(h, back.ptr(), 8, &done), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.host()), done), "ELLO");
  uint16_t copy = 0;
  EXPECT_EQ(DosDuplicate(h, &copy), 0);
  EXPECT_NE(copy, h);
  EXPECT_EQ(DosClose(copy), 0);
  EXPECT_EQ(DosClose(h), 0);
  // A name is taken up to its first NUL.
  EXPECT_EQ(DosRename(std::string_view("C:\\A.TXT\0X", 10), "C:\\B.TXT"), 0);
  EXPECT_EQ(machine_->ReadFile("B.TXT"), "HELLO");
  EXPECT_EQ(DosDelete("C:\\B.TXT"), 0);
}

TEST_F(DosCallsTest, FailuresAnswerTheDosCode) {
  struct Case {
    const char* what;
    uint16_t (*call)();
    uint16_t error;
  } cases[] = {
      {"open of a missing file", [] { uint16_t h; return DosOpen("C:\\NONE.TXT", 0, &h); }, dos::kErrFileNotFound},
      {"delete of a missing file", [] { return DosDelete("C:\\NONE.TXT"); }, dos::kErrFileNotFound},
      {"close of a handle not open", [] { return DosClose(12); }, dos::kErrInvalidHandle},
      {"free of no block", [] { return DosFree(0x0001); }, dos::kErrInvalidBlock},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.error) << c.what;
}

TEST_F(DosCallsTest, AFunctionNobodyAnswersCountsAsFailed) {
  const FarPtr dos = DosGetVector(0x21);
  DosSetVector(0x21, RomGate(kGateIret));
  const uint16_t err = DosClose(5);
  SetVector(0x21, dos);
  EXPECT_NE(err, 0);
}

TEST_F(DosCallsTest, EmsHandlesFreedByNameAndPrefix) {
  uint16_t a = 0, b = 0, other = 0, found = 0;
  ASSERT_EQ(EmsStatus(EmsAllocate(1, &a)), 0);
  ASSERT_EQ(EmsStatus(EmsAllocate(1, &b)), 0);
  ASSERT_EQ(EmsStatus(EmsAllocate(1, &other)), 0);
  EXPECT_EQ(EmsStatus(EmsSetHandleName(a, "DrelmA")), 0);
  EXPECT_EQ(EmsStatus(EmsSetHandleName(b, "DrelmB")), 0);
  EXPECT_EQ(EmsStatus(EmsSetHandleName(other, "drelmC")), 0);

  Scratch directory(255 * kEmsDirectoryEntryBytes);
  bool listFailed = true;
  EXPECT_EQ(EmsFreeHandlesNamed(directory.ptr(), 255, "Drelm", &listFailed), 0);
  EXPECT_FALSE(listFailed);
  EXPECT_NE(EmsStatus(EmsFindHandle("DrelmA", &found)), 0);
  EXPECT_NE(EmsStatus(EmsFindHandle("DrelmB", &found)), 0);
  ASSERT_EQ(EmsStatus(EmsFindHandle("drelmC", &found)), 0) << "the prefix is exact case";
  EXPECT_EQ(found, other);

  EmsFreeNamedHandle("drelmC");
  EXPECT_NE(EmsStatus(EmsFindHandle("drelmC", &found)), 0);
  EmsFreeNamedHandle("drelmC");  // none left: nothing happens
}

}  // namespace
}  // namespace hub::pc

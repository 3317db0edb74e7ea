#include "lib/image_swap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lib/hub_interface.h"
#include "lib/testing/hubif_fakes_rig.h"
#include "lib/testing/hubif_rig.h"
#include "platform/dos/dos_diskette.h"
#include "platform/ems/ems.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

using pc::FarPtr;
using pc::Peek16;
using pc::Peek8;
using testing::HubIfMachine;

// HUBIFTST.EXE's block: its PSP and 40000 bytes of data.
constexpr unsigned kImageBytes = 0x9D4 * 16;
constexpr unsigned kImagePages = 3;

// What one chain of the test program prints: the fake Chain's findings, the
// chained PCTEST run, and the program's own check of its data afterwards.
std::string OneChain(const std::string& store) {
  return "CHAIN PSP OK\r\n"
         "CHAIN IMAGE " + store + "\r\n"
         "CHAIN RUN C:\\PCTEST.EXE EXIT 0 0000\r\n"
         "DATA INTACT " + std::to_string(kImageBytes - 0x300) + "\r\n"
         "HANDLES INTACT\r\n"
         "RESULT 0000 STEPS 1\r\n";
}

std::string Field(FarPtr field) { return pc::PeekString(field, 130); }

uint16_t BuildFileNameCalls(const HubIfMachine& m) { return Peek16(FarPtr(m.resident(), testing::kResidentBuildCalls)); }

class ImageSwapTest : public ::testing::Test {
 protected:
  void MakeDirs() {
    std::filesystem::create_directories(m->HostPath("HUB"));
    std::filesystem::create_directories(m->HostPath("IMG"));
  }
  std::unique_ptr<HubIfMachine> m;
};

TEST_F(ImageSwapTest, WithoutEmsTheImageGoesToTheFileInTheHubDirectory) {
  m = std::make_unique<HubIfMachine>(testing::NoEms());
  MakeDirs();
  const FarPtr area = m->MakeSharedArea();
  std::string out;
  ASSERT_EQ(m->Run("SWAP 2", &out), 0) << out;
  const std::string file = "FILE MATCH " + std::to_string(kImageBytes);
  EXPECT_EQ(out, OneChain(file) + OneChain(file));
  EXPECT_EQ(Field(HUB_SHARED_AREA_FIELD(area.seg, imageFilePath)), "C:\\HUB\\HUBMain.IMG");
  EXPECT_EQ(BuildFileNameCalls(*m), 1) << "later chains keep the built path";
  EXPECT_EQ(SharedAreaAt(area.seg).shellImageInEms, 0);
  EXPECT_FALSE(std::filesystem::exists(m->HostPath("HUB/HUBMAIN.IMG"))) << "Chain deleted it";
  // The next run of the shell writes the file again.
  ASSERT_EQ(m->Run("SWAP 1", &out), 0);
  EXPECT_EQ(out, OneChain(file));
  EXPECT_EQ(BuildFileNameCalls(*m), 1);
}

TEST_F(ImageSwapTest, AnImageFileGivenByTheLauncherIsUsedEvenWithEms) {
  m = std::make_unique<HubIfMachine>(testing::WithEms());
  MakeDirs();
  const FarPtr area = m->MakeSharedArea({.ems = true, .imageFilePath = "C:\\IMG\\HUBMAIN.IMG"});
  std::string out;
  ASSERT_EQ(m->Run("SWAP 1", &out), 0) << out;
  EXPECT_EQ(out, OneChain("FILE MATCH " + std::to_string(kImageBytes)));
  EXPECT_EQ(BuildFileNameCalls(*m), 0);
  EXPECT_EQ(testing::FindEmsHandle(kImageEmsHandleName), -1);
  EXPECT_EQ(Field(HUB_SHARED_AREA_FIELD(area.seg, imageFilePath)), "C:\\IMG\\HUBMAIN.IMG");
}

TEST_F(ImageSwapTest, WithEmsTheImageGoesToTheHandleHUBMainAndStaysThere) {
  m = std::make_unique<HubIfMachine>(testing::WithEms());
  MakeDirs();
  // A "HUBMain " handle left over from an earlier launcher run.
  pc::Regs a;
  a.ax = 0x4300;
  a.bx = 1;
  ASSERT_EQ(testing::Ems(a), 0);
  pc::Scratch name(8);
  std::memcpy(name.host(), kImageEmsHandleName, 8);
  pc::Regs n;
  n.ax = 0x5301;
  n.dx = a.dx;
  n.ds = name.ptr().seg;
  n.si = name.ptr().off;
  ASSERT_EQ(testing::Ems(n), 0);

  const FarPtr area = m->MakeSharedArea({.ems = true, .imageFilePath = ""});
  std::string out;
  ASSERT_EQ(m->Run("SWAP 2", &out), 0) << out;
  const std::string ems = "EMS MATCH " + std::to_string(kImagePages);
  EXPECT_EQ(out, OneChain(ems) + OneChain(ems));
  EXPECT_EQ(SharedAreaAt(area.seg).shellImageInEms, 1);
  const uint16_t handle = SharedAreaAt(area.seg).shellEmsHandle;
  EXPECT_EQ(testing::FindEmsHandle(kImageEmsHandleName), handle);
  EXPECT_EQ(testing::EmsHandlePages(handle), kImagePages);
  EXPECT_EQ(testing::EmsHandlePages(a.dx), 0xFFFF) << "the stale handle was freed";
  EXPECT_EQ(Field(HUB_SHARED_AREA_FIELD(area.seg, imageFilePath)), "");
  EXPECT_EQ(BuildFileNameCalls(*m), 0);

  // The next run of the shell keeps the handle.
  ASSERT_EQ(m->Run("SWAP 1", &out), 0);
  EXPECT_EQ(out, OneChain(ems));
  EXPECT_EQ(SharedAreaAt(area.seg).shellEmsHandle, handle);
  EXPECT_EQ(testing::FindEmsHandle(kImageEmsHandleName), handle);
}

TEST_F(ImageSwapTest, TooFewEmsPagesFallBackToTheFileFromThenOn) {
  // 4 pages: 2 for the area, 1 taken, 1 free for an image that needs 3.
  m = std::make_unique<HubIfMachine>(testing::WithEms(64));
  MakeDirs();
  const FarPtr area = m->MakeSharedArea({.ems = true, .imageFilePath = ""});
  pc::Regs a;
  a.ax = 0x4300;
  a.bx = 1;
  ASSERT_EQ(testing::Ems(a), 0);
  std::string out;
  ASSERT_EQ(m->Run("SWAP 2", &out), 0) << out;
  const std::string file = "FILE MATCH " + std::to_string(kImageBytes);
  EXPECT_EQ(out, OneChain(file) + OneChain(file));
  EXPECT_EQ(Field(HUB_SHARED_AREA_FIELD(area.seg, imageFilePath)), "C:\\HUB\\HUBMain.IMG");
  EXPECT_EQ(SharedAreaAt(area.seg).shellImageInEms, 0);
  EXPECT_EQ(BuildFileNameCalls(*m), 1);
}

TEST_F(ImageSwapTest, ABlockOfExactlyOnePageIsOneFullPiece) {
  for (bool ems : {false, true}) {
    m.reset();  // one machine at a time
    m = std::make_unique<HubIfMachine>(ems ? testing::WithEms() : testing::NoEms());
    MakeDirs();
    const FarPtr area = m->MakeSharedArea({.ems = ems, .imageFilePath = ""});
    std::string out;
    ASSERT_EQ(m->Run("SWAP 1 400", &out), 0) << out;
    EXPECT_NE(out.find(ems ? "CHAIN IMAGE EMS MATCH 1\r\n" : "CHAIN IMAGE FILE MATCH 16384\r\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("DATA INTACT " + std::to_string(0x4000 - 0x300)), std::string::npos) << out;
    if (ems) {
      EXPECT_EQ(testing::EmsHandlePages(SharedAreaAt(area.seg).shellEmsHandle), 1);
    }
  }
}

TEST(ImageSwapFailure, EachStepReportsItsErrorAndEndsTheProgram) {
  struct Case {
    const char* what;
    bool ems;
    std::string imageFile;
    uint8_t failAh, failStatus;  // EMS function made to fail once
    const char* tail;
    uint16_t code;
    std::string report;
  } cases[] = {
      {"create", false, "C:\\NODIR\\HUBMAIN.IMG", 0, 0, "SWAP 1", 3,
       "DOS Error - ERROR: Attempt to Create a file to hold HUBMain Memory Image failed."},
      {"short write", false, "A:\\HUBMAIN.IMG", 0, 0, "SWAP 1", 14,
       "DOS Error - ERROR: Attempt to Write HUBMain Memory Image to Disk failed."},
      {"name", true, "", 0x53, 0xA1, "SWAP 1", 0xA1,
       "EMS Error - ERROR: Attempt to associate name HUBMain with EMS Handle failed."},
      {"map a full piece", true, "", 0x44, 0x80, "SWAP 1", 0x80,
       "EMS Error - ERROR: Attempt to map in HUBMain EMS Page 0 failed."},
      {"map the last piece", true, "", 0x44, 0x8A, "SWAP 1 300", 0x8A,
       "EMS Error - ERROR: Attempt to map in HUBMain EMS Page failed."},
  };
  for (const Case& c : cases) {
    HubIfMachine m(c.ems ? testing::WithEms() : testing::NoEms());
    // A diskette with 8 KB left.
    std::filesystem::create_directories(m.HostPath("../floppy"));
    std::string error;
    ASSERT_TRUE(pc::dos::InsertDiskette('A', m.HostPath("../floppy"), 360, false, &error)) << error;
    pc::dos::DriveSpace space;
    ASSERT_TRUE(pc::dos::DriveSpaceOf(0, &space));
    const size_t cluster = size_t(space.sectorsPerCluster) * space.bytesPerSector;
    std::ofstream(m.HostPath("../floppy/FILLER.DAT"), std::ios::binary)
        << std::string((space.freeClusters - 8) * cluster, 'f');

    m.MakeSharedArea({.ems = c.ems, .imageFilePath = c.imageFile});
    if (c.failAh) pc::ems::FailNextOnce(c.failAh, c.failStatus);
    std::string out;
    EXPECT_EQ(m.Run(c.tail, &out), c.code) << c.what << out;
    EXPECT_EQ(out, "\r\nERROR: While HUBMain attempting to Launch Chain.\r\n" + c.report +
                       "\r\n   If you cannot correct problem, contact Drelm.\r\n")
        << c.what;
  }
}

}  // namespace
}  // namespace hub::lib

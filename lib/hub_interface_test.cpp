#include "lib/hub_interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "lib/driver_interface.h"
#include "lib/testing/hubif_fakes_rig.h"
#include "lib/testing/hubif_rig.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

using pc::FarPtr;
using pc::Peek16;
using pc::Peek8;
using testing::HubIfMachine;
using testing::Hex4;

std::string Bytes(FarPtr p, size_t n) { return std::string(reinterpret_cast<const char*>(pc::RealAt(p, n)), n); }

class HubInterfaceTest : public ::testing::Test {
 protected:
  HubIfMachine m;
};

TEST_F(HubInterfaceTest, HubSegMustBeFourUpperCaseHexDigitsNamingAnArea) {
  const FarPtr area = m.MakeSharedArea();
  // Areas whose header a launcher did not write.
  const uint16_t oldLayout = testing::AllocateBlock(0x800);
  testing::FillFakeArea(FarPtr(oldLayout, 0), m.resident(), {});
  pc::Poke16(HUB_SHARED_AREA_FIELD(oldLayout, layoutVersion), 0x0001);
  const uint16_t otherList = testing::AllocateBlock(0x800);
  testing::FillFakeArea(FarPtr(otherList, 0), m.resident(), {});
  pc::Poke16(HUB_SHARED_AREA_FIELD(otherList, chainListStart), 0x0190);
  // A header at the top of conventional memory, 9FC0:0000.
  pc::Poke16(HUB_SHARED_AREA_FIELD(0x9FC0, layoutVersion), kSharedAreaVersion);
  pc::Poke16(HUB_SHARED_AREA_FIELD(0x9FC0, chainListStart), kChainListStart);

  struct Case {
    std::string value;  // "" = HUBSEG absent
    bool found;
    uint16_t segment;
  } cases[] = {
      {Hex4(area.seg), true, area.seg},
      {"9FC0", true, 0x9FC0},
      {"9fc0", false, 0},  // lower case is not a hexadecimal digit here
      {"9Fc0", false, 0},
      {"9FC", false, 0},
      {"9FC00", false, 0},
      {"09FC0", false, 0},
      {" 9FC", false, 0},
      {"9FG0", false, 0},
      {"", false, 0},
      {Hex4(oldLayout), false, 0},
      {Hex4(otherList), false, 0},
      {"FFFF", false, 0},  // the area would leave the address space
      {"0000", false, 0},
  };
  for (const Case& c : cases) {
    // Bind the valid area first: a failed HUBInitComm leaves that binding as it was.
    m.SetHubSeg(Hex4(area.seg));
    ASSERT_TRUE(HUBInitComm());
    if (c.value.empty()) {
      m.SetHubSeg("");
    } else {
      m.SetHubSeg(c.value);
    }
    EXPECT_EQ(HUBInitComm(), c.found) << "HUBSEG=" << c.value;
    EXPECT_EQ(HubPresent(), c.found) << "HUBSEG=" << c.value;
    EXPECT_EQ(HubArea(), FarPtr(c.found ? c.segment : area.seg, 0)) << "HUBSEG=" << c.value;
  }
  // HUBSEG set but empty.
  pc::dos::SetRootEnvironment({"HUBSEG="});
  EXPECT_FALSE(HUBInitComm());
}

TEST_F(HubInterfaceTest, BeginChainCopiesTheHeaderFieldsAsArrays) {
  const FarPtr area = m.MakeSharedArea();
  ASSERT_TRUE(HUBInitComm());
  struct Case {
    std::string callerId, captureFile;
    uint16_t mode;
    std::string storedId, storedCapture;
  } cases[] = {
      {"HUB", "#HUB_OUT.TXT", 2, std::string("HUB\0\0\0\0\0", 8), "#HUB_OUT.TXT"},
      {"HUBUNNES", "", 1, "HUBUNNES", std::string(12, '\0')},
      {"HUBEDITOR", "CAPTURE-FILE.TXT", 0, "HUBEDITO", "CAPTURE-FILE"},
      {"", "OUT", 7, std::string(8, '\0'), std::string("OUT\0\0\0\0\0\0\0\0\0", 12)},
  };
  for (const Case& c : cases) {
    // A previous chain's leftovers.
    SharedAreaAt(area.seg).chainListEnd = 0x0300;
    SharedAreaAt(area.seg).chainCurrent = 0x0200;
    SharedAreaAt(area.seg).chainStepsDone = 3;
    SharedAreaAt(area.seg).chainResult = 0x1002;
    SharedAreaAt(area.seg).captureNameEnd = 0x4141;
    BeginChain(c.callerId, c.captureFile, c.mode);
    EXPECT_EQ(Bytes(HUB_SHARED_AREA_FIELD(area.seg, chainCallerId), 8), c.storedId) << c.callerId;
    EXPECT_EQ(Bytes(HUB_SHARED_AREA_FIELD(area.seg, captureFileName), 12), c.storedCapture) << c.captureFile;
    EXPECT_EQ(SharedAreaAt(area.seg).captureNameEnd, 0);
    EXPECT_EQ(SharedAreaAt(area.seg).captureMode, c.mode);
    EXPECT_EQ(SharedAreaAt(area.seg).chainListEnd, kChainListStart);
    EXPECT_EQ(SharedAreaAt(area.seg).chainCurrent, kChainListStart);
    EXPECT_EQ(SharedAreaAt(area.seg).chainStepsDone, 0);
    EXPECT_EQ(SharedAreaAt(area.seg).chainResult, 0x1002) << "Chain clears the result, not BeginChain";
  }
}

TEST_F(HubInterfaceTest, AddChainCommandStoresTextsBackToBackWithinTheList) {
  const FarPtr area = m.MakeSharedArea();
  ASSERT_TRUE(HUBInitComm());
  const uint16_t listEnd = kChainListStart + kChainCommandListSize;
  pc::Poke16(area + listEnd, 0xA5A5);  // first word of the saved vector table
  BeginChain("HUB", "", 0);

  EXPECT_TRUE(AddChainCommand("C:\\EXE\\CAP_CLC.EXE /P"));
  EXPECT_TRUE(AddChainCommand(std::string_view("GAT.EXE X\0garbage", 17)));  // up to the first NUL
  EXPECT_TRUE(AddChainCommand(std::string(200, 'L')));                        // cut to 128
  std::string expected = std::string("C:\\EXE\\CAP_CLC.EXE /P") + '\0' + "GAT.EXE X" + '\0' + std::string(128, 'L') + '\0';
  EXPECT_EQ(Bytes(area + kChainListStart, expected.size()), expected);
  uint16_t end = uint16_t(kChainListStart + expected.size());
  EXPECT_EQ(SharedAreaAt(area.seg).chainListEnd, end);

  // Fill the list with full-length commands until one no longer fits.
  int stored = 3;
  while (AddChainCommand(std::string(128, char('a' + stored)))) {
    end = uint16_t(end + 129);
    ++stored;
    ASSERT_LE(end, listEnd);
  }
  EXPECT_EQ(stored, 11);  // 22 + 10 + 129 bytes, then 8 more of 129: 1193 bytes
  EXPECT_EQ(SharedAreaAt(area.seg).chainListEnd, end) << "a refused command moves nothing";
  EXPECT_EQ(Peek16(area + listEnd), 0xA5A5) << "nothing written past the list";
  EXPECT_EQ(Peek8(area + end), 0) << "nothing of the refused command stored";
  // A command that ends exactly at the list's end fits; then not even an empty one does.
  const uint16_t room = uint16_t(listEnd - end);
  EXPECT_TRUE(AddChainCommand(std::string(room - 1, 'z')));
  EXPECT_EQ(SharedAreaAt(area.seg).chainListEnd, listEnd);
  EXPECT_FALSE(AddChainCommand(""));
  EXPECT_EQ(Peek16(area + listEnd), 0xA5A5);

  // A list end outside the list (a corrupted header) is refused too.
  for (uint16_t bad : {uint16_t(kChainListStart - 1), uint16_t(listEnd + 1), uint16_t(0xFFFF)}) {
    SharedAreaAt(area.seg).chainListEnd = bad;
    EXPECT_FALSE(AddChainCommand("X")) << Hex4(bad);
    EXPECT_EQ(SharedAreaAt(area.seg).chainListEnd, bad);
  }
}

TEST_F(HubInterfaceTest, GetChainResultReadsTheAreasOutcome) {
  const FarPtr area = m.MakeSharedArea();
  ASSERT_TRUE(HUBInitComm());
  BeginChain("HUBSUSP", "", 0);
  SharedAreaAt(area.seg).chainStepsDone = 2;
  SharedAreaAt(area.seg).chainResult = 0x0001;
  char id[10];
  std::memset(id, 'x', sizeof id);
  uint16_t steps = 0, result = 0;
  GetChainResult(id, steps, result);
  EXPECT_EQ(std::string(id, 10), std::string("HUBSUSP\0\0\0", 10));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(result, 0x0001);
}

// Before HUBInitComm has found an area, every routine ends the program with 5.
TEST(HubInterfaceGuard, EveryRoutineRequiresHUBInitComm) {
  HubIfMachine m;
  const std::string message =
      "\r\nProgramming Error. HUBInterface Routine called before HUBInitComm.\r\nMSDOS Error #  5 Access Denied\r\n";
  for (const char* hubSeg : {"", "9fc0"}) {
    m.SetHubSeg(hubSeg);
    for (const char* routine : {"BeginChain", "AddChainCommand", "GetChainResult", "LoadSharedDisplayDriver",
                                "FlushDrelmEMSHandles", "EMSFreePageCount", "EMSAllocateNamedPages",
                                "EMSFindNamedHandle", "EMSFreeHandle", "EMSMapPage"}) {
      std::string out;
      EXPECT_EQ(m.Run(std::string("GUARD ") + routine, &out), 0x0005) << routine << out;
      EXPECT_EQ(out, message) << routine << " HUBSEG=" << hubSeg;
    }
  }
}

TEST_F(HubInterfaceTest, EmsHelpers) {
  m.MakeSharedArea({.ems = true, .imageFilePath = ""});
  ASSERT_TRUE(HUBInitComm());
  const uint16_t free0 = EMSFreePageCount();
  uint16_t handles[5];
  uint8_t status = 0xFF;
  const char* names[5] = {"DrelmA", "Drelm123", "drelmX", "HUBMain ", "Drel"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(EMSAllocateNamedPages(1, names[i], handles[i], status)) << names[i];
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(EMSFreePageCount(), free0 - 5);
  uint16_t handle = 0, pages = 0;
  EXPECT_TRUE(EMSFindNamedHandle("HUBMain ", handle, pages, status));
  EXPECT_EQ(handle, handles[3]);
  EXPECT_EQ(pages, 1);

  // Only names that begin with "Drelm", in that case, go.
  EXPECT_TRUE(FlushDrelmEMSHandles());
  EXPECT_EQ(testing::FindEmsHandle("DrelmA"), -1);
  EXPECT_EQ(testing::FindEmsHandle("Drelm123"), -1);
  EXPECT_EQ(testing::FindEmsHandle("drelmX"), handles[2]);
  EXPECT_EQ(testing::FindEmsHandle("HUBMain "), handles[3]);
  EXPECT_EQ(testing::FindEmsHandle("Drel"), handles[4]);
  EXPECT_NE(testing::FindEmsHandle("HUBDRELM"), -1);
  EXPECT_EQ(EMSFreePageCount(), free0 - 3);

  // Mapping shows the page's bytes in the frame; freeing gives the pages back.
  EXPECT_TRUE(EMSMapPage(handles[3], 0, 3, status));
  pc::Poke8(FarPtr(0xEC00, 0), 0x77);
  EXPECT_TRUE(EMSMapPage(handles[2], 0, 3, status));
  EXPECT_TRUE(EMSMapPage(handles[3], 0, 3, status));
  EXPECT_EQ(Peek8(FarPtr(0xEC00, 0)), 0x77);
  EXPECT_EQ(EMSFreeHandle(handles[3]), 0);
  EXPECT_EQ(EMSFreeHandle(handles[3]), 0x83);  // no longer a handle
  EXPECT_EQ(EMSFreePageCount(), free0 - 2);

  // Allocate, find and map answer TRUE and status 0 whatever the manager said.
  status = 0xFF;
  EXPECT_TRUE(EMSAllocateNamedPages(0x7FFF, "TooMany", handle, status));
  EXPECT_EQ(status, 0);
  status = 0xFF;
  EXPECT_TRUE(EMSMapPage(0x00FE, 0, 0, status));
  EXPECT_EQ(status, 0);
}

// LoadSharedDisplayDriver: the area's driver, replaced only when the path changed.
class SharedDriverTest : public HubInterfaceTest {
 protected:
  void SetUp() override {
    log = testing::AllocateBlock(testing::kLogBytes / 16);
    area = m.MakeSharedArea();
    ASSERT_TRUE(HUBInitComm());
    loadSeg = SharedAreaAt(area.seg).driverLoadSegment;
    // The launcher's driver, loaded at driverLoadSegment.
    testing::PlaceFakeDriver(loadSeg, kDisplaySlotCount, log);
    SharedAreaAt(area.seg).driverSlotTable = testing::FakeSlotTable(loadSeg);
    m.WriteFile("DRV/NEW.DRV", testing::FakeDriverFile(kDisplaySlotCount, log, 2));
    m.TakeConsole();
  }
  uint16_t Log(uint16_t field) const { return Peek16(FarPtr(log, field)); }
  FarPtr Path(const std::string& text) {
    pc::PokeString(path.ptr(), text);
    return path.ptr();
  }

  uint16_t log = 0, loadSeg = 0;
  FarPtr area;
  pc::Scratch path{64};
};

TEST_F(SharedDriverTest, TheLoadedDriverIsKept) {
  const std::string before = Bytes(area, kDriverImageOffset + testing::kFakeImageBytes);
  // The launcher's path, as after a chain.
  LoadSharedDisplayDriver(HUB_SHARED_AREA_FIELD(area.seg, configuredDriverPath));
  LoadSharedDisplayDriver(Path("C:\\DRV\\FAKE.DRV"));
  EXPECT_EQ(m.TakeConsole(), "");
  EXPECT_EQ(Bytes(area, kDriverImageOffset + testing::kFakeImageBytes), before);
  EXPECT_EQ(Log(testing::kLogEntryCalls), 0);
}

TEST_F(SharedDriverTest, ANewPathClosesTheOldDriverAndLoadsTheNewOne) {
  struct Case {
    uint16_t driverLoaded;  // before
    uint16_t closeCalls;    // CloseGraphics of the old driver
    uint16_t after;
  } cases[] = {
      {0xFFFF, 1, 0xFF01},  // the launcher's mark; the shell sets the low byte
      {0x0000, 0, 0x0001},  // no driver loaded: nothing to close
      {0x0100, 0, 0x0101},  // only the low byte counts
  };
  for (const Case& c : cases) {
    testing::PlaceFakeDriver(loadSeg, kDisplaySlotCount, log);
    std::memset(pc::RealAt(FarPtr(log, 0), testing::kLogBytes), 0, testing::kLogBytes);
    pc::PokeString(HUB_SHARED_AREA_FIELD(area.seg, loadedDriverPath), "C:\\DRV\\FAKE.DRV");
    SharedAreaAt(area.seg).driverLoaded = c.driverLoaded;
    SharedAreaAt(area.seg).driverColourCount = 16;
    const std::string newPath = std::string("C:\\DRV\\NEW.DRV") + std::string(50, '\0');
    pc::CopyToReal(path.ptr(), newPath.data(), 64);
    LoadSharedDisplayDriver(path.ptr());

    EXPECT_EQ(m.TakeConsole(), "Loading \"C:\\DRV\\NEW.DRV\"\r\n");
    EXPECT_EQ(Log(uint16_t(testing::kLogSlotCalls + 2 * unsigned(DriverSlot::CloseGraphics))), c.closeCalls);
    EXPECT_EQ(Log(testing::kLogEntryCalls), 1);
    EXPECT_EQ(Log(testing::kLogEntryMagic), 0xA55A);
    EXPECT_EQ(SharedAreaAt(area.seg).driverLoaded, c.after);
    EXPECT_EQ(Bytes(HUB_SHARED_AREA_FIELD(area.seg, loadedDriverPath), 64), newPath);
    EXPECT_EQ(SharedAreaAt(area.seg).driverSlotTable, testing::FakeSlotTable(loadSeg));
    EXPECT_EQ(SharedAreaAt(area.seg).driverColourCount, 2);
    // The image went to driverLoadSegment, relocated by it.
    EXPECT_EQ(Peek16(FarPtr(loadSeg, testing::kFakeNameSegment)), loadSeg);
  }
}

// The real generic VGA driver, reloaded into the area and bound: every jump
// slot leads into its table, and it answers through them.
TEST(SharedDriverImage, VidsetupDriverLoadsBindsAndAnswers) {
  HubIfMachine m;
  const FarPtr area = m.MakeSharedArea();
  SharedAreaAt(area.seg).driverLoaded = 0;
  std::filesystem::create_directories(m.HostPath("DRV"));
  std::filesystem::copy_file(HUB_DRIVER_DIR "/VIDSETUP.DRV", m.HostPath("DRV/VIDSETUP.DRV"));
  ASSERT_TRUE(HUBInitComm());
  pc::Scratch path(64);
  pc::PokeString(path.ptr(), "C:\\DRV\\VIDSETUP.DRV");
  m.TakeConsole();
  LoadSharedDisplayDriver(path.ptr());
  EXPECT_EQ(m.TakeConsole(), "Loading \"C:\\DRV\\VIDSETUP.DRV\"\r\n") << "a quiet load prints no banner";

  const FarPtr table = SharedAreaAt(area.seg).driverSlotTable;
  EXPECT_EQ(table.seg, SharedAreaAt(area.seg).driverLoadSegment);
  EXPECT_EQ(SharedAreaAt(area.seg).driverColourCount, 16);
  SetDisplayVector(table);
  SetDriverToDisplay();
  for (unsigned k = 0; k < kDriverSlotCount; ++k) {
    const FarPtr slot = DriverJumpSlot(DriverSlot(k));
    EXPECT_EQ(Peek8(slot), 0xEA) << "slot " << k;
    EXPECT_EQ(Peek16(slot + 1), Peek16(table + int(2 * k))) << "slot " << k;
    EXPECT_EQ(Peek16(slot + 3), table.seg) << "slot " << k;
  }
  pc::Scratch size(4);
  pc::Regs r;
  // in-out maxX, in-out maxY: two far addresses, segment pushed first.
  CallDriverSlot(DriverSlot::GetScreenSize, r,
                 {size.ptr().seg, size.ptr().off, size.ptr().seg, uint16_t(size.ptr().off + 2)});
  EXPECT_EQ(Peek16(size.ptr()), 639);
  EXPECT_EQ(Peek16(size.ptr() + 2), 479);
}

TEST(SharedDriverFailure, ALoadErrorEndsTheProgramWithTheDosCode) {
  HubIfMachine m;
  const FarPtr area = m.MakeSharedArea();
  SharedAreaAt(area.seg).driverLoaded = 0;  // nothing to close first
  m.WriteFile("DRV/OTHER.DRV", "");
  std::string out;
  EXPECT_EQ(m.Run("LOADDRV C:\\DRV\\NONE.DRV", &out), 0x0002);
  EXPECT_EQ(out,
            "Loading \"C:\\DRV\\NONE.DRV\"\r\n"
            "\r\nAn Error was encountered during the loading of this driver\r\n"
            "\r\nMSDOS Error #  2 File Not Found\r\n");
}

// An image larger than the area's room, or one whose entry asks for more, is
// refused with error 8 and never written over what follows the area.
TEST(SharedDriverFailure, ADriverLargerThanTheRoomIsRefused) {
  HubIfMachine m;
  const FarPtr area = m.MakeSharedArea();
  const FarPtr after(uint16_t(area.seg + kSharedAreaSize / 16), 0);
  // What follows the area: the header and data of the launcher's resident block.
  ASSERT_EQ(m.resident(), after.seg + 1);
  const size_t afterBytes = 16 * (1 + testing::kResidentParagraphs);
  const uint16_t log = testing::AllocateBlock(testing::kLogBytes / 16);
  std::string roomy = testing::FakeDriverFile(kDisplaySlotCount, log);
  roomy[0x0A] = char(kSharedAreaDriverParagraphs & 0xFF);  // minimum allocation: the whole room again
  roomy[0x0B] = char(kSharedAreaDriverParagraphs >> 8);
  m.WriteFile("DRV/ROOMY.DRV", roomy);
  m.WriteFile("DRV/PLAIN.DRV", std::string(kSharedAreaDriverParagraphs * 16 + 1, 'x'));
  m.WriteFile("DRV/GREEDY.DRV",
              testing::FakeDriverFile(kDisplaySlotCount, log, 16, uint16_t(kSharedAreaDriverParagraphs + 1)));
  m.WriteFile("DRV/FULL.DRV", testing::FakeDriverFile(kDisplaySlotCount, log, 16, kSharedAreaDriverParagraphs));

  struct Case {
    const char* file;
    uint16_t word;  // the program's exit
    bool loaded;    // the image went into the room
    uint16_t entryCalls;
  } cases[] = {
      {"PLAIN.DRV", 8, false, 0},  // one byte more than the room
      {"ROOMY.DRV", 8, false, 0},  // the load image fits, its minimum allocation does not
      {"GREEDY.DRV", 8, true, 1},  // the entry asks for one paragraph more than the room
      {"FULL.DRV", 0, true, 1},    // the entry asks for the whole room
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SharedAreaAt(area.seg).driverLoaded = 0;  // nothing to close first
    std::memset(pc::RealAt(area + kDriverImageOffset, kDriverImageRoom), 0x5A, kDriverImageRoom);
    pc::Poke16(FarPtr(log, testing::kLogEntryCalls), 0);
    const std::string before = Bytes(after, afterBytes);
    std::string out;
    const std::string path = std::string("C:\\DRV\\") + c.file;
    EXPECT_EQ(m.Run("LOADDRV " + path, &out), c.word);
    const std::string refusal =
        "\r\nAn Error was encountered during the loading of this driver\r\n\r\nMSDOS Error #  8 Memory Limit\r\n";
    EXPECT_EQ(out, "Loading \"" + path + "\"\r\n" + (c.word ? refusal : std::string("LOADED\r\n")));
    EXPECT_EQ(Bytes(after, afterBytes), before) << "nothing written past the area";
    EXPECT_EQ(Peek8(area + kDriverImageOffset) != 0x5A, c.loaded);
    EXPECT_EQ(Peek16(FarPtr(log, testing::kLogEntryCalls)), c.entryCalls);
  }
}

}  // namespace
}  // namespace hub::lib

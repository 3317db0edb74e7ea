// The driver-image loader's room check, with the released WDHIRES image.
#include "lib/driver_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/hub_interface.h"
#include "lib/testing/hubif_fakes_rig.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/testing/machine_rig.h"

namespace hub::lib {
namespace {

using pc::FarPtr;


std::string DriverFile(const std::string& name) {
  std::ifstream f(std::string(HUB_DRIVER_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct LoadResult {
  uint8_t error = 0xEE;
  uint16_t paragraphs = 0;  // what the entry returned in AX
};

class CheckedLoad : public ::testing::Test {
 protected:
  CheckedLoad() {
    machine_.WriteFile("DRV/WDHIRES.DRV", DriverFile("WDHIRES.DRV"));
    record_ = FarPtr(testing::AllocateBlock(1), 0);
  }
  // Loads the file at segment into a room of the given size and calls its
  // entry with the record.
  LoadResult Load(const std::string& path, uint16_t segment, uint16_t room, bool callEntry = true) {
    pc::Scratch name(path.size() + 1);
    pc::Scratch::PutString(name, path);
    LoadResult r;
    LoadDriverImage(name.ptr(), segment, segment, room, callEntry, record_, true, r.error, &r.paragraphs);
    return r;
  }
  // Fills the room's paragraphs and the next ones with a pattern.
  void Mark(uint16_t segment, uint16_t paragraphs) {
    std::memset(pc::RealAt(FarPtr(segment, 0), size_t(paragraphs) * 16), 0x5A, size_t(paragraphs) * 16);
  }
  bool Untouched(uint16_t segment, uint16_t paragraphs) {
    const uint8_t* p = pc::RealAt(FarPtr(segment, 0), size_t(paragraphs) * 16);
    for (size_t i = 0; i < size_t(paragraphs) * 16; ++i)
      if (p[i] != 0x5A) return false;
    return true;
  }
  pc::testing::TestMachine machine_;
  FarPtr record_;
};

TEST_F(CheckedLoad, AnImageThatFitsIsLoadedAndItsEntryCalled) {
  const uint16_t seg = testing::AllocateBlock(kSharedAreaDriverParagraphs);
  EntryRecordAt(record_).magic = kDriverMagicQuiet;
  const LoadResult r = Load("C:\\DRV\\WDHIRES.DRV", seg, kSharedAreaDriverParagraphs);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.paragraphs, 1216);
  EXPECT_EQ(EntryRecordAt(record_).kind, 13);
  EXPECT_EQ(kSharedAreaDriverParagraphs, 29808 / 16);
}

TEST_F(CheckedLoad, ImagesTooLargeForTheRoomAreRefusedBeforeLoading) {
  // WDHIRES: 1214 paragraphs of load image, 1216 with its minimum allocation.
  // A plain image is loaded whole (its entry is not called here).
  machine_.WriteFile("DRV/PLAIN.BIN", std::string(0x100 * 16 + 1, 'x'));
  machine_.WriteFile("DRV/EXACT.BIN", std::string(0x100 * 16, 'x'));
  struct Case {
    const char* path;
    uint16_t room;
    uint8_t error;
  } cases[] = {
      {"C:\\DRV\\WDHIRES.DRV", 1000, 8}, {"C:\\DRV\\WDHIRES.DRV", 1214, 8}, {"C:\\DRV\\WDHIRES.DRV", 1215, 8},
      {"C:\\DRV\\WDHIRES.DRV", 1216, 0}, {"C:\\DRV\\PLAIN.BIN", 0x100, 8},   {"C:\\DRV\\EXACT.BIN", 0x100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.room));
    const bool plain = std::strstr(c.path, ".BIN") != nullptr;
    const uint16_t seg = testing::AllocateBlock(0x600);
    Mark(seg, 0x600);
    EntryRecordAt(record_).magic = kDriverMagicQuiet;
    const LoadResult r = Load(c.path, seg, c.room, !plain);
    EXPECT_EQ(r.error, c.error);
    if (c.error) {
      EXPECT_TRUE(Untouched(seg, 0x600)) << "nothing loaded";
    } else {
      EXPECT_FALSE(Untouched(seg, 1)) << "loaded";
      EXPECT_TRUE(Untouched(uint16_t(seg + c.room), uint16_t(0x600 - c.room))) << "nothing beyond the room";
    }
  }
}

TEST_F(CheckedLoad, AnEntryAskingForMoreThanTheRoomIsRefusedAndItsBlockPutBack) {
  // The same image with its header's extra paragraphs removed passes the
  // first check; its entry then asks for 1216 paragraphs.
  std::string file = DriverFile("WDHIRES.DRV");
  file[0x0A] = file[0x0B] = 0;
  machine_.WriteFile("DRV/BAD.DRV", file);
  const uint16_t seg = testing::AllocateBlock(1215);
  EntryRecordAt(record_).magic = kDriverMagicDialog;
  const LoadResult r = Load("C:\\DRV\\BAD.DRV", seg, 1215);
  EXPECT_EQ(r.error, 8);
  EXPECT_EQ(r.paragraphs, 1216);
  EXPECT_EQ(pc::dos::BlockSize(seg), 1215);
}

TEST_F(CheckedLoad, AMissingFileGivesTheDosError) {
  const uint16_t seg = testing::AllocateBlock(0x100);
  EXPECT_EQ(Load("C:\\DRV\\NONE.DRV", seg, 0x100).error, 2);
  DriverImageNeeds needs;
  pc::Scratch name(32);
  pc::Scratch::PutString(name, "C:\\DRV\\NONE.DRV");
  EXPECT_EQ(ReadDriverImageNeeds(name.ptr(), needs), 2);
}

TEST_F(CheckedLoad, ImagesWithNothingToLoadAreRefusedAsInvalid) {
  machine_.WriteFile("DRV/EMPTY.DRV", "");
  machine_.WriteFile("DRV/SHORT.DRV", "MZ" + std::string(10, '\0'));  // a header cut short
  std::string backwards = DriverFile("WDHIRES.DRV");
  backwards[0x08] = backwards[0x09] = char(0xFF);  // more header paragraphs than the file holds
  machine_.WriteFile("DRV/BACK.DRV", backwards);
  const uint16_t seg = testing::AllocateBlock(0x100);
  for (const char* path : {"C:\\DRV\\EMPTY.DRV", "C:\\DRV\\SHORT.DRV", "C:\\DRV\\BACK.DRV"}) {
    Mark(seg, 0x100);
    EXPECT_EQ(Load(path, seg, 0x100).error, 0x0B) << path;
    EXPECT_TRUE(Untouched(seg, 0x100)) << path << ": nothing loaded or called";
  }
}

}  // namespace
}  // namespace hub::lib

// The entry of each display driver image: what it reports per magic word, the
// block resize and the banner.
#include <gtest/gtest.h>

#include <algorithm>

#include "drivers/display/testing/driver_rig.h"
#include "lib/driver_entry_record.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::display {
namespace {

using pc::Adapter;
using pc::FarPtr;
using testing::DriverRig;

struct EntryCase {
  const char* file;
  Adapter adapter;
  uint16_t paragraphs;  // 5Eh + (4000h + 2 x rows) / 16 + 2
  uint16_t colours;
  uint16_t maxX, maxY;
  const char* banner;
};
const EntryCase kEntryCases[] = {
    {"WDHIRES.DRV", Adapter::Wd90c00, 1216, 16, 1023, 767, "HUB display driver WDHIRES"},
    {"VIDSETUP.DRV", Adapter::Vga, 1180, 16, 639, 479, "HUB generic VGA display driver"},
    {"VESA800.DRV", Adapter::Vga, 1195, 16, 799, 599, "HUB generic VGA display driver"},
    {"EGAHIRES.DRV", Adapter::Ega, 1163, 16, 639, 349, "HUB display driver EGAHIRES"},
    {"HERCMONO.DRV", Adapter::Hercules, 1163, 2, 719, 347, "HUB display driver HERCMONO"},
};

struct MagicCase {
  uint16_t magic;
  bool colourWritten;
  bool resizedAndPrinted;
};
const MagicCase kMagicCases[] = {
    {0xA55A, true, false},
    {0xA55B, true, true},
    {0x0000, false, true},
};

class DriverEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(DriverEntry, ReportsKindTableColoursAndParagraphsPerMagicWord) {
  const EntryCase& c = GetParam();
  for (const MagicCase& m : kMagicCases) {
    SCOPED_TRACE(m.magic);
    // The rig calls the entry once with the record's field 8 holding 0; a
    // second call shows what the entry writes with this magic word.
    DriverRig rig(c.adapter, c.file, m.magic);
    const FarPtr rec = rig.record();
    EXPECT_EQ(rig.paragraphs(), c.paragraphs) << "the count does not depend on the magic word";
    EXPECT_EQ(lib::EntryRecordAt(rec).kind, 13);
    EXPECT_EQ(lib::EntryRecordAt(rec).slotTable.seg, rig.loadSegment());
    EXPECT_EQ(lib::EntryRecordAt(rec).slotTable.off, uint16_t(3 + pc::Peek16(FarPtr(rig.loadSegment(), 1)) - 104));
    EXPECT_EQ(lib::EntryRecordAt(rec).colourCount, m.colourWritten ? c.colours : 0);
    EXPECT_EQ(pc::dos::BlockSize(rig.loadSegment()), m.resizedAndPrinted ? c.paragraphs : 0x800);
    const bool printed = rig.machine().ConsoleLog().find(c.banner) != std::string::npos;
    EXPECT_EQ(printed, m.resizedAndPrinted) << rig.machine().ConsoleLog();

    // A fresh call of the same image gives the same answers (the entry keeps
    // no state of its own).
    lib::EntryRecordAt(rec).colourCount = 0xBEEF;
    pc::Regs r;
    pc::FarCall(FarPtr(rig.loadSegment(), 0), r, {rec.seg, rec.off});
    EXPECT_EQ(r.ax, c.paragraphs);
    EXPECT_EQ(lib::EntryRecordAt(rec).colourCount, m.colourWritten ? c.colours : 0xBEEF);
  }
}

TEST_P(DriverEntry, ScreenSizeIsTheAdaptersLargestDeviceCoordinates) {
  const EntryCase& c = GetParam();
  DriverRig rig(c.adapter, c.file);
  pc::Scratch s(4);
  rig.Slot(6, {s.ptr().seg, s.ptr().off, s.ptr().seg, uint16_t(s.ptr().off + 2)});
  EXPECT_EQ(pc::Peek16(s.ptr()), c.maxX);
  EXPECT_EQ(pc::Peek16(s.ptr() + 2), c.maxY);
  EXPECT_EQ(rig.state().deviceSize, std::max(c.maxX, c.maxY) + 1);
}

INSTANTIATE_TEST_SUITE_P(Images, DriverEntry, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& i) {
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
}  // namespace hub::display

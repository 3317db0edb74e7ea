// Both formatters' entry, header, slot table, stubs and OpenGraphics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/printer/image/formatter_builder.h"
#include "drivers/printer/testing/formatter_rig.h"
#include "lib/driver_entry_record.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::printer {
namespace {

using pc::FarPtr;
using testing::FormatterRig;

// The expectations that differ between the two images. The offset and name are stated here by
// hand, so a change in the image layout shows up as a failure instead of being followed silently.
struct ImageCase {
  const char* file;
  FormatterKind kind;
  uint16_t nameOffset;
  const char* name;
  const char* banner;
};
const ImageCase kImages[] = {
    {"PRNFMT.DRV", FormatterKind::General, 6, "General Printer Formatter  X4.10",
     "HUB general printer formatter PRNFMT"},
    {"PLOTFMT.DRV", FormatterKind::Plotting, 5, "Plotting Printer Formatter  X4.10",
     "HUB plotting printer formatter PLOTFMT"},
};

// Reads exactly n bytes and stops at no terminator, so the caller can compare the closing CR, LF
// and "$" as well.
std::string TextAt(FarPtr p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char(pc::Peek8(p + int(i)));
  return s;
}

class Formatters : public ::testing::TestWithParam<ImageCase> {};

// Each magic word gets a freshly loaded image, because the entry resizes the block and a second
// call on the same image would prove nothing about the first.
TEST_P(Formatters, EntryResizesPrintsAndReportsWhateverTheMagicWord) {
  const ImageCase& c = GetParam();
  const uint16_t paragraphs = kFormatterImageBytes / 16 + 2;
  for (const uint16_t magic : {uint16_t(0), lib::kDriverMagicQuiet, lib::kDriverMagicDialog}) {
    SCOPED_TRACE(magic);
    FormatterRig rig(c.file, magic);
    const lib::DriverEntryRecord& rec = lib::EntryRecordAt(rig.record());
    EXPECT_EQ(rig.paragraphs(), paragraphs);
    EXPECT_EQ(rec.kind, 4);
    EXPECT_EQ(rec.slotTable.seg, rig.loadSegment());
    EXPECT_EQ(rec.slotTable.off, FormatterOffsetsOf(c.kind).slotTable);
    EXPECT_EQ(rec.colourCount, 0) << "field 8 is left alone";
    // The size is also asked of DOS, since the entry reports its paragraph count even when the
    // resize fails.
    EXPECT_EQ(pc::dos::BlockSize(rig.loadSegment()), paragraphs);
    const std::string log = rig.machine().ConsoleLog();
    EXPECT_NE(log.find(std::string(c.name) + "\r\n" + c.banner), std::string::npos) << log;
  }
}

TEST_P(Formatters, HeaderHoldsTheNameAtItsOffsetAndTheBannerAt41) {
  const ImageCase& c = GetParam();
  FormatterRig rig(c.file);
  const FarPtr base(rig.loadSegment(), 0);
  EXPECT_EQ(pc::Peek8(base), 0xE9);
  for (uint16_t i = 3; i < c.nameOffset; ++i) EXPECT_EQ(pc::Peek8(base + i), 0) << i;
  const std::string name = std::string(c.name) + "\r\n$";
  EXPECT_EQ(TextAt(base + c.nameOffset, name.size()), name);
  // Both names end just before the banner: 6 + 32 characters + 3 for CR, LF and "$" is 41, and 5 +
  // 33 + 3 is 41 too. A longer name therefore needs a smaller offset.
  EXPECT_EQ(c.nameOffset + name.size(), 41u);
  EXPECT_EQ(TextAt(base + 41, std::string(c.banner).size()), c.banner);
  // E9h is a three-byte near jump whose displacement counts from the byte after it, hence the 3.
  const uint16_t entry = uint16_t(3 + pc::Peek16(base + 1));
  EXPECT_EQ(entry, FormatterOffsetsOf(c.kind).slotTable + 2 * 57) << "the entry follows the 57-entry table";
}

// Calls each slot the formatter does not implement through the table itself, so a wrong table
// entry fails here as well as a wrong stub.
TEST_P(Formatters, UnimplementedSlotsReturnAtOnceWithTheStackBalanced) {
  const ImageCase& c = GetParam();
  FormatterRig rig(c.file);
  const FarPtr table = lib::EntryRecordAt(rig.record()).slotTable;
  // A copy, not a reference: it must keep the values from before the calls for the comparison at
  // the end.
  FormatterState before = rig.state();
  unsigned stubs = 0;
  for (unsigned k = 0; k < kFormatterSlotCount; ++k) {
    if (Implements(c.kind, k)) continue;
    SCOPED_TRACE(k);
    ++stubs;
    const FarPtr target(table.seg, pc::Peek16(table + int(2 * k)));
    const unsigned bytes = SlotArgBytes(k);
    if (bytes == 0) {
      // CBh is a far return that removes no arguments; CAh is one followed by a word with the
      // number of argument bytes to remove.
      EXPECT_EQ(pc::Peek8(target), 0xCB);
    } else {
      EXPECT_EQ(pc::Peek8(target), 0xCA);
      EXPECT_EQ(pc::Peek16(target + 1), bytes);
    }
    // The far call faults unless the callee removes exactly its arguments.
    std::vector<uint16_t> args(bytes / 2, 0x1234);
    pc::Regs r;
    pc::FarCall(target, r, args.data(), unsigned(args.size()));
  }
  // Without this the test would pass with an empty loop if every slot counted as implemented.
  EXPECT_GT(stubs, 0u);
  EXPECT_EQ(std::memcmp(&before, &rig.state(), sizeof before), 0) << "a stub changes no state";
}

INSTANTIATE_TEST_SUITE_P(Images, Formatters, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<ImageCase>& i) {
                           // Test names may hold only letters, digits and underscores, so the name
                           // is cut before the dot: PRNFMT.DRV becomes PRNFMT.
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.'));
                         });

// Leaves `paragraphs` free in the largest block by filling the rest.
void LeaveFree(uint16_t paragraphs) {
  // Asking for FFFFh paragraphs cannot succeed and yields the largest free size. The extra 1 pays
  // for the header paragraph of the block that stays free: with 9000 free and 2000 wanted, 6999
  // are taken and 6999 + 1 + 2000 is 9000.
  uint16_t segment = 0, largest = 0;
  pc::DosAllocate(0xFFFF, &segment, &largest);
  ASSERT_GT(largest, paragraphs);
  ASSERT_EQ(pc::DosAllocate(uint16_t(largest - paragraphs - 1), &segment), 0);
  pc::DosAllocate(0xFFFF, &segment, &largest);
  ASSERT_EQ(largest, paragraphs);
}

TEST(FormatterOpenGraphics, BufferSizeFollowsFreeMemoryAndMinBytes) {
  struct Case {
    const char* what;
    uint16_t freeParagraphs;
    uint16_t minBytes;
    uint16_t ax;
    uint8_t status;
  };
  // The limit of 0FFFh paragraphs is 65520 bytes. A minimum of 65519 needs 65519 div 16 + 1 = 4095
  // paragraphs and just fits, while 65520 needs 4096. A minimum of 20000 needs 1251, which 2000
  // free paragraphs cover and 1000 do not.
  const Case cases[] = {
      {"plenty free: the largest buffer", 6400, 20000, 65520, 0},
      {"the largest minimum that still fits 0FFFh paragraphs", 6400, 65519, 65520, 0},
      {"65 520 needs 1000h paragraphs", 6400, 65520, 0, 8},
      {"less free than 0FFFh: what is free", 2000, 20000, 32000, 0},
      {"less free than minBytes needs", 1000, 20000, 0, 8},
  };
  for (const ImageCase& image : kImages) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(image.file) + ": " + c.what);
      FormatterRig rig(image.file);
      // Memory is filled only after the rig has loaded the image, so the image itself does not use
      // up the paragraphs left free.
      LeaveFree(c.freeParagraphs);
      const FormatterRig::Opened o = rig.OpenGraphics(c.minBytes);
      EXPECT_EQ(o.ax, c.ax);
      EXPECT_EQ(o.status, c.status);
      if (c.status == 0) {
        EXPECT_EQ(o.buffer.off, 0);
        EXPECT_EQ(o.buffer.seg, rig.state().bufferSegment);
        // DOS counts the block in paragraphs, the slot returns bytes.
        EXPECT_EQ(pc::dos::BlockSize(o.buffer.seg) * 16u, c.ax);
        rig.Slot(1);
        EXPECT_EQ(rig.state().bufferSegment, 0);
      } else {
        EXPECT_EQ(rig.state().bufferSegment, 0);
      }
    }
  }
}

}  // namespace
}  // namespace hub::printer

// The driver image files: MZ header, driver header words, banner, stubs, slot
// table, entry block and relocations, and what loading at two segments does.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "drivers/display/image/image_builder.h"
#include "drivers/display/image/mz_image.h"
#include "drivers/display/image/slot_table.h"
#include "drivers/display/testing/driver_rig.h"
#include "lib/driver_entry_record.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::display {
namespace {

using pc::FarPtr;

// One expected image. The generic flag picks the header layout that the checks read: the template
// keeps its name pointer at words 11 and 13 and its banner at 15, the other images at 3 and 5 with
// the banner at 7. VESA800 counts as generic because patching changes its fields and leaves the
// header layout alone.
struct ImageCase {
  const char* file;
  bool generic;
  const char* name;
};
const ImageCase kImages[] = {
    {"WDHIRES.DRV", false, "Western Digital WD90C00 1024x768 16 color"},
    {"VIDSETUP.DRV", true, "IBM VGA or Compatible 640x480 16 color"},
    {"VESA800.DRV", true, "VESA      Super VGA 800x600 16 color"},
    {"EGAHIRES.DRV", false, "Enhanced Graphics Adapter 640x350 16 color"},
    {"HERCMONO.DRV", false, "Hercules Graphics Card 720x348 monochrome"},
};

// Argument bytes each slot removes, slot by slot.
const uint8_t kArgBytes[kDisplaySlotCount] = {10, 0, 10, 0, 0, 0, 8, 0, 2, 0, 2, 8, 4, 6, 4, 0, 0, 16,
                                              6,  8, 4,  10, 10, 8, 4, 2, 6, 6, 8, 4, 4, 4, 18, 10, 10, 12,
                                              12, 8, 8, 10, 10, 12, 8, 8, 8, 8, 0, 0, 0, 8, 0, 8};

// Builds all five images on each call and picks one by file name. An unknown name records a
// failure and yields an empty vector, so a misspelt case shows up in the test report.
std::vector<uint8_t> FileOf(const std::string& name) {
  for (NamedImage& image : BuildDisplayImages())
    if (image.fileName == name) return image.bytes;
  ADD_FAILURE() << "no image " << name;
  return {};
}

// An image file split into its header facts and its load image. Offsets passed to Word count from
// the start of the load image, and the words are still unrelocated, as stored in the file.
struct Parsed {
  MzInfo mz;
  std::vector<uint8_t> load;
  uint16_t Word(size_t at) const { return Get16(load, at); }
  // The displacement of an E9h jump counts from the byte after the three-byte instruction, so a
  // displacement of 200 leads to offset 203.
  uint16_t entry() const { return uint16_t(3 + Word(1)); }
};

// Cuts the load image out of the file by the sizes ReadMzInfo reports, leaving the relocations in
// mz for the tests that compare them.
Parsed Parse(const std::vector<uint8_t>& file) {
  Parsed p;
  std::string error;
  EXPECT_TRUE(ReadMzInfo(file, &p.mz, &error)) << error;
  p.load.assign(file.begin() + p.mz.headerBytes, file.begin() + p.mz.headerBytes + p.mz.loadBytes);
  return p;
}

// Reads up to the NUL or the end of the load image, whichever comes first, so an unterminated text
// ends the loop too.
std::string TextAt(const Parsed& p, size_t at) {
  std::string s;
  while (at < p.load.size() && p.load[at]) s += char(p.load[at++]);
  return s;
}

TEST(DriverImageLayout, MzHeaderDescribesAnImageWithNoEntryPoint) {
  for (const NamedImage& image : BuildDisplayImages()) {
    SCOPED_TRACE(image.fileName);
    const std::vector<uint8_t>& f = image.bytes;
    // Stops the test here for a short file, because the reads below index the header without a
    // check.
    ASSERT_GE(f.size(), 512u);
    EXPECT_EQ(f[0], 'M');
    EXPECT_EQ(f[1], 'Z');
    EXPECT_EQ(Get16(f, 8), 32) << "a 512-byte header";
    EXPECT_EQ(Get16(f, 0x14), 0) << "IP";
    EXPECT_EQ(Get16(f, 0x16), 0) << "CS";
    // The page count is rounded up and word 2 holds the bytes used in the last page. A file of
    // 1300 bytes gives 3 pages and 276 bytes; a file that fills its last page gives 0.
    EXPECT_EQ(Get16(f, 4), (f.size() + 511) / 512);
    EXPECT_EQ(Get16(f, 2), f.size() % 512);
    // The driver set-up program reads at most 32768 bytes of a template.
    EXPECT_LE(f.size(), 32768u);
  }
}

// Walks the code segment from the front, computing each part's place from the end of the one
// before, so a gap or an overlap anywhere shifts all later checks.
TEST(DriverImageLayout, HeaderWordsBannerStubsTableAndEntryFollowEachOther) {
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.file);
    const Parsed p = Parse(FileOf(c.file));
    ASSERT_EQ(p.load[0], 0xE9) << "near jump to the entry";
    size_t banner;
    if (c.generic) {
      EXPECT_EQ(p.Word(5), 0);
      EXPECT_EQ(p.Word(7), 0);
      // A segment word in the file counts paragraphs from the load image's start, so segment * 16
      // + offset is the text's place in the load image.
      EXPECT_EQ(TextAt(p, size_t(p.Word(13)) * 16 + p.Word(11)), c.name) << "DNSEG:DNOFF";
      // With the row table at paragraph 45Eh the sum is 17888 + 1200 = 19088 bytes, which must be
      // the whole load image.
      EXPECT_EQ(p.Word(9) * 16u + 2 * 600u, p.load.size()) << "MXSEG: the 600-entry row table ends the image";
      banner = 15;
    } else {
      EXPECT_EQ(TextAt(p, size_t(p.Word(5)) * 16 + p.Word(3)), c.name) << "the name's far pointer";
      banner = 7;
    }
    size_t end = banner;
    while (end < p.load.size() && p.load[end] != '$') ++end;
    // Without a "$" the scan stops at the end of the image, and the range built next would reach
    // one byte past it.
    ASSERT_LT(end, p.load.size());
    const std::string text(p.load.begin() + banner, p.load.begin() + end + 1);
    // The search finds the first CR, so a position of size - 3 also proves that no earlier line
    // break exists.
    EXPECT_EQ(text.find('\r'), text.size() - 3) << "one line ending in CR, LF and $: " << text;
    EXPECT_EQ(text.substr(text.size() - 3), "\r\n$");

    size_t at = end + 1;
    EXPECT_EQ(p.load[at], 0xCB) << "stub removing 0 bytes";
    // The stub for 0 bytes is the one-byte far return CBh. The others are CAh with a 16-bit count,
    // three bytes each, hence a first step of 1 and then steps of 3. The loop ends with the offset
    // on the stub for 18 bytes.
    for (unsigned n = 2; n <= 18; n += 2) {
      at += n == 2 ? 1 : 3;
      EXPECT_EQ(p.load[at], 0xCA);
      EXPECT_EQ(p.Word(at + 1), n);
    }
    const size_t table = at + 3;
    // 52 slots of one 16-bit offset each make a table of 104 bytes.
    EXPECT_EQ(p.entry(), table + 2 * kDisplaySlotCount) << "the entry follows the table directly";
    // A gate takes four bytes: FEh, 38h and the 16-bit gate number. The two relocated segment
    // words follow it, which puts the end of the entry block at entry + 8.
    EXPECT_EQ(p.load[p.entry()], 0xFE);
    EXPECT_EQ(p.load[p.entry() + 1], 0x38);
    EXPECT_EQ(p.Word(p.entry() + 2), pc::kGateDriverEntry);
    if (c.generic) {
      EXPECT_EQ(p.Word(3), p.entry() + 8) << "IFOFF: the parameter block behind the entry block";
    }
  }
}

TEST(DriverImageLayout, EachSlotIsItsGateOrTheStubRemovingItsArgumentBytes) {
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.file);
    const Parsed p = Parse(FileOf(c.file));
    // Finds the table backwards from the entry, which works because the two are adjacent.
    const size_t table = p.entry() - 2 * kDisplaySlotCount;
    // The ten stubs take 1 + 9 * 3 = 28 bytes right before the table.
    const size_t stubs = table - 28;
    for (unsigned k = 0; k < kDisplaySlotCount; ++k) {
      SCOPED_TRACE("slot " + std::to_string(k));
      EXPECT_EQ(DisplaySlot(k).argBytes, kArgBytes[k]);
      const size_t target = p.Word(table + 2 * k);
      // The first byte at the target tells the two kinds apart: FEh starts a gate, while a stub
      // starts with CBh or CAh.
      if (p.load[target] == 0xFE) {
        EXPECT_EQ(p.load[target + 1], 0x38);
        // Gate numbers run in slot order, so a row moved within the slot table fails here even if
        // its argument bytes happen to match.
        EXPECT_EQ(p.Word(target + 2), pc::kGateDriverSlot0 + k);
        EXPECT_EQ(DisplaySlot(k).gate, pc::kGateDriverSlot0 + k);
      } else {
        const unsigned n = kArgBytes[k];
        // For 10 argument bytes the stub lies at 1 + 3 * 4 = 13 from the first one, for 18 at 25.
        EXPECT_EQ(target, stubs + (n == 0 ? 0 : 1 + 3 * (n / 2 - 1)));
        EXPECT_EQ(DisplaySlot(k).gate, 0);
      }
    }
    EXPECT_NE(p.load[p.Word(table + 2 * 18)], 0xFE) << "Reserved18 is a stub in every image";
  }
}

// Catches a slot row that names a gate for which no function is registered in this program. Rows
// with gate 0 have no function to look up.
TEST(DriverImageLayout, EveryGateOfTheTableHasItsCodeInThisProgram) {
  EXPECT_NE(pc::LookupGate(pc::kGateDriverEntry), nullptr);
  for (unsigned k = 0; k < kDisplaySlotCount; ++k)
    if (DisplaySlot(k).gate) {
      EXPECT_NE(pc::LookupGate(DisplaySlot(k).gate), nullptr) << DisplaySlot(k).name;
    }
}

TEST(DriverImageLayout, RelocationsAreTheSegmentWordsOfTheImage) {
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.file);
    const Parsed p = Parse(FileOf(c.file));
    std::set<uint32_t> got;
    // Relocations are compared as linear offsets, because different segment and offset pairs can
    // name the same byte.
    for (const Relocation& r : p.mz.relocations) got.insert(uint32_t(r.segment) * 16 + r.offset);
    // The data segment and entry segment words of the entry block, needed in every image.
    std::set<uint32_t> want = {uint32_t(p.entry() + 4), uint32_t(p.entry() + 6)};
    if (c.generic) {
      // The template relocates its row table paragraph at 9 and its name segment at 13; the other
      // images have only the name segment at 5.
      want.insert(9);
      want.insert(13);
    } else {
      want.insert(5);
    }
    EXPECT_EQ(got, want);
  }
}

TEST(DriverImageLayout, LoadedAtTwoSegmentsTheImagesDifferOnlyInRelocatedWords) {
  pc::testing::TestMachine m;
  testing::InstallDriverImages(m);
  const uint16_t segA = testing::AllocateBlock(0x800), segB = testing::AllocateBlock(0x800);
  ASSERT_TRUE(segA && segB);
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.file);
    const Parsed p = Parse(FileOf(c.file));
    for (uint16_t seg : {segA, segB}) {
      // The same segment serves as load address and relocation factor, so each relocated word
      // points into its own copy.
      ASSERT_EQ(pc::DosLoadOverlay(std::string("C:\\DRV\\") + c.file, seg, seg), 0);
    }
    std::set<size_t> relocated;
    for (const Relocation& r : p.mz.relocations) relocated.insert(size_t(r.segment) * 16 + r.offset);
    const uint8_t* a = pc::RealAt(FarPtr(segA, 0), p.load.size());
    const uint8_t* b = pc::RealAt(FarPtr(segB, 0), p.load.size());
    for (size_t i = 0; i < p.load.size(); ++i) {
      if (relocated.count(i)) {
        // A stored word of 5Eh loaded at segment 2000h must read 205Eh.
        EXPECT_EQ(uint16_t(a[i] | a[i + 1] << 8), uint16_t(p.Word(i) + segA)) << i;
        EXPECT_EQ(uint16_t(b[i] | b[i + 1] << 8), uint16_t(p.Word(i) + segB)) << i;
        // Skips the high byte of the relocated word, which would otherwise be compared as an
        // ordinary byte and differ between the copies.
        ++i;
      } else if (a[i] != b[i] || a[i] != p.load[i]) {
        ADD_FAILURE() << "byte " << i << " differs between the loads";
        // One mismatch is enough; going on could report thousands of bytes for a single shift.
        break;
      }
    }
    // Both copies work on their own: the entry reports each one's own segment,
    // and each keeps its own state.
    pc::Scratch rec(2 * sizeof(lib::DriverEntryRecord));
    const FarPtr recA = rec.ptr(), recB = rec.ptr() + sizeof(lib::DriverEntryRecord);
    lib::EntryRecordAt(recA).magic = lib::kDriverMagicQuiet;
    lib::EntryRecordAt(recB).magic = lib::kDriverMagicQuiet;
    pc::Regs r;
    // The call goes to offset 0, where the header's jump leads on to the entry.
    pc::FarCall(FarPtr(segA, 0), r, {recA.seg, recA.off});
    pc::FarCall(FarPtr(segB, 0), r, {recB.seg, recB.off});
    EXPECT_EQ(lib::EntryRecordAt(recA).slotTable.seg, segA);
    EXPECT_EQ(lib::EntryRecordAt(recB).slotTable.seg, segB);
    // The table holds offsets only, so a slot's far address pairs the offset read for slot k with
    // the segment of the table itself.
    auto slot = [](FarPtr record, unsigned k) {
      const uint16_t seg = lib::EntryRecordAt(record).slotTable.seg;
      return FarPtr(seg, pc::Peek16(FarPtr(seg, uint16_t(lib::EntryRecordAt(record).slotTable.off + 2 * k))));
    };
    // Slot 8 sets the colour and slot 7 reads it. Copy A is read only after copy B was set, so
    // state shared between the copies would show B's colour in A.
    pc::FarCall(slot(recA, 8), r, {0});
    pc::FarCall(slot(recB, 8), r, {1});
    pc::FarCall(slot(recA, 7), r, {});
    EXPECT_EQ(r.al(), 0);
    pc::FarCall(slot(recB, 7), r, {});
    // The Hercules image reports device colour 15 for colour 1; the other images report 1.
    EXPECT_EQ(r.al(), std::string(c.file) == "HERCMONO.DRV" ? 15 : 1);
  }
}

TEST(DriverImageLayout, SlotsWithoutCodeReturnAtOnceWithTheStackBalanced) {
  testing::DriverRig rig(pc::Adapter::Vga, "VIDSETUP.DRV");
  for (unsigned k = 0; k < kDisplaySlotCount; ++k) {
    // Only slots without a gate are called here. With the present table that is Reserved18 alone,
    // called with 6 / 2 = 3 zero words.
    if (DisplaySlot(k).gate) continue;
    SCOPED_TRACE(DisplaySlot(k).name);
    std::vector<uint16_t> args(DisplaySlot(k).argBytes / 2, 0);
    pc::Regs r;
    // A marker value: a stub is a bare far return and must leave the registers as they were.
    r.bx = 0x1234;
    const FarPtr t = rig.table();
    // The far-call primitive ends the program when the stub removes other
    // than the pushed bytes.
    pc::FarCall(FarPtr(t.seg, pc::Peek16(t + int(2 * k))), r, args.data(), unsigned(args.size()));
    EXPECT_EQ(r.bx, 0x1234);
  }
}

}  // namespace
}  // namespace hub::display

#include "platform/video/adapter.h"

#include <gtest/gtest.h>

#include "platform/testing/video_rig.h"
#include "platform/video/renderer.h"

namespace hub::pc::video {
namespace {

constexpr uint32_t A000 = kWindowBase;

// ---- Planar writes ---------------------------------------------------------

struct WriteCase {
  const char* name;
  uint8_t writeMode;
  uint8_t rotate;  // GC 03h: rotate count and function
  uint8_t enableSetReset, setReset, bitMask, mapMask;
  uint32_t target;  // window offset written (the latches come from offset 0)
  uint8_t value;
  uint8_t expect[4];
};

// Offset 0 holds 0Fh F0h 33h CCh in planes 0-3, offset 1 holds 11h 22h 44h 88h.
const WriteCase kWriteCases[] = {
    {"replace", 0, 0x00, 0, 0, 0xFF, 0x0F, 0, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
    {"and", 0, 0x08, 0, 0, 0xFF, 0x0F, 0, 0xF0, {0x00, 0xF0, 0x30, 0xC0}},
    {"or", 0, 0x10, 0, 0, 0xFF, 0x0F, 0, 0x0F, {0x0F, 0xFF, 0x3F, 0xCF}},
    {"xor", 0, 0x18, 0, 0, 0xFF, 0x0F, 0, 0xFF, {0xF0, 0x0F, 0xCC, 0x33}},
    {"rotate3", 0, 0x03, 0, 0, 0xFF, 0x0F, 0, 0x81, {0x30, 0x30, 0x30, 0x30}},
    {"bitmask keeps latch bits", 0, 0x00, 0, 0, 0x0F, 0x0F, 0, 0x00, {0x00, 0xF0, 0x30, 0xC0}},
    {"set/reset on planes 0 and 2", 0, 0x00, 0x05, 0x01, 0xFF, 0x0F, 0, 0x3C, {0xFF, 0x3C, 0x00, 0x3C}},
    {"set/reset with or and bitmask", 0, 0x10, 0x0F, 0x0A, 0x81, 0x0F, 0, 0x00, {0x0F, 0xF1, 0x33, 0xCD}},
    {"map mask", 0, 0x00, 0, 0, 0xFF, 0x06, 0, 0x55, {0x0F, 0x55, 0x55, 0xCC}},
    {"xor rotate1 bitmask", 0, 0x19, 0, 0, 0x3C, 0x0F, 0, 0x18, {0x03, 0xFC, 0x3F, 0xC0}},
    {"mode2 replace bitmask", 2, 0x00, 0, 0, 0xF0, 0x0F, 0, 0x05, {0xFF, 0x00, 0xF3, 0x0C}},
    {"mode2 and", 2, 0x08, 0, 0, 0xFF, 0x0F, 0, 0x0C, {0x00, 0x00, 0x33, 0xCC}},
    {"mode2 xor ignores rotate", 2, 0x1C, 0, 0, 0xFF, 0x0F, 0, 0x0F, {0xF0, 0x0F, 0xCC, 0x33}},
    {"mode3 data masks", 3, 0x00, 0x00, 0x09, 0xFF, 0x0F, 0, 0xF0, {0xFF, 0x00, 0x03, 0xFC}},
    {"mode3 rotate4 and bitmask", 3, 0x04, 0x00, 0x06, 0x3C, 0x0F, 0, 0xF0, {0x03, 0xFC, 0x3F, 0xC0}},
    {"mode1 latch copy", 1, 0x18, 0x0F, 0x0F, 0x00, 0x0B, 1, 0x00, {0x0F, 0xF0, 0x44, 0xCC}},
};

class PlanarWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PlanarWrite, MatchesHandComputedPlanes) {
  const WriteCase& c = GetParam();
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  rig.SetPlanes(0, {0x0F, 0xF0, 0x33, 0xCC});
  rig.SetPlanes(1, {0x11, 0x22, 0x44, 0x88});
  rig.Gc(kGcMode, c.writeMode);
  rig.Gc(kGcDataRotate, c.rotate);
  rig.Gc(kGcEnableSetReset, c.enableSetReset);
  rig.Gc(kGcSetReset, c.setReset);
  rig.Gc(kGcBitMask, c.bitMask);
  rig.MapMask(c.mapMask);
  rig.Read(A000);
  rig.Write(A000 + c.target, c.value);
  for (unsigned p = 0; p < 4; ++p)
    EXPECT_EQ(PlaneByte(rig.d, p, c.target), c.expect[p]) << c.name << ", plane " << p;
}

INSTANTIATE_TEST_SUITE_P(Video, PlanarWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// ---- Planar reads ----------------------------------------------------------

struct ReadCase {
  uint8_t mode;  // GC 05h
  uint8_t readMap, compare, dontCare;
  uint8_t expect;
};

// Planes F0h CCh AAh 0Fh: pixel colours 7 3 5 1 E A C 8 from the left.
const ReadCase kReadCases[] = {
    {0x00, 0, 0, 0, 0xF0}, {0x00, 1, 0, 0, 0xCC}, {0x00, 2, 0, 0, 0xAA}, {0x00, 3, 0, 0, 0x0F},
    {0x08, 0, 0x7, 0xF, 0x80},   // colour 7 only in the leftmost pixel
    {0x08, 0, 0xE, 0xF, 0x08},   // colour E
    {0x08, 0, 0x3, 0x3, 0xC0},   // planes 0 and 1 both set: colours 7 and 3
    {0x08, 0, 0x8, 0x8, 0x0F},   // plane 3 set
    {0x08, 0, 0x1, 0x7, 0x10},   // low three bits 001: colours 1 (and 9 if present)
    {0x08, 0, 0x0, 0x0, 0xFF},   // no plane cared for: every pixel matches
    {0x08, 3, 0x0, 0xF, 0x00},   // no pixel of colour 0; read map select is ignored
};

class PlanarRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PlanarRead, ReadModes) {
  const ReadCase& c = GetParam();
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  rig.SetPlanes(0x1234, {0xF0, 0xCC, 0xAA, 0x0F});
  rig.Gc(kGcMode, c.mode);
  rig.Gc(kGcReadMapSelect, c.readMap);
  rig.Gc(kGcColourCompare, c.compare);
  rig.Gc(kGcColourDontCare, c.dontCare);
  EXPECT_EQ(rig.Read(A000 + 0x1234), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Video, PlanarRead, ::testing::ValuesIn(kReadCases));

TEST(VideoLatches, EveryReadLoadsThemAndWriteMode1CopiesAllPlanes) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x10);
  rig.SetPlanes(100, {0x12, 0x34, 0x56, 0x78});
  rig.SetPlanes(200, {0x9A, 0xBC, 0xDE, 0xF0});
  // A compare-mode read loads the latches as well.
  rig.Gc(kGcMode, 0x09);
  rig.Read(A000 + 100);
  rig.Write(A000 + 300, 0xFF);
  rig.Read(A000 + 200);  // the latest read wins
  rig.Write(A000 + 301, 0x00);
  const uint8_t first[4] = {0x12, 0x34, 0x56, 0x78}, second[4] = {0x9A, 0xBC, 0xDE, 0xF0};
  for (unsigned p = 0; p < 4; ++p) {
    EXPECT_EQ(PlaneByte(rig.d, p, 300), first[p]);
    EXPECT_EQ(PlaneByte(rig.d, p, 301), second[p]);
  }
}

TEST(VideoWindow, OutsideTheWindowNothingHappens) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  rig.Write(0x9FFFF, 0xAB);
  rig.Write(0xB0000, 0xAB);
  EXPECT_EQ(rig.Read(0xB0000), 0xFF);
  EXPECT_EQ(rig.Read(0x9FFFF), 0xFF);
  for (uint8_t b : rig.planes) ASSERT_EQ(b, 0);
  rig.Write(A000 + 0xFFFF, 0xAB);
  EXPECT_EQ(PlaneByte(rig.d, 0, 0xFFFF), 0xAB);
}

// ---- WD90C00 ---------------------------------------------------------------

TEST(VideoWd90c00, ExtensionsNeedTheUnlock) {
  VideoRig rig(AdapterKind::Wd90c00);
  rig.SetMode(0x5D);
  rig.Gc(kGcBankA, 0x10);
  EXPECT_EQ(rig.GcRead(kGcBankA), 0xFF);
  EXPECT_EQ(rig.GcRead(kGcMemorySize), 0xFF);
  rig.Gc(kGcLock, 0x05);
  EXPECT_EQ(rig.GcRead(kGcLock), 0x05);
  EXPECT_EQ(rig.GcRead(kGcBankA), 0x00) << "the locked write had no effect";
  const uint8_t size = rig.GcRead(kGcMemorySize);
  rig.Gc(kGcMemorySize, uint8_t(size | 0x08));
  EXPECT_EQ(rig.GcRead(kGcMemorySize), size | 0x08);
  rig.Gc(kGcBankA, 0x10);
  EXPECT_EQ(rig.GcRead(kGcBankA), 0x10);
  // A mode set puts the banks back and locks the chip again.
  rig.SetMode(0x5D);
  EXPECT_EQ(rig.GcRead(kGcBankA), 0xFF);
  rig.Gc(kGcLock, 0x05);
  EXPECT_EQ(rig.GcRead(kGcBankA), 0x00);
  EXPECT_EQ(rig.GcRead(kGcMemorySize) & 0x08, 0);
}

struct BankCase {
  const char* name;
  bool split;
  uint8_t bankA, bankB;
  uint32_t window;
  uint32_t plane;
};

const BankCase kBankCases[] = {
    {"both zero: first 64 KB", true, 0x00, 0x00, 0xFFFF, 0xFFFF},
    {"unsplit 09h moves the lower half", false, 0x10, 0x00, 0x0000, 0x10000},
    {"unsplit 09h moves the upper half", false, 0x10, 0x00, 0x8000, 0x18000},
    {"unsplit ignores 0Ah", false, 0x00, 0x10, 0x0000, 0x00000},
    {"split 0Ah moves the lower half", true, 0x00, 0x10, 0x0000, 0x10000},
    {"split 0Ah leaves the upper half", true, 0x00, 0x10, 0x8000, 0x08000},
    {"split 09h: sprite store", true, 0x10, 0x00, 0x80C8, 0x180C8},
    {"split 4 KB granularity", true, 0x00, 0x13, 0x0123, 0x13123},
};

class WdBanking : public ::testing::TestWithParam<BankCase> {};

TEST_P(WdBanking, WindowOffsetToDisplayMemory) {
  const BankCase& c = GetParam();
  VideoRig rig(AdapterKind::Wd90c00);
  rig.SetMode(0x5D);
  rig.Gc(kGcLock, 0x05);
  if (c.split) rig.Gc(kGcMemorySize, uint8_t(rig.GcRead(kGcMemorySize) | 0x08));
  rig.Gc(kGcBankA, c.bankA);
  rig.Gc(kGcBankB, c.bankB);
  rig.Write(A000 + c.window, 0x5A);
  EXPECT_EQ(PlaneByte(rig.d, 0, c.plane), 0x5A) << c.name;
  EXPECT_EQ(PlaneByte(rig.d, 3, c.plane), 0x5A) << c.name;
  rig.SetPlanes(c.plane, {0x01, 0x02, 0x03, 0x04});
  rig.Gc(kGcReadMapSelect, 2);
  EXPECT_EQ(rig.Read(A000 + c.window), 0x03) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Video, WdBanking, ::testing::ValuesIn(kBankCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(VideoWd90c00, VerticalLineAcrossRow512IsContinuous) {
  VideoRig rig(AdapterKind::Wd90c00);
  rig.SetMode(0x5D);
  rig.Gc(kGcLock, 0x05);
  rig.Gc(kGcMemorySize, uint8_t(rig.GcRead(kGcMemorySize) | 0x08));
  rig.Gc(kGcBitMask, 0x80);
  for (unsigned row = 500; row <= 520; ++row) {
    rig.Gc(kGcBankB, row >= 512 ? 0x10 : 0x00);  // lower window shows rows 512-767
    const uint32_t off = (row * 128) & 0xFFFF;   // the row table wraps at 64 KB
    rig.Read(A000 + off);
    rig.Write(A000 + off, 0xFF);
  }
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  ASSERT_EQ(f.width, 1024);
  ASSERT_EQ(f.height, 768);
  for (int row = 498; row <= 522; ++row) {
    const bool on = row >= 500 && row <= 520;
    EXPECT_EQ(f.raw[size_t(row) * 1024], on ? 15 : 0) << "row " << row;
    EXPECT_EQ(f.raw[size_t(row) * 1024 + 1], 0) << "row " << row;
  }
  // Rows 0-8 (which share window offsets with rows 512-520) stay blank.
  for (int row = 0; row <= 8; ++row) EXPECT_EQ(f.raw[size_t(row) * 1024], 0) << "row " << row;
}

TEST(VideoWd90c00, PlainVgaHasNoBankRegisters) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  rig.Gc(kGcLock, 0x05);
  rig.Gc(kGcBankA, 0x10);
  EXPECT_EQ(rig.GcRead(kGcLock), 0xFF);
  EXPECT_EQ(rig.GcRead(kGcBankA), 0xFF);
  rig.Write(A000 + 0x10, 0x77);
  EXPECT_EQ(PlaneByte(rig.d, 0, 0x10), 0x77);
}

// ---- Register files --------------------------------------------------------

TEST(VideoPorts, AttributeFlipFlopAndPaletteSource) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  rig.Out(0x3C0, 0x05);  // left in the data phase
  rig.In(0x3DA);         // reading input status resets the flip-flop
  rig.Out(0x3C0, 0x21);
  rig.Out(0x3C0, 0x3F);
  EXPECT_EQ(rig.s.attr[1], 0x3F);
  rig.Out(0x3C0, 0x31);  // index 11h (overscan) with palette source
  rig.Out(0x3C0, 0x02);
  EXPECT_EQ(rig.s.attr[kAttrOverscan], 0x02);
  rig.Out(0x3C0, 0x01);
  EXPECT_EQ(rig.In(0x3C0), 0x01) << "the index reads back";
  EXPECT_EQ(rig.In(0x3C1), 0x3F);
}

TEST(VideoPorts, DacWritesAndReadsTriples) {
  VideoRig rig(AdapterKind::Vga);
  rig.Out(0x3C8, 5);
  for (uint8_t v : {10, 20, 30, 11, 21, 0xFF}) rig.Out(0x3C9, v);
  EXPECT_EQ(rig.s.dac[5][0], 10);
  EXPECT_EQ(rig.s.dac[5][2], 30);
  EXPECT_EQ(rig.s.dac[6][1], 21);
  EXPECT_EQ(rig.s.dac[6][2], 0x3F) << "six bits per component";
  EXPECT_EQ(rig.In(0x3C8), 7);
  EXPECT_EQ(rig.In(0x3C7), 0) << "write state";
  rig.Out(0x3C7, 6);
  EXPECT_EQ(rig.In(0x3C7), 3) << "read state";
  EXPECT_EQ(rig.In(0x3C9), 11);
  EXPECT_EQ(rig.In(0x3C9), 21);
  EXPECT_EQ(rig.In(0x3C9), 0x3F);
  EXPECT_EQ(rig.In(0x3C9), rig.s.dac[7][0]);
}

TEST(VideoPorts, EgaRegistersAreWriteOnly) {
  VideoRig rig(AdapterKind::Ega);
  rig.SetMode(0x10);
  rig.Gc(kGcBitMask, 0x42);
  EXPECT_EQ(rig.s.gc[kGcBitMask], 0x42);
  EXPECT_EQ(rig.GcRead(kGcBitMask), 0xFF);
  rig.Out(0x3C4, 2);
  EXPECT_EQ(rig.In(0x3C5), 0xFF);
  const uint8_t before = rig.s.dac[1][2];
  rig.Out(0x3C8, 1);
  rig.Out(0x3C9, 0x3F);
  rig.Out(0x3C9, 0x3F);
  rig.Out(0x3C9, 0x3F);
  EXPECT_EQ(rig.s.dac[1][2], before) << "an EGA has no DAC";
  EXPECT_EQ(rig.In(0x3C9), 0xFF);
  rig.Out(0x3D4, kCrtcCursorLow);
  rig.Out(0x3D5, 0x99);
  EXPECT_EQ(rig.In(0x3D5), 0x99) << "the cursor location reads back";
}

TEST(VideoPorts, SixteenBitOutIsIndexThenData) {
  VideoRig rig(AdapterKind::Vga);
  OutPortW(rig.s, rig.d, 0x3C4, 0x0402);
  EXPECT_EQ(rig.s.seq[kSeqMapMask], 0x04);
  OutPortW(rig.s, rig.d, 0x3D4, 0x550E);
  EXPECT_EQ(rig.s.crtc[kCrtcCursorHigh], 0x55);
  OutPortW(rig.s, rig.d, 0x3CE, 0x1803);
  EXPECT_EQ(rig.s.gc[kGcDataRotate], 0x18);
}

TEST(VideoPorts, CrtcFollowsTheMiscOutputAddressBit) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x07);  // monochrome: CRTC at 3B4h
  rig.Out(0x3D4, kCrtcCursorLow);
  rig.Out(0x3D5, 0x11);
  EXPECT_NE(rig.s.crtc[kCrtcCursorLow], 0x11);
  rig.Out(0x3B4, kCrtcCursorLow);
  rig.Out(0x3B5, 0x11);
  EXPECT_EQ(rig.s.crtc[kCrtcCursorLow], 0x11);
}

// ---- Hercules --------------------------------------------------------------

void HerculesGraphics(VideoRig& rig, uint8_t config = 0x01, uint8_t mode = 0x0A) {
  rig.Out(0x3BF, config);
  rig.Out(0x3B8, mode);
}

struct InterleaveCase {
  int row;
  uint32_t offset;
};

const InterleaveCase kInterleave[] = {{0, 0x0000}, {1, 0x2000}, {2, 0x4000}, {3, 0x6000},
                                      {4, 0x005A}, {5, 0x205A}, {6, 0x405A}, {347, 0x6000 + 86 * 90}};

class HerculesInterleave : public ::testing::TestWithParam<InterleaveCase> {};

TEST_P(HerculesInterleave, RowStart) {
  const InterleaveCase& c = GetParam();
  VideoRig rig(AdapterKind::Hercules);
  HerculesGraphics(rig);
  for (uint32_t i = 0; i < 0x8000; ++i) rig.real[kMonoBase + i] = 0;
  rig.real[kMonoBase + c.offset] = 0x80;
  rig.real[kMonoBase + c.offset + 89] = 0x01;
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  ASSERT_EQ(f.width, 720);
  ASSERT_EQ(f.height, 348);
  size_t lit = 0;
  for (uint8_t v : f.raw) lit += v;
  EXPECT_EQ(lit, 2u);
  EXPECT_EQ(f.raw[size_t(c.row) * 720], 1);
  EXPECT_EQ(f.raw[size_t(c.row) * 720 + 719], 1);
}

INSTANTIATE_TEST_SUITE_P(Video, HerculesInterleave, ::testing::ValuesIn(kInterleave));

struct HerculesModeCase {
  const char* name;
  uint8_t config, mode;
  int width, height;
  bool graphicsFromPage1;
  bool dark;
};

const HerculesModeCase kHerculesModes[] = {
    {"graphics", 0x01, 0x0A, 720, 348, false, false},
    {"graphics not allowed stays text", 0x00, 0x0A, 720, 350, false, false},
    {"page 1", 0x03, 0x8A, 720, 348, true, false},
    {"page 1 not allowed", 0x01, 0x8A, 720, 348, false, false},
    {"graphics, video off", 0x01, 0x02, 720, 348, false, true},
    {"text", 0x01, 0x29, 720, 350, false, false},
};

class HerculesModes : public ::testing::TestWithParam<HerculesModeCase> {};

TEST_P(HerculesModes, ModeAndConfigurationPorts) {
  const HerculesModeCase& c = GetParam();
  VideoRig rig(AdapterKind::Hercules);
  for (uint32_t i = 0; i < 0x10000; ++i) rig.real[kMonoBase + i] = 0;
  rig.real[kMonoBase + 0] = 0xDB;    // page 0, row 0: pixel 0 on (a full block in text)
  rig.real[kMonoBase + 1] = 0x0F;    // pixel 8 off (its attribute in text)
  rig.real[kColourBase + 1] = 0xFF;  // page 1, row 0: pixel 0 off, pixel 8 on
  HerculesGraphics(rig, c.config, c.mode);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  ASSERT_EQ(f.width, c.width) << c.name;
  ASSERT_EQ(f.height, c.height) << c.name;
  if (c.height == 348) {
    if (c.dark) {
      for (uint8_t v : f.raw) ASSERT_EQ(v, 0) << c.name;
    } else {
      EXPECT_EQ(f.raw[0], c.graphicsFromPage1 ? 0 : 1) << c.name;
      EXPECT_EQ(f.raw[8], c.graphicsFromPage1 ? 1 : 0) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Video, HerculesModes, ::testing::ValuesIn(kHerculesModes),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(VideoHercules, TextAndGraphicsShareTheBuffer) {
  VideoRig rig(AdapterKind::Hercules);
  rig.real[kMonoBase] = 0x41;
  rig.real[kMonoBase + 1] = 0x07;
  HerculesGraphics(rig);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  const uint8_t expect[16] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1};
  for (int x = 0; x < 16; ++x) EXPECT_EQ(f.raw[size_t(x)], expect[x]) << "x " << x;
}

TEST(VideoHercules, BiosMode7PutsTheCardBackIntoText) {
  VideoRig rig(AdapterKind::Hercules);
  HerculesGraphics(rig);
  for (int r = 0; r < 12; ++r) {
    rig.Out(0x3B4, uint8_t(r));
    rig.Out(0x3B5, 0x33);
  }
  rig.real[kMonoBase + 0x0FFF] = 0x55;  // inside the 2048 cells the BIOS clears
  rig.real[kMonoBase + 0x1000] = 0x66;  // beyond them
  rig.SetMode(0x07);
  EXPECT_EQ(rig.s.hercMode, 0x29);
  EXPECT_EQ(rig.s.herc[0], 0x61);
  EXPECT_EQ(rig.s.herc[9], 0x0D);
  EXPECT_EQ(rig.real[kMonoBase + 0x0FFE], 0x20);
  EXPECT_EQ(rig.real[kMonoBase + 0x0FFF], 0x07);
  EXPECT_EQ(rig.real[kMonoBase + 0x1000], 0x66);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(f.width, 720);
  EXPECT_EQ(f.height, 350);
}

TEST(VideoHercules, CrtcAndStatusPorts) {
  VideoRig rig(AdapterKind::Hercules);
  rig.Out(0x3B4, 15);
  rig.Out(0x3B5, 0x4E);
  EXPECT_EQ(rig.In(0x3B5), 0x4E);
  rig.Out(0x3B4, 0);
  rig.Out(0x3B5, 0x35);
  EXPECT_EQ(rig.s.herc[0], 0x35);
  EXPECT_EQ(rig.In(0x3B5), 0xFF) << "R0 is write-only";
  const uint8_t a = rig.In(0x3BA), b = rig.In(0x3BA);
  EXPECT_NE(a & 0x80, b & 0x80) << "vertical retrace changes between reads";
  EXPECT_EQ(rig.Read(A000), 0xFF) << "no planar window";
  rig.Out(0x3CE, 8);
  EXPECT_EQ(rig.In(0x3CF), 0xFF);
}

}  // namespace
}  // namespace hub::pc::video

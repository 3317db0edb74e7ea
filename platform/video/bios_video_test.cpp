#include "platform/video/bios_video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/video_rig.h"
#include "platform/video/font.h"

namespace hub::pc::video {
namespace {

constexpr uint32_t A000 = kWindowBase;

// ---- Mode set --------------------------------------------------------------

struct ModeCase {
  AdapterKind kind;
  uint8_t mode;
  bool accepted;
  uint16_t columns, crtPort;
  uint8_t rowsMinus1, charHeight;
  uint8_t gcMode, gcMisc, attrMode;
};

const ModeCase kModeCases[] = {
    {AdapterKind::Vga, 0x03, true, 80, 0x3D4, 24, 16, 0x10, 0x0E, 0x0C},
    {AdapterKind::Vga, 0x07, true, 80, 0x3B4, 24, 16, 0x10, 0x0A, 0x0E},
    {AdapterKind::Vga, 0x10, true, 80, 0x3D4, 24, 14, 0x00, 0x05, 0x01},
    {AdapterKind::Vga, 0x12, true, 80, 0x3D4, 29, 16, 0x00, 0x05, 0x01},
    {AdapterKind::Vga, 0x6A, true, 100, 0x3D4, 36, 16, 0x00, 0x05, 0x01},
    {AdapterKind::Vga, 0x5D, false, 0, 0, 0, 0, 0, 0, 0},
    {AdapterKind::Wd90c00, 0x5D, true, 128, 0x3D4, 47, 16, 0x00, 0x05, 0x01},
    {AdapterKind::Wd90c00, 0x12, true, 80, 0x3D4, 29, 16, 0x00, 0x05, 0x01},
    {AdapterKind::Ega, 0x03, true, 80, 0x3D4, 24, 14, 0x10, 0x0E, 0x08},
    {AdapterKind::Ega, 0x10, true, 80, 0x3D4, 24, 14, 0x00, 0x05, 0x01},
    {AdapterKind::Ega, 0x12, false, 0, 0, 0, 0, 0, 0, 0},
    {AdapterKind::Ega, 0x6A, false, 0, 0, 0, 0, 0, 0, 0},
    {AdapterKind::Ega, 0x07, false, 0, 0, 0, 0, 0, 0, 0},
    {AdapterKind::Hercules, 0x07, true, 80, 0x3B4, 0, 0, 0, 0, 0},
    {AdapterKind::Hercules, 0x03, false, 0, 0, 0, 0, 0, 0, 0},
    {AdapterKind::Hercules, 0x10, false, 0, 0, 0, 0, 0, 0, 0},
};

class BiosModeSet : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BiosModeSet, ResetsRegistersClearsMemoryAndFillsTheDataArea) {
  const ModeCase& c = GetParam();
  VideoRig rig(c.kind);
  const bool herc = c.kind == AdapterKind::Hercules;
  const uint8_t startMode = herc ? 0x07 : 0x03;
  if (!herc) {
    // Registers a driver left behind, memory it drew, a cursor it moved.
    rig.Gc(kGcMode, 0x02);
    rig.Gc(kGcDataRotate, 0x18);
    rig.Gc(kGcBitMask, 0x12);
    rig.MapMask(0x03);
    rig.Int10(0x0200, 0, 0, 0x0510);
  }
  rig.planes[0x1234] = 0xAB;
  const uint32_t text = herc ? kMonoBase : kColourBase;
  rig.real[text + 10] = 'X';

  rig.SetMode(c.mode);
  const Regs r = rig.Int10(0x0F00);

  if (!c.accepted) {
    EXPECT_EQ(r.al(), startMode) << "the BIOS ignores the mode";
    EXPECT_EQ(rig.s.mode, startMode);
    EXPECT_EQ(rig.planes[0x1234], 0xAB);
    EXPECT_EQ(rig.real[text + 10], 'X');
    return;
  }
  EXPECT_EQ(r.al(), c.mode);
  EXPECT_EQ(r.ah(), c.columns);
  EXPECT_EQ(r.bh(), 0);
  EXPECT_EQ(rig.real[kBdaMode], c.mode);
  EXPECT_EQ(rig.Bda16(kBdaColumns), c.columns);
  EXPECT_EQ(rig.Bda16(kBdaCrtPort), c.crtPort);
  EXPECT_EQ(rig.Bda16(kBdaCursor), 0);
  EXPECT_EQ(rig.real[kBdaActivePage], 0);
  if (herc) {
    EXPECT_EQ(rig.s.hercMode, 0x29);
    EXPECT_EQ(rig.real[text + 10], 0x20);
    return;
  }
  EXPECT_EQ(rig.real[kBdaRows], c.rowsMinus1);
  EXPECT_EQ(rig.Bda16(kBdaCharHeight), c.charHeight);
  EXPECT_EQ(rig.real[kBdaEgaInfo] & 0x80, 0);
  EXPECT_EQ(rig.s.gc[kGcMode], c.gcMode);
  EXPECT_EQ(rig.s.gc[kGcMisc], c.gcMisc);
  EXPECT_EQ(rig.s.gc[kGcDataRotate], 0);
  EXPECT_EQ(rig.s.gc[kGcBitMask], 0xFF);
  EXPECT_EQ(rig.s.attr[kAttrModeControl], c.attrMode);
  EXPECT_TRUE(rig.s.attrIndex & kAttrPaletteSource);
  const bool graphics = c.gcMisc & 0x01;
  if (graphics) {
    EXPECT_EQ(rig.s.seq[kSeqMapMask], 0x0F);
    EXPECT_EQ(rig.planes[0x1234], 0);
  } else {
    EXPECT_EQ(rig.s.seq[kSeqMapMask], 0x03);
    const uint32_t base = c.crtPort == 0x3B4 ? kMonoBase : kColourBase;
    for (uint32_t i = 0; i < 0x8000; i += 2) {
      ASSERT_EQ(rig.real[base + i], 0x20);
      ASSERT_EQ(rig.real[base + i + 1], 0x07);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Video, BiosModeSet, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(VideoBios, NoClearBitKeepsDisplayMemory) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  rig.Write(A000 + 5, 0x3C);
  rig.SetMode(0x92);
  EXPECT_EQ(PlaneByte(rig.d, 0, 5), 0x3C);
  EXPECT_EQ(rig.s.mode, 0x12);
  EXPECT_EQ(rig.real[kBdaMode], 0x12);
  EXPECT_EQ(rig.Int10(0x0F00).al(), 0x92);
  rig.SetMode(0x12);
  EXPECT_EQ(PlaneByte(rig.d, 0, 5), 0);
  EXPECT_EQ(rig.Int10(0x0F00).al(), 0x12);
}

TEST(VideoBios, DacDefaultsOnVgaOnly) {
  VideoRig vga(AdapterKind::Vga);
  vga.SetMode(0x12);
  EXPECT_EQ(vga.s.dac[0x14][0], 42);  // brown: red 2/3, green 1/3
  EXPECT_EQ(vga.s.dac[0x14][1], 21);
  EXPECT_EQ(vga.s.dac[0x14][2], 0);
  EXPECT_EQ(vga.s.dac[0x3F][1], 63);
  vga.SetMode(0x07);
  EXPECT_EQ(vga.s.dac[0x08][0], 42);  // monochrome greys
  EXPECT_EQ(vga.s.dac[0x18][2], 63);
}

// ---- Cursor and pages ------------------------------------------------------

TEST(VideoBios, CursorPositionShapeAndPages) {
  VideoRig rig(AdapterKind::Vga);
  rig.Int10(0x0200, 0x0000, 0, 0x0A05);  // page 0, row 10, column 5
  EXPECT_EQ(rig.real[kBdaCursor], 5);
  EXPECT_EQ(rig.real[kBdaCursor + 1], 10);
  EXPECT_EQ((rig.s.crtc[kCrtcCursorHigh] << 8 | rig.s.crtc[kCrtcCursorLow]), 10 * 80 + 5);
  Regs r = rig.Int10(0x0300, 0x0000);
  EXPECT_EQ(r.dh(), 10);
  EXPECT_EQ(r.dl(), 5);
  EXPECT_EQ(r.cx, 0x0607);

  rig.Int10(0x0200, 0x0200, 0, 0x0102);  // page 2 (not shown): no hardware change
  EXPECT_EQ(rig.real[kBdaCursor + 4], 2);
  EXPECT_EQ((rig.s.crtc[kCrtcCursorHigh] << 8 | rig.s.crtc[kCrtcCursorLow]), 10 * 80 + 5);

  rig.Int10(0x0502);
  EXPECT_EQ(rig.real[kBdaActivePage], 2);
  EXPECT_EQ(rig.Bda16(kBdaPageStart), 0x2000);
  EXPECT_EQ((rig.s.crtc[kCrtcStartHigh] << 8 | rig.s.crtc[kCrtcStartLow]), 0x1000);
  EXPECT_EQ((rig.s.crtc[kCrtcCursorHigh] << 8 | rig.s.crtc[kCrtcCursorLow]), 0x1000 + 80 + 2);
  EXPECT_EQ(rig.Int10(0x0F00).bh(), 2);

  rig.Int10(0x0508);  // mode 03h has pages 0-7
  EXPECT_EQ(rig.real[kBdaActivePage], 2);
  rig.Int10(0x0500);
  EXPECT_EQ((rig.s.crtc[kCrtcStartHigh] << 8 | rig.s.crtc[kCrtcStartLow]), 0);
}

TEST(VideoBios, HerculesCursorAndSinglePage) {
  VideoRig rig(AdapterKind::Hercules);
  rig.Int10(0x0200, 0, 0, 0x0203);
  EXPECT_EQ((rig.s.herc[14] << 8 | rig.s.herc[15]), 2 * 80 + 3);
  EXPECT_EQ(rig.Int10(0x0300).cx, 0x0B0C);
  rig.Int10(0x0501);
  EXPECT_EQ(rig.real[kBdaActivePage], 0);
  const Regs r = rig.Int10(0x0F00);
  EXPECT_EQ(r.al(), 0x07);
  EXPECT_EQ(r.ah(), 80);
}

// ---- Palette ---------------------------------------------------------------

constexpr uint16_t kBufSeg = 0x2000;

void PutBuffer(VideoRig& rig, const uint8_t* bytes) { std::memcpy(&rig.real[kBufSeg * 16], bytes, 17); }

TEST(VideoBios, LoadAndReadPalette) {
  const uint8_t pal[17] = {0x3F, 0x3E, 0x3D, 0x3C, 0x3B, 0x3A, 0x39, 0x38, 0x07,
                           0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x09};
  for (AdapterKind kind : {AdapterKind::Vga, AdapterKind::Wd90c00, AdapterKind::Ega}) {
    VideoRig rig(kind);
    rig.SetMode(0x10);
    rig.Out(0x3C0, 0x00);  // a palette load in progress blanks the display
    PutBuffer(rig, pal);
    rig.Int10(0x1002, 0, 0, 0, kBufSeg);
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(rig.s.attr[i], pal[i]) << i;
    EXPECT_EQ(rig.s.attr[kAttrOverscan], 0x09);
    EXPECT_TRUE(rig.s.attrIndex & kAttrPaletteSource) << "the display is on again";

    uint8_t out[17];
    std::memset(&rig.real[kBufSeg * 16 + 0x100], 0xEE, 17);
    rig.Int10(0x1009, 0, 0, 0x100, kBufSeg);
    std::memcpy(out, &rig.real[kBufSeg * 16 + 0x100], 17);
    for (unsigned i = 0; i < 17; ++i) {
      if (kind == AdapterKind::Ega)
        EXPECT_EQ(out[i], 0xEE) << "an EGA leaves the buffer untouched";
      else
        EXPECT_EQ(out[i], pal[i]) << i;
    }
  }
}

TEST(VideoBios, PaletteBufferOutsideTheMegabyteIsIgnored) {
  VideoRig rig(AdapterKind::Vga);
  const AdapterState before = rig.s;
  rig.Int10(0x1002, 0, 0, 0xFFF8, 0xFFFF);
  rig.Int10(0x1009, 0, 0, 0xFFF8, 0xFFFF);
  EXPECT_EQ(std::memcmp(&before, &rig.s, sizeof before), 0);
}

TEST(VideoBios, HerculesHasNoPaletteFunctions) {
  VideoRig rig(AdapterKind::Hercules);
  const AdapterState before = rig.s;
  std::memset(&rig.real[kBufSeg * 16], 0xEE, 17);
  rig.Int10(0x1002, 0, 0, 0, kBufSeg);
  rig.Int10(0x1009, 0, 0, 0, kBufSeg);
  EXPECT_EQ(std::memcmp(&before, &rig.s, sizeof before), 0);
  EXPECT_EQ(rig.real[kBufSeg * 16 + 16], 0xEE);
}

TEST(VideoBios, FunctionFEhLeavesEsDi) {
  VideoRig rig(AdapterKind::Vga);
  Regs r;
  r.ax = 0xFE00;
  r.es = 0xB800;
  r.di = 0x0000;
  r.bx = 0x1234;
  BiosVideo(r, rig.s, rig.d);
  EXPECT_EQ(r.es, 0xB800);
  EXPECT_EQ(r.di, 0x0000);
  EXPECT_EQ(r.ax, 0xFE00);
  EXPECT_EQ(r.bx, 0x1234);
}

// ---- Teletype --------------------------------------------------------------

void Say(VideoRig& rig, const char* text, uint8_t colour = 0) {
  for (const char* p = text; *p; ++p) rig.Int10(uint16_t(0x0E00 | uint8_t(*p)), colour);
}

uint8_t Cell(const VideoRig& rig, uint32_t base, int row, int col, int part = 0) {
  return rig.real[base + (row * 80 + col) * 2 + part];
}

struct TeletypeCase {
  const char* name;
  const char* text;
  uint8_t row, col;  // cursor after the text
  const char* row0;  // first characters of row 0
};

const TeletypeCase kTeletypeCases[] = {
    {"characters advance", "AB", 0, 2, "AB"},
    {"carriage return", "AB\rC", 0, 1, "CB"},
    {"line feed keeps the column", "AB\nC", 1, 3, "AB"},
    {"backspace moves back without erasing", "AB\b", 0, 1, "AB"},
    {"backspace stops at column 0", "\b\bA", 0, 1, "A"},
    {"bell moves nothing", "A\aB", 0, 2, "AB"},
};

class Teletype : public ::testing::TestWithParam<TeletypeCase> {};

TEST_P(Teletype, TextMode) {
  const TeletypeCase& c = GetParam();
  for (AdapterKind kind : {AdapterKind::Vga, AdapterKind::Hercules}) {
    VideoRig rig(kind);
    const uint32_t base = kind == AdapterKind::Hercules ? kMonoBase : kColourBase;
    Say(rig, c.text);
    EXPECT_EQ(rig.real[kBdaCursor + 1], c.row) << c.name;
    EXPECT_EQ(rig.real[kBdaCursor], c.col) << c.name;
    for (size_t i = 0; c.row0[i]; ++i) EXPECT_EQ(Cell(rig, base, 0, int(i)), uint8_t(c.row0[i])) << c.name;
    EXPECT_EQ(Cell(rig, base, 0, 0, 1), 0x07) << "attributes stay";
  }
}

INSTANTIATE_TEST_SUITE_P(Video, Teletype, ::testing::ValuesIn(kTeletypeCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(VideoTeletype, BellIsCounted) {
  VideoRig rig(AdapterKind::Vga);
  Say(rig, "\a\a");
  rig.SetMode(0x12);
  Say(rig, "\a");
  EXPECT_EQ(rig.s.beeps, 3u);
}

TEST(VideoTeletype, WrapsAtTheLastColumn) {
  VideoRig rig(AdapterKind::Vga);
  rig.Int10(0x0200, 0, 0, 0x034F);  // row 3, column 79
  Say(rig, "XY");
  EXPECT_EQ(Cell(rig, kColourBase, 3, 79), 'X');
  EXPECT_EQ(Cell(rig, kColourBase, 4, 0), 'Y');
  EXPECT_EQ(rig.real[kBdaCursor + 1], 4);
  EXPECT_EQ(rig.real[kBdaCursor], 1);
}

TEST(VideoTeletype, ScrollsAtTheBottomWithTheCursorCellsAttribute) {
  VideoRig rig(AdapterKind::Vga);
  for (int row = 0; row < 25; ++row) {
    rig.real[kColourBase + row * 160] = uint8_t('a' + row);
    rig.real[kColourBase + row * 160 + 1] = uint8_t(row);
  }
  rig.real[kColourBase + 24 * 160 + 2 * 7 + 1] = 0x4E;
  rig.Int10(0x0200, 0, 0, 0x1807);  // row 24, column 7
  Say(rig, "\n");
  EXPECT_EQ(rig.real[kBdaCursor + 1], 24);
  EXPECT_EQ(rig.real[kBdaCursor], 7);
  EXPECT_EQ(Cell(rig, kColourBase, 0, 0), 'b');
  EXPECT_EQ(Cell(rig, kColourBase, 0, 0, 1), 1);
  EXPECT_EQ(Cell(rig, kColourBase, 23, 0), 'y');
  for (int col = 0; col < 80; ++col) {
    EXPECT_EQ(Cell(rig, kColourBase, 24, col), ' ');
    EXPECT_EQ(Cell(rig, kColourBase, 24, col, 1), 0x4E);
  }
}

TEST(VideoTeletype, UsesTheActivePage) {
  VideoRig rig(AdapterKind::Vga);
  rig.Int10(0x0501);
  Say(rig, "Q");
  EXPECT_EQ(rig.real[kColourBase + 0x1000], 'Q');
  EXPECT_EQ(rig.real[kColourBase], ' ');
  EXPECT_EQ(rig.real[kBdaCursor + 2], 1);
}

// Plane p of a character cell drawn in colour `colour` over a background.
void ExpectGlyph(VideoRig& rig, const Font& font, uint8_t ch, uint8_t colour, uint32_t cellOffset,
                 unsigned bytesPerRow) {
  for (unsigned y = 0; y < font.height; ++y) {
    const uint8_t bits = font.glyphs[ch][y];
    for (unsigned p = 0; p < 4; ++p)
      ASSERT_EQ(PlaneByte(rig.d, p, cellOffset + y * bytesPerRow), (colour >> p) & 1 ? bits : 0)
          << "row " << y << " plane " << p;
  }
}

TEST(VideoTeletype, GraphicsCharacterThroughThePlanes) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  const Font& font = SystemFont(16);
  // Whatever was there turns to background colour 0.
  for (unsigned y = 0; y < 16; ++y) rig.SetPlanes(y * 80 + 1, {0xFF, 0xFF, 0xFF, 0xFF});
  rig.Int10(0x0200, 0, 0, 0x0001);
  rig.Int10(0x0E00 | 'A', 0x000E);
  ExpectGlyph(rig, font, 'A', 0x0E, 1, 80);
  EXPECT_EQ(rig.real[kBdaCursor], 2);
  // The BIOS leaves its register defaults behind.
  EXPECT_EQ(rig.s.gc[kGcBitMask], 0xFF);
  EXPECT_EQ(rig.s.gc[kGcEnableSetReset], 0);
  EXPECT_EQ(rig.s.gc[kGcDataRotate], 0);
  EXPECT_EQ(rig.s.gc[kGcMode] & 0x03, 0);
  EXPECT_EQ(rig.s.seq[kSeqMapMask], 0x0F);
}

TEST(VideoTeletype, GraphicsCharacterWithBit7IsXored) {
  VideoRig rig(AdapterKind::Ega);
  rig.SetMode(0x10);
  for (unsigned y = 0; y < 14; ++y) rig.SetPlanes(y * 80, {0x5A, 0x00, 0xFF, 0x00});
  rig.Int10(0x0E00 | 'W', 0x0085);
  const Font& font = SystemFont(14);
  for (unsigned y = 0; y < 14; ++y) {
    EXPECT_EQ(PlaneByte(rig.d, 0, y * 80), 0x5A ^ font.glyphs[uint8_t('W')][y]);
    EXPECT_EQ(PlaneByte(rig.d, 1, y * 80), 0x00);
    EXPECT_EQ(PlaneByte(rig.d, 2, y * 80), 0xFF ^ font.glyphs[uint8_t('W')][y]);
  }
  rig.Int10(0x0200, 0, 0, 0);
  rig.Int10(0x0E00 | 'W', 0x0085);
  for (unsigned y = 0; y < 14; ++y) EXPECT_EQ(PlaneByte(rig.d, 0, y * 80), 0x5A);
}

TEST(VideoTeletype, GraphicsCharacterBeyond64KInMode5D) {
  VideoRig rig(AdapterKind::Wd90c00);
  rig.SetMode(0x5D);
  rig.Int10(0x0200, 0, 0, 0x2803);  // text row 40 = pixel row 640
  rig.Int10(0x0E00 | 'g', 0x0009);
  ExpectGlyph(rig, SystemFont(16), 'g', 0x09, 640 * 128 + 3, 128);
}

TEST(VideoTeletype, GraphicsScrollMovesPixelsUpOneTextLine) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  rig.SetPlanes(16 * 80 + 7, {0x81, 0x42, 0x24, 0x18});  // pixel row 16: text line 1
  rig.SetPlanes(29 * 16 * 80, {1, 1, 1, 1});             // last text line
  rig.Int10(0x0200, 0, 0, 0x1D00);                       // row 29
  rig.Int10(0x0E0A);
  EXPECT_EQ(PlaneByte(rig.d, 0, 7), 0x81);
  EXPECT_EQ(PlaneByte(rig.d, 3, 7), 0x18);
  EXPECT_EQ(PlaneByte(rig.d, 0, 16 * 80 + 7), 0);
  EXPECT_EQ(PlaneByte(rig.d, 0, 28 * 16 * 80), 1);
  for (uint32_t off = 29 * 16 * 80; off < 30 * 16 * 80; ++off) ASSERT_EQ(PlaneByte(rig.d, 0, off), 0);
  EXPECT_EQ(rig.real[kBdaCursor + 1], 29);
}

// A run through TeletypeRun leaves the card exactly as one 0Eh call per
// character does: memory, cursor, hardware cursor and beeps.
struct TeletypeRunCase {
  const char* name;
  AdapterKind kind;
  uint8_t mode, page;
  uint16_t cursor;  // row high, column low
  std::string text;
};

std::string Lines(int count, int width) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(size_t(i % width), char('a' + i % 26)) + "\r\n";
  return text;
}

class TeletypeRunMatches : public ::testing::TestWithParam<TeletypeRunCase> {};

TEST_P(TeletypeRunMatches, OneCallPerCharacter) {
  const TeletypeRunCase& c = GetParam();
  VideoRig each(c.kind), run(c.kind);
  for (VideoRig* rig : {&each, &run}) {
    rig->SetMode(c.mode);
    rig->Int10(uint16_t(0x0500 | c.page));
    rig->Int10(0x0200, uint16_t(c.page << 8), 0, c.cursor);
    // Attributes that differ by cell, so that each scrolled-in line shows whose it took.
    const uint32_t base = (c.kind == AdapterKind::Hercules ? kMonoBase : kColourBase) + c.page * 0x1000u;
    for (uint32_t i = 1; i < 4000; i += 2) rig->real[base + i] = uint8_t(i * 7);
  }
  for (char ch : c.text) each.Int10(uint16_t(0x0E00 | uint8_t(ch)), 0x0007);
  TeletypeRun(run.s, run.d, reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), 0x07);
  EXPECT_TRUE(each.real == run.real) << c.name;
  EXPECT_TRUE(each.planes == run.planes) << c.name;
  EXPECT_EQ(each.s.beeps, run.s.beeps) << c.name;
  EXPECT_EQ(each.s.crtc[kCrtcCursorHigh], run.s.crtc[kCrtcCursorHigh]) << c.name;
  EXPECT_EQ(each.s.crtc[kCrtcCursorLow], run.s.crtc[kCrtcCursorLow]) << c.name;
  EXPECT_EQ(std::memcmp(each.s.herc, run.s.herc, sizeof each.s.herc), 0) << c.name;
}

const TeletypeRunCase kTeletypeRunCases[] = {
    {"controls", AdapterKind::Vga, 0x03, 0, 0x0000, "AB\rC\b\b\bD\a\nE"},
    {"a screenful and more", AdapterKind::Vga, 0x03, 0, 0x1400, Lines(40, 90)},
    {"more lines than the spare rows", AdapterKind::Vga, 0x03, 0, 0x1800, Lines(700, 200)},
    {"one long line wraps and scrolls", AdapterKind::Vga, 0x03, 0, 0x184E, std::string(3000, 'w')},
    {"line feeds alone", AdapterKind::Vga, 0x03, 0, 0x1805, std::string(30, '\n')},
    {"bells alone", AdapterKind::Vga, 0x03, 0, 0x0A0A, "\a\a"},
    {"second page", AdapterKind::Vga, 0x03, 1, 0x1700, Lines(30, 50)},
    {"monochrome card", AdapterKind::Hercules, 0x07, 0, 0x1800, Lines(60, 100)},
    {"graphics mode", AdapterKind::Vga, 0x12, 0, 0x1C00, Lines(5, 100)},
};

INSTANTIATE_TEST_SUITE_P(Video, TeletypeRunMatches, ::testing::ValuesIn(kTeletypeRunCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- Power-on --------------------------------------------------------------

TEST(VideoBios, PowerOnModeAndEquipmentBits) {
  VideoRig colour(AdapterKind::Ega);
  EXPECT_EQ(colour.real[kBdaMode], 0x03);
  EXPECT_EQ(colour.real[kBdaEquipment] & 0x30, 0x20);
  VideoRig mono(AdapterKind::Hercules);
  EXPECT_EQ(mono.real[kBdaMode], 0x07);
  EXPECT_EQ(mono.real[kBdaEquipment] & 0x30, 0x30);
  EXPECT_EQ(mono.s.hercConfig, 0);
}

}  // namespace
}  // namespace hub::pc::video

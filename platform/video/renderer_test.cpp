#include "platform/video/renderer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/testing/video_rig.h"
#include "platform/video/font.h"

namespace hub::pc::video {
namespace {

uint32_t RgbAt(const Frame& f, int x, int y) {
  const uint8_t* p = &f.rgb[(size_t(y) * f.width + x) * 3];
  return uint32_t(p[0] << 16 | p[1] << 8 | p[2]);
}

// Pixel (x, 0) of a planar mode gets colour value v.
void PutPixel(VideoRig& rig, int x, uint8_t v) {
  for (unsigned p = 0; p < 4; ++p) {
    uint8_t& b = rig.planes[size_t(x / 8) * 4 + p];
    b = uint8_t((b & ~(0x80 >> (x & 7))) | ((v >> p) & 1 ? 0x80 >> (x & 7) : 0));
  }
}

// ---- Planar colour ---------------------------------------------------------

struct ColourCase {
  uint8_t value;
  uint32_t rgb;
};

// The BIOS palette of the 16-colour modes, on an EGA and through the VGA DAC alike.
const ColourCase kDefaultColours[] = {{0, 0x000000}, {1, 0x0000AA}, {2, 0x00AA00}, {4, 0xAA0000},
                                      {6, 0xAA5500}, {7, 0xAAAAAA}, {8, 0x555555}, {9, 0x5555FF},
                                      {14, 0xFFFF55}, {15, 0xFFFFFF}};

TEST(VideoRenderer, DefaultPaletteOnEgaAndVga) {
  for (AdapterKind kind : {AdapterKind::Vga, AdapterKind::Ega}) {
    VideoRig rig(kind);
    rig.SetMode(0x10);
    for (const ColourCase& c : kDefaultColours) PutPixel(rig, c.value, c.value);
    Frame f;
    RenderFrame(rig.s, rig.d, f);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 350);
    for (const ColourCase& c : kDefaultColours) {
      EXPECT_EQ(f.raw[c.value], c.value);
      EXPECT_EQ(RgbAt(f, c.value, 0), c.rgb) << "value " << int(c.value);
    }
  }
}

TEST(VideoRenderer, VgaGoesThroughPaletteRegistersThenTheDac) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  PutPixel(rig, 0, 3);
  PutPixel(rig, 1, 9);
  // Palette register 3 := 2Ah, DAC 2Ah := (63, 0, 32).
  rig.In(0x3DA);
  rig.Out(0x3C0, 0x23);
  rig.Out(0x3C0, 0x2A);
  rig.Out(0x3C8, 0x2A);
  rig.Out(0x3C9, 63);
  rig.Out(0x3C9, 0);
  rig.Out(0x3C9, 32);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(f.raw[0], 3) << "the raw frame is the value before the palette";
  EXPECT_EQ(RgbAt(f, 0, 0), 0xFF0082u);
  // Colour plane enable 7 drops plane 3: value 9 shows as 1.
  rig.Out(0x3C0, 0x32);
  rig.Out(0x3C0, 0x07);
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(f.raw[1], 9);
  EXPECT_EQ(RgbAt(f, 1, 0), 0x0000AAu);
  // Colour select bits 3-2 give DAC index bits 7-6; with mode control bit 7,
  // bits 1-0 replace palette bits 5-4.
  rig.s.dac[0x40 | 0x2A][0] = 10;
  rig.s.dac[0x40 | 0x1A][1] = 20;
  rig.Out(0x3C0, 0x34);
  rig.Out(0x3C0, 0x04);
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(RgbAt(f, 0, 0) >> 16, uint32_t(10 << 2 | 10 >> 4));
  rig.Out(0x3C0, 0x34);
  rig.Out(0x3C0, 0x05);
  rig.Out(0x3C0, 0x30);
  rig.Out(0x3C0, 0x81);
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ((RgbAt(f, 0, 0) >> 8) & 0xFF, uint32_t(20 << 2 | 20 >> 4));
}

TEST(VideoRenderer, EgaIgnoresTheDac) {
  VideoRig rig(AdapterKind::Ega);
  rig.SetMode(0x10);
  PutPixel(rig, 0, 5);
  rig.s.dac[5][0] = 63;
  const uint8_t pal[17] = {0, 1, 2, 3, 4, 0x3F, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
  std::memcpy(&rig.real[0x20000], pal, 17);
  rig.Int10(0x1002, 0, 0, 0, 0x2000);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(RgbAt(f, 0, 0), 0xFFFFFFu);
}

TEST(VideoRenderer, PaletteSourceClearShowsTheBorderColour) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x12);
  PutPixel(rig, 0, 15);
  rig.In(0x3DA);
  rig.Out(0x3C0, 0x31);
  rig.Out(0x3C0, 0x01);  // border: colour 1
  rig.Out(0x3C0, 0x00);  // palette source off
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(RgbAt(f, 0, 0), 0x0000AAu);
  EXPECT_EQ(RgbAt(f, 639, 479), 0x0000AAu);
  rig.In(0x3DA);
  rig.Out(0x3C0, 0x20);
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(RgbAt(f, 0, 0), 0xFFFFFFu);
}

TEST(VideoRenderer, CrtcStartAddressSelectsTheShownPage) {
  VideoRig rig(AdapterKind::Ega);
  rig.SetMode(0x10);
  rig.planes[0x8000 * 4 + 0] = 0x80;  // page 1, pixel 0, plane 0
  rig.Int10(0x0501);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(f.raw[0], 1);
  EXPECT_EQ(f.raw[1], 0);
}

TEST(VideoRenderer, Mode6AUses100BytesPerRow) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x6A);
  rig.planes[(100 * 3 + 99) * 4 + 1] = 0x01;  // row 3, pixel 799, plane 1
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  ASSERT_EQ(f.width, 800);
  ASSERT_EQ(f.height, 600);
  EXPECT_EQ(f.raw[3 * 800 + 799], 2);
  size_t lit = 0;
  for (uint8_t v : f.raw) lit += v != 0;
  EXPECT_EQ(lit, 1u);
}

// ---- Text modes ------------------------------------------------------------

void PutCell(VideoRig& rig, uint32_t base, int row, int col, uint8_t ch, uint8_t attr) {
  rig.real[base + (row * 80 + col) * 2] = ch;
  rig.real[base + (row * 80 + col) * 2 + 1] = attr;
}

// Raw values of a cell's pixel row y, as drawn from the font.
void ExpectCellRow(const Frame& f, int cellW, int cellH, int row, int col, int y, unsigned bits9, uint8_t fg,
                   uint8_t bg) {
  for (int x = 0; x < cellW; ++x) {
    const bool on = (bits9 >> (cellW - 1 - x)) & 1;
    ASSERT_EQ(f.raw[size_t(row * cellH + y) * f.width + col * cellW + x], on ? fg : bg)
        << "cell row " << y << " x " << x;
  }
}

TEST(VideoRenderer, VgaTextNineDotCellsLineGraphicsAndBlink) {
  VideoRig rig(AdapterKind::Vga);
  const Font& font = SystemFont(16);
  PutCell(rig, kColourBase, 2, 3, 'A', 0x1E);
  PutCell(rig, kColourBase, 2, 4, 0xC4, 0x9E);  // horizontal line; blink bit
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  ASSERT_EQ(f.width, 720);
  ASSERT_EQ(f.height, 400);
  for (int y = 0; y < 16; ++y) {
    ExpectCellRow(f, 9, 16, 2, 3, y, unsigned(font.glyphs[uint8_t('A')][y]) << 1, 0x0E, 0x01);
    const unsigned line = unsigned(font.glyphs[0xC4][y]) << 1 | (font.glyphs[0xC4][y] & 1);
    ExpectCellRow(f, 9, 16, 2, 4, y, line, 0x0E, 0x01);
  }
  EXPECT_EQ(RgbAt(f, 3 * 9, 2 * 16), 0x0000AAu) << "background blue";
}

TEST(VideoRenderer, TextCursorFollowsTheCrtc) {
  VideoRig rig(AdapterKind::Vga);
  PutCell(rig, kColourBase, 5, 10, ' ', 0x0A);
  rig.Int10(0x0200, 0, 0, 0x050A);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  // Mode 03h on a VGA: cursor lines 13-14 of 16.
  for (int y = 0; y < 16; ++y) {
    const bool cursor = y == 13 || y == 14;
    EXPECT_EQ(f.raw[size_t(5 * 16 + y) * 720 + 10 * 9 + 4], cursor ? 0x0A : 0x00) << y;
  }
  rig.Out(0x3D4, kCrtcCursorStart);
  rig.Out(0x3D5, 0x20);  // cursor off
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(f.raw[size_t(5 * 16 + 13) * 720 + 10 * 9 + 4], 0x00);
}

// A program hides the text cursor by putting it on row 25, below the last
// row: the BIOS keeps that row (no clamping to 24) and nothing shows it.
TEST(VideoRenderer, ACursorOnRow25IsOffTheScreen) {
  struct Case {
    AdapterKind kind;
    uint32_t base;
  } cases[] = {{AdapterKind::Vga, kColourBase}, {AdapterKind::Ega, kColourBase}, {AdapterKind::Hercules, kMonoBase}};
  for (const Case& c : cases) {
    VideoRig rig(c.kind);
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) PutCell(rig, c.base, row, col, ' ', 0x07);
    Frame f;
    const auto lit = [&f] {
      size_t n = 0;
      for (uint8_t v : f.raw) n += v != 0;
      return n;
    };
    rig.Int10(0x0200, 0, 0, 0x1800);  // row 24: the cursor shows
    RenderFrame(rig.s, rig.d, f);
    EXPECT_GT(lit(), 0u) << int(c.kind);
    rig.Int10(0x0200, 0, 0, 0x1900);
    EXPECT_EQ(rig.Int10(0x0300).dx, 0x1900) << int(c.kind);
    RenderFrame(rig.s, rig.d, f);
    EXPECT_EQ(lit(), 0u) << int(c.kind);
  }
}

TEST(VideoRenderer, EgaTextIsEightDotsFourteenLines) {
  VideoRig rig(AdapterKind::Ega);
  const Font& font = SystemFont(14);
  PutCell(rig, kColourBase, 0, 1, 0xC4, 0x07);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 350);
  for (int y = 0; y < 14; ++y) ExpectCellRow(f, 8, 14, 0, 1, y, font.glyphs[0xC4][y], 0x07, 0x00);
}

TEST(VideoRenderer, VgaMonochromeTextUnderlinesForeground1) {
  VideoRig rig(AdapterKind::Vga);
  rig.SetMode(0x07);
  PutCell(rig, kMonoBase, 1, 0, ' ', 0x01);
  PutCell(rig, kMonoBase, 1, 1, ' ', 0x70);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  EXPECT_EQ(f.raw[size_t(16 + 15) * 720 + 2], 0x01);
  EXPECT_EQ(f.raw[size_t(16 + 14) * 720 + 2], 0x00);
  EXPECT_EQ(RgbAt(f, 2, 16 + 15), 0xAAAAAAu);
  EXPECT_EQ(RgbAt(f, 2, 16 + 14), 0x000000u);
  EXPECT_EQ(RgbAt(f, 11, 16 + 5), 0xAAAAAAu) << "reverse video background";
}

struct MonoCase {
  uint8_t attr;
  uint8_t fg, bg;
  bool underline;
};

const MonoCase kMonoCases[] = {
    {0x07, 1, 0, false}, {0x0F, 2, 0, false}, {0x70, 0, 1, false}, {0x00, 0, 0, false},
    {0x01, 1, 0, true},  {0x09, 2, 0, true},  {0x87, 1, 0, false}, {0x78, 0, 1, false},
};

class HerculesText : public ::testing::TestWithParam<MonoCase> {};

TEST_P(HerculesText, MonochromeAttributes) {
  const MonoCase& c = GetParam();
  VideoRig rig(AdapterKind::Hercules);
  const Font& font = SystemFont(14);
  PutCell(rig, kMonoBase, 1, 2, 'M', c.attr);
  rig.Int10(0x0200, 0, 0, 0x1800);  // cursor out of the way
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  ASSERT_EQ(f.width, 720);
  ASSERT_EQ(f.height, 350);
  for (int y = 0; y < 14; ++y) {
    unsigned bits = unsigned(font.glyphs[uint8_t('M')][y]) << 1;
    if (c.underline && y == 12) bits = 0x1FF;
    ExpectCellRow(f, 9, 14, 1, 2, y, bits, c.fg, c.bg);
  }
}

INSTANTIATE_TEST_SUITE_P(Video, HerculesText, ::testing::ValuesIn(kMonoCases));

TEST(VideoRenderer, HerculesColours) {
  VideoRig rig(AdapterKind::Hercules);
  PutCell(rig, kMonoBase, 0, 0, 0xDB, 0x07);
  PutCell(rig, kMonoBase, 0, 1, 0xDB, 0x0F);
  Frame f;
  RenderFrame(rig.s, rig.d, f);
  if (!SystemFont(14).loaded) GTEST_SKIP() << "no console font installed";
  EXPECT_EQ(RgbAt(f, 0, 3), 0xAAAAAAu);
  EXPECT_EQ(RgbAt(f, 9, 3), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(f, 30, 3), 0x000000u);
}

// ---- Fonts -----------------------------------------------------------------

class FontFile : public ::testing::Test {
 protected:
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("hub_video_font_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string Psf(uint8_t height, unsigned glyphs, uint8_t magic0 = 0x36) {
    std::string s = {char(magic0), 0x04, char(glyphs == 512 ? 1 : 0), char(height)};
    for (unsigned c = 0; c < glyphs; ++c)
      for (unsigned y = 0; y < height; ++y) s.push_back(char(uint8_t(c ^ y)));
    return s;
  }
  std::string Plain(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Gzipped(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, bytes.data(), unsigned(bytes.size()));
    gzclose(f);
    return path;
  }
};

TEST_F(FontFile, ReadsPlainAndCompressedPsf) {
  for (const std::string& path : {Plain("a.psf", Psf(14, 256)), Gzipped("b.psf.gz", Psf(14, 512))}) {
    Font font;
    std::string error;
    ASSERT_TRUE(LoadPsfFont(path, 14, font, error)) << error;
    EXPECT_TRUE(font.loaded);
    EXPECT_EQ(font.glyphs[0x41][3], 0x41 ^ 3);
    EXPECT_EQ(font.glyphs[0xFF][13], 0xFF ^ 13);
  }
}

struct BadFontCase {
  const char* name;
  std::string bytes;
  uint8_t height;
  const char* message;
};

TEST_F(FontFile, BadFilesLeaveBlankGlyphsAndSayWhy) {
  std::string truncated = Psf(16, 256);
  truncated.resize(truncated.size() - 1);
  const BadFontCase cases[] = {
      {"wrongmagic", Psf(16, 256, 0x37), 16, "no PSF version 1 font"},
      {"wrongheight", Psf(14, 256), 16, "14-row glyphs"},
      {"truncated", truncated, 16, "truncated"},
      {"empty", "", 16, "no PSF version 1 font"},
  };
  for (const BadFontCase& c : cases) {
    Font font;
    std::memset(&font, 0x55, sizeof font);
    std::string error;
    const std::string path = Plain(c.name, c.bytes);
    EXPECT_FALSE(LoadPsfFont(path, c.height, font, error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
    EXPECT_FALSE(font.loaded);
    EXPECT_EQ(font.height, c.height);
    EXPECT_EQ(font.glyphs[0x41][0], 0);
  }
  Font font;
  std::string error;
  EXPECT_FALSE(LoadPsfFont((dir_ / "missing.psf.gz").string(), 16, font, error));
  EXPECT_NE(error.find("missing.psf.gz"), std::string::npos) << error;
}

TEST(VideoFont, SystemFontsAreCodePage437) {
  const Font& f16 = SystemFont(16);
  const Font& f14 = SystemFont(14);
  if (!f16.loaded || !f14.loaded) GTEST_SKIP() << "console fonts not installed";
  EXPECT_EQ(f16.height, 16);
  EXPECT_EQ(f14.height, 14);
  // The full block fills its cell; 9Bh is the cent sign of code page 437
  // (in both fonts), not the o-slash of 865.
  for (int y = 0; y < 14; ++y) EXPECT_EQ(f14.glyphs[0xDB][y], 0xFF);
  EXPECT_EQ(std::memcmp(f14.glyphs[0x9B], f16.glyphs[0x9B] + 1, 14), 0);
  EXPECT_EQ(std::memcmp(f14.glyphs[0xAF], f16.glyphs[0xAF] + 1, 14), 0);
  EXPECT_NE(std::memcmp(f14.glyphs[uint8_t('A')], f14.glyphs[uint8_t('B')], 14), 0);
}

}  // namespace
}  // namespace hub::pc::video

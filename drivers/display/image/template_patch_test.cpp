// The template patch: what it writes, what it refuses, VESA800 against the
// template byte for byte, and the files the build installed.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "drivers/display/image/image_builder.h"
#include "drivers/display/image/image_layout.h"
#include "drivers/display/image/mz_image.h"
#include "drivers/display/image/template_patch.h"

namespace hub::display {
namespace {

std::vector<uint8_t> Image(const std::string& name) {
  for (NamedImage& i : BuildDisplayImages())
    if (i.fileName == name) return i.bytes;
  return {};
}

// Offsets in the file (the load image starts after the 512-byte header).
size_t Parameters(const std::vector<uint8_t>& f) { return 512 + Get16(f, 512 + 3); }
size_t NameField(const std::vector<uint8_t>& f) { return 512 + Get16(f, 512 + 13) * 16u + Get16(f, 512 + 11); }
size_t RowTable(const std::vector<uint8_t>& f) { return 512 + Get16(f, 512 + 9) * 16u; }

std::string TextAt(const std::vector<uint8_t>& f, size_t at) {
  std::string s;
  while (f[at]) s += char(f[at++]);
  return s;
}

TEST(TemplatePatch, Vesa800IsTheTemplateWithTheVesaBlockNameAndRowTable) {
  const std::vector<uint8_t> vga = Image("VIDSETUP.DRV"), vesa = Image("VESA800.DRV");
  std::string difference;
  EXPECT_TRUE(SameOutsideTemplateFields(vga, vesa, &difference)) << difference;
  EXPECT_NE(vga, vesa);

  struct Word {
    size_t at;
    uint16_t vga, vesa;
  } words[] = {{0, 38600, 60200}, {2, 38632, 60232}, {4, 640, 800}, {6, 480, 600},
               {8, 80, 100},      {10, 0x12, 0x6A},  {12, 0, 0}};
  for (const Word& w : words) {
    EXPECT_EQ(Get16(vga, Parameters(vga) + w.at), w.vga) << w.at;
    EXPECT_EQ(Get16(vesa, Parameters(vesa) + w.at), w.vesa) << w.at;
  }
  for (const std::vector<uint8_t>* f : {&vga, &vesa}) {
    EXPECT_EQ((*f)[Parameters(*f) + 14], 0xFF) << "palette flag";
    for (int i = 0; i < 16; ++i) EXPECT_EQ((*f)[Parameters(*f) + 15 + i], i);
    EXPECT_EQ((*f)[Parameters(*f) + 31], 0) << "border";
  }
  EXPECT_EQ(TextAt(vga, NameField(vga)), "IBM VGA or Compatible 640x480 16 color");
  EXPECT_EQ(TextAt(vesa, NameField(vesa)), "VESA      Super VGA 800x600 16 color");
  for (unsigned i : {0u, 1u, 479u, 480u, 599u}) {
    EXPECT_EQ(Get16(vga, RowTable(vga) + 2 * i), uint16_t(80 * i)) << i;
    EXPECT_EQ(Get16(vesa, RowTable(vesa) + 2 * i), uint16_t(100 * i)) << i;
  }
}

TEST(TemplatePatch, TheCompareFindsChangesOutsideThePatchedFieldsOnly) {
  const std::vector<uint8_t> vga = Image("VIDSETUP.DRV");
  std::string difference;
  struct Case {
    size_t at;
    bool same;
  } cases[] = {
      {Parameters(vga) + 31, true},       {NameField(vga) + 60, true},     {RowTable(vga) + 1199, true},
      {Parameters(vga) + 32, false},      {NameField(vga) + 61, false},    {RowTable(vga) - 1, false},
      {512 + 15, false} /* the banner */, {8, false} /* the MZ header */,
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> copy = vga;
    copy[c.at] ^= 0x40;
    EXPECT_EQ(SameOutsideTemplateFields(vga, copy, &difference), c.same) << c.at << ": " << difference;
  }
  std::vector<uint8_t> longer = vga;
  longer.push_back(0);
  EXPECT_FALSE(SameOutsideTemplateFields(vga, longer, &difference));
}

TEST(TemplatePatch, WritesTheParameterBlockNamePaletteAndRows) {
  std::vector<uint8_t> f = Image("VIDSETUP.DRV");
  TemplatePatch p;
  p.columns = 720;
  p.rows = 350;
  p.modeAX = 0x0010;
  p.modeBX = 0x0102;
  p.name = "Reverse colours";
  p.remap = true;
  const uint8_t reversed[17] = {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};
  std::memcpy(p.palette, reversed, 17);
  std::string error;
  ASSERT_TRUE(PatchTemplate(f, p, &error)) << error;
  const size_t at = Parameters(f);
  EXPECT_EQ(Get16(f, at + 0), 350 * 90 + 200);
  EXPECT_EQ(Get16(f, at + 2), 350 * 90 + 232);
  EXPECT_EQ(Get16(f, at + 4), 720);
  EXPECT_EQ(Get16(f, at + 6), 350);
  EXPECT_EQ(Get16(f, at + 8), 90);
  EXPECT_EQ(Get16(f, at + 10), 0x0010);
  EXPECT_EQ(Get16(f, at + 12), 0x0102);
  EXPECT_EQ(f[at + 14], 0xFF);
  EXPECT_EQ(std::memcmp(&f[at + 15], reversed, 17), 0);
  EXPECT_EQ(TextAt(f, NameField(f)), "Reverse colours");
  EXPECT_EQ(Get16(f, RowTable(f) + 2 * 349), 349 * 90);
  EXPECT_EQ(Get16(f, RowTable(f) + 2 * 350), 350 * 80) << "rows beyond the count keep their values";

  // The largest screen whose stores still fit the segment: 600 x 108 + 232 bytes.
  p.columns = 864;
  p.rows = 600;
  ASSERT_TRUE(PatchTemplate(f, p, &error)) << error;
  EXPECT_EQ(Get16(f, at + 0), 600 * 108 + 200);
  EXPECT_EQ(Get16(f, at + 2), 600 * 108 + 232);
}

TEST(TemplatePatch, RefusesWhatTheTemplateCannotHoldAndLeavesTheFileAlone) {
  const std::vector<uint8_t> original = Image("VIDSETUP.DRV");
  // Rows beyond the row table, a name beyond its field, and screens whose
  // stores would run past the 64 KB segment (the products 65 305 to 65 536
  // included, which a Rows*Cols/8 test lets through).
  struct Case {
    uint16_t columns, rows;
    size_t nameLength;
  } cases[] = {{640, 601, 10}, {640, 480, 61}, {1024, 600, 10}, {1096, 480, 10}, {872, 600, 10}};
  for (const Case& c : cases) {
    std::vector<uint8_t> f = original;
    TemplatePatch p;
    p.columns = c.columns;
    p.rows = c.rows;
    p.name = std::string(c.nameLength, 'N');
    std::string error;
    EXPECT_FALSE(PatchTemplate(f, p, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(f, original);
  }
  std::vector<uint8_t> sixty = original;
  TemplatePatch p;
  p.name = std::string(60, 'N');
  std::string error;
  EXPECT_TRUE(PatchTemplate(sixty, p, &error)) << "60 characters and the NUL fill the field";
  EXPECT_EQ(sixty[NameField(sixty) + 60], 0);

  std::vector<uint8_t> notMz(100, 0);
  EXPECT_FALSE(PatchTemplate(notMz, p, &error));
}

TEST(InstalledDrivers, TheBuildWroteTheseImages) {
  for (const NamedImage& image : BuildDisplayImages()) {
    SCOPED_TRACE(image.fileName);
    std::ifstream in(std::string(HUB_DRIVER_DIR) + "/" + image.fileName, std::ios::binary);
    ASSERT_TRUE(in) << "not installed";
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(file, image.bytes);
  }
}

}  // namespace
}  // namespace hub::display

// The formatters' fonts as the images carry them.
#include "drivers/printer/fonts/formatter_fonts.h"

#include <gtest/gtest.h>

#include <vector>

#include "drivers/display/fonts/font_compiler.h"
#include "drivers/display/fonts/font_sources.h"
#include "drivers/printer/image/formatter_layout.h"

namespace hub::printer {
namespace {

using display::fonts::StrokeMove;

TEST(FormatterFonts, GivenGlyphsAndTheDisplayDriversAlternates) {
  std::vector<uint8_t> image(kFormatterImageBytes, 0);
  WriteFormatterFonts(image);
  // Glyphs start at character 0x20, so A (0x41) is number 33 and its ten rows start 330 bytes into
  // the font.
  const std::vector<uint8_t> a(image.begin() + kFormatterBitmapFont + (0x41 - 0x20) * kGlyphRows,
                               image.begin() + kFormatterBitmapFont + (0x42 - 0x20) * kGlyphRows);
  EXPECT_EQ(a, (std::vector<uint8_t>{0x00, 0x00, 0x30, 0x48, 0x84, 0x84, 0xFC, 0x84, 0x84, 0x00}));
  // BitmapText writes this row each time it draws a character, so the image has to start with it
  // clear.
  for (unsigned c = 0; c < 96; ++c) EXPECT_EQ(image[kFormatterBitmapFont + c * kGlyphRows], 0) << "overbar row clear";

  display::fonts::StrokeFont printer, shown;
  std::string error;
  ASSERT_TRUE(display::fonts::CompileStrokeFont(StrokeSource(), &printer, &error)) << error;
  ASSERT_TRUE(display::fonts::CompileStrokeFont(display::fonts::kStrokeFontSource, &shown, &error)) << error;
  // The printer font must hold its own form of this glyph, different from the display drivers'
  // form, while the alternates come from the same lines and must be equal.
  EXPECT_EQ(printer.glyphs['('], (display::fonts::StrokeGlyph{
                                     {false, 4, 0}, {true, -1, -2}, {true, 0, -3}, {true, 1, -2}, {false, 4, 7}}));
  EXPECT_NE(printer.glyphs['('], shown.glyphs['(']);
  EXPECT_EQ(printer.alternates, shown.alternates);
}

}  // namespace
}  // namespace hub::printer

// The two fonts as the images carry them: the example glyphs exactly, every
// glyph's metrics, and the font compiler's answers to bad sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/display/fonts/font_compiler.h"
#include "drivers/display/fonts/font_sources.h"
#include "drivers/display/image/image_builder.h"
#include "drivers/display/image/mz_image.h"

namespace hub::display::fonts {
namespace {

// The data segment of a built image file.
std::vector<uint8_t> DataSegment(const std::string& file) {
  for (const NamedImage& image : BuildDisplayImages())
    if (image.fileName == file) {
      const size_t at = kMzHeaderBytes + size_t(kDataSegmentParagraph) * 16;
      return std::vector<uint8_t>(image.bytes.begin() + long(at), image.bytes.begin() + long(at + kCommonDataBytes));
    }
  ADD_FAILURE() << "no image " << file;
  return std::vector<uint8_t>(kCommonDataBytes);
}

const std::vector<uint8_t>& Data() {
  static const std::vector<uint8_t> data = DataSegment("VIDSETUP.DRV");
  return data;
}

std::vector<uint8_t> BitmapGlyph(unsigned c) {
  const auto at = Data().begin() + kBitmapFontOffset + 8 * (c - kFirstBitmapChar);
  return std::vector<uint8_t>(at, at + 8);
}

std::vector<uint16_t> GlyphWords(bool alternate, unsigned c) {
  const std::vector<uint8_t>& d = Data();
  const size_t entry = (alternate ? kStrokeAlternateTableOffset : kStrokeTableOffset) + 2 * c;
  size_t at = Get16(d, entry);
  std::vector<uint16_t> words;
  while (at + 1 < d.size() && Get16(d, at) != 0 && words.size() < 200) {
    words.push_back(Get16(d, at));
    at += 2;
  }
  return words;
}

std::string Notation(const std::vector<uint16_t>& words) {
  std::ostringstream out;
  for (uint16_t w : words) {
    const StrokeMove m = DecodeStrokeWord(w);
    out << (out.tellp() ? " " : "") << (m.draw ? 'D' : 'M') << '(' << m.dx << ',' << m.dy << ')';
  }
  return out.str();
}

// The ink of a glyph (the ends of its drawn lines) and where its pen ends.
struct Extent {
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  int endX = 0, endY = 0;
  bool inked() const { return minX != INT_MAX; }
};

Extent Measure(const std::vector<uint16_t>& words) {
  Extent e;
  for (uint16_t w : words) {
    const StrokeMove m = DecodeStrokeWord(w);
    const int x = e.endX + m.dx, y = e.endY + m.dy;
    if (m.draw)
      for (auto [px, py] : {std::pair{e.endX, e.endY}, std::pair{x, y}}) {
        e.minX = std::min(e.minX, px);
        e.maxX = std::max(e.maxX, px);
        e.minY = std::min(e.minY, py);
        e.maxY = std::max(e.maxY, py);
      }
    e.endX = x;
    e.endY = y;
  }
  return e;
}

std::string Name(bool alternate, unsigned c) {
  char b[24];
  std::snprintf(b, sizeof b, "%s %02Xh", alternate ? "alternate" : "glyph", c);
  return b;
}

TEST(StrokeFont, ExampleGlyphsAreExact) {
  struct Case {
    bool alternate;
    unsigned code;
    const char* moves;
  } cases[] = {
      {false, 'A', "D(0,-6) D(1,-1) D(2,0) D(1,1) D(0,6) M(0,-3) D(-4,0) M(8,3)"},
      {false, '-', "M(0,-3) D(4,0) M(4,3)"},
      {false, 'g', "M(1,2) D(2,0) D(1,-1) D(0,-5) D(-3,0) D(-1,1) D(0,2) D(1,1) D(3,0) M(4,0)"},
      {false, ' ', "M(8,0)"},
      {false, 0x00, "D(8,0) D(-8,-3) D(0,3)"},
      {true, 0x00, "D(12,0) D(-12,-6) D(0,6)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Notation(GlyphWords(c.alternate, c.code)), c.moves) << Name(c.alternate, c.code);
  for (unsigned c = 0x16; c < 0x20; ++c) EXPECT_EQ(Notation(GlyphWords(false, c)), "M(8,0)") << Name(false, c);
  for (unsigned c = 0x1B; c < 0x20; ++c) EXPECT_EQ(Notation(GlyphWords(true, c)), "M(8,0)") << Name(true, c);
}

TEST(StrokeFont, GlyphWordsPackDxDyAndThePen) {
  // "A" as the words the drivers read: dx in bits 0-7, dy in bits 8-14
  // (7-bit signed), bit 15 pen down.
  const std::vector<uint16_t> a = {0xFA00, 0xFF01, 0x8002, 0x8101, 0x8600, 0x7D00, 0x80FC, 0x0308};
  EXPECT_EQ(GlyphWords(false, 'A'), a);
  EXPECT_EQ(EncodeStrokeMove({true, -128, -64}), 0xC080);
  EXPECT_EQ(EncodeStrokeMove({false, 127, 63}), 0x3F7F);
  EXPECT_EQ(DecodeStrokeWord(0xC080), (StrokeMove{true, -128, -64}));
  EXPECT_EQ(DecodeStrokeWord(0x3F7F), (StrokeMove{false, 127, 63}));
}

TEST(StrokeFont, PrintableGlyphsKeepTheirCellAndAdvanceEightUnits) {
  for (unsigned c = 0x21; c < 0x80; ++c) {
    SCOPED_TRACE(Name(false, c));
    const Extent e = Measure(GlyphWords(false, c));
    ASSERT_TRUE(e.inked());
    EXPECT_EQ(e.endX, 8);
    EXPECT_EQ(e.endY, 0);
    EXPECT_GE(e.minX, 0);
    EXPECT_LE(e.maxX, 4);
    EXPECT_GE(e.minY, -7);
    EXPECT_LE(e.maxY, 2);
  }
}

TEST(StrokeFont, CapitalsRiseSevenUnitsAndSmallLettersFourWithTwoUnitDescenders) {
  const std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (char c : capitals) {
    const Extent e = Measure(GlyphWords(false, uint8_t(c)));
    EXPECT_EQ(e.minY, -7) << c;
    EXPECT_EQ(e.maxY, 0) << c;
  }
  const std::string ascenders = "bdfhkl", dotted = "ijt", descenders = "gjpqy";
  for (char c = 'a'; c <= 'z'; ++c) {
    const Extent e = Measure(GlyphWords(false, uint8_t(c)));
    const int top = ascenders.find(c) != std::string::npos ? -7 : dotted.find(c) != std::string::npos ? -6 : -4;
    EXPECT_EQ(e.minY, top) << c;
    EXPECT_EQ(e.maxY, descenders.find(c) != std::string::npos ? 2 : 0) << c;
  }
}

TEST(StrokeFont, SymbolsAreEightAndAlternatesTwelveUnitsWideAndReturnToTheirStart) {
  struct Range {
    bool alternate;
    unsigned first, last;
    int width;
  } ranges[] = {{false, 0x00, 0x15, 8}, {true, 0x00, 0x1A, 12}};
  for (const Range& r : ranges)
    for (unsigned c = r.first; c <= r.last; ++c) {
      SCOPED_TRACE(Name(r.alternate, c));
      const Extent e = Measure(GlyphWords(r.alternate, c));
      ASSERT_TRUE(e.inked());
      EXPECT_EQ(e.endX, 0);
      EXPECT_EQ(e.endY, 0);
      EXPECT_EQ(e.minX, 0);
      EXPECT_EQ(e.maxX, r.width);
      EXPECT_GE(e.minY, -r.width);
      EXPECT_LE(e.maxY, 0);
    }
}

TEST(StrokeFont, TablesPointIntoTheFontAreaAndTheGlyphsTakeAbout2KB) {
  const std::vector<uint8_t>& d = Data();
  size_t highest = 0;
  for (bool alternate : {false, true})
    for (unsigned c = 0; c < (alternate ? kStrokeAlternates : kStrokeGlyphs); ++c) {
      const uint16_t at = Get16(d, (alternate ? kStrokeAlternateTableOffset : kStrokeTableOffset) + 2 * c);
      EXPECT_GE(at, kStrokeWordsOffset) << Name(alternate, c);
      highest = std::max(highest, at + 2 * (GlyphWords(alternate, c).size() + 1));
    }
  EXPECT_LE(highest, size_t(kStrokeFontOffset) + kStrokeFontBytes);
  EXPECT_GT(highest - kStrokeFontOffset, 1500u);
  EXPECT_LT(highest - kStrokeFontOffset, 3000u);
}

TEST(BitmapFont, ExampleGlyphIsExact) {
  EXPECT_EQ(BitmapGlyph('A'), (std::vector<uint8_t>{0x00, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x44, 0x38}));
  EXPECT_EQ(BitmapGlyph(' '), std::vector<uint8_t>(8, 0));
}

// Bytes are stored bottom row first: byte 0 is the row the text's y names,
// byte 1 the baseline the letters stand on, byte 7 the top row.
TEST(BitmapFont, GlyphsLeaveTheGapColumnAndLettersStandOnTheBaseline) {
  auto top = [](const std::vector<uint8_t>& g) {
    int row = -1;
    for (int b = 0; b < 8; ++b)
      if (g[size_t(b)]) row = b;
    return row;
  };
  for (unsigned c = 0x21; c < 0x80; ++c) {
    const std::vector<uint8_t> g = BitmapGlyph(c);
    EXPECT_NE(top(g), -1) << "character " << c << " is blank";
    for (uint8_t row : g) EXPECT_EQ(row & 0x01, 0) << "character " << c << " uses the gap column";
  }
  const std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (char c : capitals) {
    const std::vector<uint8_t> g = BitmapGlyph(uint8_t(c));
    EXPECT_EQ(g[0], 0) << c;
    EXPECT_NE(g[1], 0) << c;
    EXPECT_EQ(top(g), 7) << c;
  }
  const std::string ascenders = "bdfhijkl", descenders = "gjpqy";
  for (char c = 'a'; c <= 'z'; ++c) {
    const std::vector<uint8_t> g = BitmapGlyph(uint8_t(c));
    EXPECT_NE(g[1], 0) << c;
    EXPECT_EQ(g[0] != 0, descenders.find(c) != std::string::npos) << c;
    const int want = c == 't' ? 6 : ascenders.find(c) != std::string::npos ? 7 : 5;
    EXPECT_EQ(top(g), want) << c;
  }
}

TEST(Fonts, EveryImageCarriesTheSameFonts) {
  const std::vector<uint8_t>& first = Data();
  for (const char* file : {"WDHIRES.DRV", "VESA800.DRV", "EGAHIRES.DRV", "HERCMONO.DRV"}) {
    const std::vector<uint8_t> d = DataSegment(file);
    EXPECT_TRUE(std::equal(first.begin() + kBitmapFontOffset, first.begin() + kStrokeFontOffset + kStrokeFontBytes,
                           d.begin() + kBitmapFontOffset))
        << file;
  }
}

// A font source with one piece of it replaced.
std::string Edited(std::string source, const std::string& from, const std::string& to) {
  const size_t at = source.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) source.replace(at, from.size(), to);
  return source;
}

TEST(FontCompiler, RejectsBadBitmapSourcesNamingTheLine) {
  const std::string good = kBitmapFontSource;
  BitmapFont font;
  std::string error;
  ASSERT_TRUE(CompileBitmapFont(good, &font, &error)) << error;
  struct Case {
    const char* what;
    std::string source;
    const char* message;
  } cases[] = {
      {"a glyph missing", good.substr(0, good.find("char 41")) + good.substr(good.find("char 42")),
       "character 41h is missing"},
      {"a glyph twice", Edited(good, "char 42", "char 41"), "character 41h is given twice"},
      {"a code outside the font", Edited(good, "char 7F", "char 80"), "outside 20h-7Fh"},
      {"a short row", Edited(good, "..###...\n.#...#..", "..###..\n.#...#.."), "a row is 8 characters"},
      {"a foreign pixel", Edited(good, "..###...\n.#...#..", "..#x#...\n.#...#.."), "a row is 8 characters"},
      {"a stray line", Edited(good, "char 20", "glyph 20"), "expected \"char XX\""},
      {"a glyph cut short", good.substr(0, good.rfind("#######.")), "has fewer than 8 rows"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(CompileBitmapFont(c.source, &font, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("bitmap font"), std::string::npos) << c.what << ": " << error;
  }
  EXPECT_TRUE(CompileBitmapFont(Edited(good, "char 41  A", "char 41  A\n; a comment among the rows"), &font, &error));
}

TEST(FontCompiler, RejectsBadStrokeSourcesNamingTheLine) {
  const std::string good = kStrokeFontSource;
  StrokeFont font;
  std::string error;
  ASSERT_TRUE(CompileStrokeFont(good, &font, &error)) << error;
  const std::string glyphA = "D(0,-6) D(1,-1) D(2,0)";
  struct Case {
    const char* what;
    std::string source;
    const char* message;
  } cases[] = {
      {"dx out of range", Edited(good, glyphA, "D(128,-6) D(1,-1) D(2,0)"), "out of range"},
      {"dy out of range", Edited(good, glyphA, "D(0,-65) D(1,-1) D(2,0)"), "out of range"},
      {"a move that ends the glyph", Edited(good, glyphA, "M(0,0) D(1,-1) D(2,0)"), "M(0,0)"},
      {"a malformed move", Edited(good, glyphA, "D(0;-6) D(1,-1) D(2,0)"), "malformed"},
      {"an unknown pen", Edited(good, glyphA, "L(0,-6) D(1,-1) D(2,0)"), "expected D(dx,dy)"},
      {"a glyph missing", Edited(good, "glyph 41", "; glyph 41"), "glyph 41h is missing"},
      {"an alternate missing", Edited(good, "alternate 1F", "; alternate 1F"), "alternate 1Fh is missing"},
      {"a glyph twice", Edited(good, "glyph 42", "glyph 41"), "glyph 41h is given twice"},
      {"an alternate outside its table", Edited(good, "alternate 1F", "alternate 20"), "outside 00h-1Fh"},
      {"moves before any glyph", "M(8,0)\n" + good, "before the first"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(CompileStrokeFont(c.source, &font, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // The line number points at the bad move.
  const std::string bad = Edited(good, glyphA, "D(0,-99) D(1,-1) D(2,0)");
  const size_t line = size_t(std::count(bad.begin(), bad.begin() + long(bad.find("D(0,-99)")), '\n')) + 1;
  EXPECT_FALSE(CompileStrokeFont(bad, &font, &error));
  EXPECT_NE(error.find("stroke font line " + std::to_string(line) + ":"), std::string::npos) << error;
  // Blanks inside the parentheses are allowed.
  EXPECT_TRUE(CompileStrokeFont(Edited(good, glyphA, "D( 0, -6 ) D(1,-1) D(2,0)"), &font, &error)) << error;
}

TEST(FontCompiler, AGlyphWithoutMovesIsRefused) {
  const std::string good = kStrokeFontSource;
  StrokeFont font;
  std::string error;
  const std::string source = Edited(good, "glyph 7F  delete\n", "glyph 7F  delete\n; nothing\n\nglyph 7E\n");
  EXPECT_FALSE(CompileStrokeFont(source, &font, &error));
  EXPECT_NE(error.find("glyph 7Fh has no pen moves"), std::string::npos) << error;
}

}  // namespace
}  // namespace hub::display::fonts

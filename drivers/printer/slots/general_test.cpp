// PRNFMT's drawing against hand-computed band bits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/printer/testing/formatter_rig.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::printer {
namespace {

using pc::FarPtr;
using testing::FormatterRig;

using Picture = std::vector<std::string>;

// The band's first rows cut to the picture's width; a pixel set beyond the
// cut fails the test.
void ExpectBand(const FormatterRig& rig, const Picture& expected) {
  // An empty picture has width 0, so it demands a band with no pixel set at all.
  const size_t width = expected.empty() ? 0 : expected[0].size();
  const Picture rows = rig.Rows(int(expected.size()));
  size_t inside = 0;
  Picture cut;
  for (const std::string& r : rows) {
    cut.push_back(r.substr(0, width));
    for (char ch : cut.back()) inside += ch == '#';
  }
  EXPECT_EQ(cut, expected);
  // Counts the set pixels in all whole rows of the buffer, not just those compared. Any surplus
  // over the pixels inside the picture lies to its right or below it.
  EXPECT_EQ(rig.Set(int(rig.state().bufferBytes / rig.state().bytesPerRow)).size(), inside)
      << "pixels set outside the picture";
}

// A band of 4 bytes (32 columns) by 16 rows whose window starts at (0, 0).
struct Band : FormatterRig {
  Band() : FormatterRig("PRNFMT.DRV") { FormatterRig::Band(0, 4, 0, 0, 31, 15); }
  // Stores a length byte and then the characters, so at most 255 fit. Every call writes to the
  // same scratch place, so a second text replaces the first.
  FarPtr Text(const std::string& counted) {
    const FarPtr p = Scratch(0);
    pc::Poke8(p, uint8_t(counted.size()));
    for (size_t i = 0; i < counted.size(); ++i) pc::Poke8(p + int(1 + i), uint8_t(counted[i]));
    return p;
  }
};

TEST(GeneralLines, DashesRunTwoOnTwoOffFromTheFirstPlottedEndInEveryDirection) {
  struct Case {
    int x1, y1, x2, y2;
    Picture expected;
  };
  // One picture serves both directions: the dashes count from the left or upper end even when the
  // line is given from the other one.
  const Picture flat = {"##..##..", "........"};
  const Picture diagonal = {"#.......", ".#......", "........", "........", "....#...", ".....#..", "........",
                            "........"};
  const Case cases[] = {
      {0, 0, 7, 0, flat},
      {7, 0, 0, 0, flat},
      {0, 0, 0, 7, {"#.", "#.", "..", "..", "#.", "#.", "..", ".."}},
      {0, 7, 0, 0, {"#.", "#.", "..", "..", "#.", "#.", "..", ".."}},
      {0, 0, 7, 7, diagonal},
      {7, 7, 0, 0, diagonal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," +
                 std::to_string(c.y2));
    Band rig;
    rig.Call4(23, c.x1, c.y1, c.x2, c.y2);
    ExpectBand(rig, c.expected);
    // The position follows the caller's second point even where plotting began at that end.
    EXPECT_EQ(rig.state().curX, c.x2);
    EXPECT_EQ(rig.state().curY, c.y2);
  }
}

TEST(GeneralLines, BusLinesAreThreeLinesOnePixelApart) {
  struct Case {
    int x1, y1, x2, y2;
    Picture expected;
  };
  // A vertical line from (2, 1) to (2, 3) widens to columns 1 to 3, a horizontal one to rows 1 to
  // 3. The steep line is copied up and down instead, so its rows 1 to 4 grow to 0 to 5.
  const Case cases[] = {
      {2, 1, 2, 3, {"......", ".###..", ".###..", ".###..", "......"}},
      {1, 2, 3, 2, {"......", ".###..", ".###..", ".###..", "......"}},
      // Steep: the outer lines one pixel above and below each end.
      {2, 1, 3, 4, {"..#...", "..#...", "..##..", "..##..", "...#..", "...#.."}},
  };
  for (const Case& c : cases) {
    Band rig;
    rig.Call4(19, c.x1, c.y1, c.x2, c.y2);
    ExpectBand(rig, c.expected);
  }
}

TEST(GeneralLines, TheBandWindowAloneDecidesWhatIsPlotted) {
  FormatterRig rig("PRNFMT.DRV");
  // The window is 32 by 16 pixels away from the origin, so band positions are differences: x = 131
  // is column 31 and y = 215 is row 15.
  rig.Band(0, 4, 100, 200, 131, 215);
  rig.Call4(28, 131, 200, 132, 200);  // on the right edge, then one beyond
  rig.Call4(28, 99, 215, 100, 215);   // one beyond the left edge, then on it
  rig.Call4(28, 90, 190, 95, 230);    // wholly outside
  std::vector<std::pair<int, int>> set = rig.Set(16);
  EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{31, 0}, {0, 15}}));

  // Landscape: (x, y) goes to column y2 - y, row x - x1.
  rig.Band(1, 100, 0, 0, 999, 799);
  // One point, drawn as a line with equal ends: column 799 - 799 = 0, row 10 - 0 = 10. The
  // 100-byte row holds the window's height of 800 pixels.
  rig.Call4(28, 10, 799, 10, 799);
  EXPECT_EQ(rig.Set(20), (std::vector<std::pair<int, int>>{{0, 10}}));
}

TEST(GeneralLines, ColourZeroDrawsNothingButFillRectangleStillSets) {
  Band rig;
  rig.Colour(0);
  rig.Call4(28, 0, 0, 7, 0);
  // Text() runs twice here but writes the same bytes to the same place, so segment and offset
  // belong together. With y = 9 the glyph would start in row 0.
  rig.Slot(37, {rig.Text("A").seg, rig.Text("A").off, 0, 9});
  ExpectBand(rig, {"....", "...."});
  // Both corners belong to the rectangle, so (1, 1) to (2, 2) sets four pixels.
  rig.Call4(44, 1, 1, 2, 2);
  ExpectBand(rig, {"....", ".##.", ".##.", "...."});
  rig.Colour(1);
  rig.Call4(28, 0, 1, 3, 1);
  // Column 1 is cleared through rows 0 to 3, which takes one pixel from the new line and one from
  // the rectangle below it.
  rig.Call4(43, 1, 0, 1, 3);  // ClearRectangle clears whatever the colour
  ExpectBand(rig, {"....", "#.##", "..#.", "...."});
}

TEST(GeneralOvals, OutlinedAndFilledCircles) {
  struct Case {
    int r;
    bool filled;
    Picture expected;
  };
  // All circles are centred on (2, 2), so radius 2 touches column 0 and row 0. The outlines also
  // check that the inside stays empty.
  const Case cases[] = {
      {1, false, {".....", "..#..", ".#.#.", "..#..", "....."}},
      {2, false, {".###.", "#...#", "#...#", "#...#", ".###."}},
      {2, true, {".###.", "#####", "#####", "#####", ".###."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.r) + (c.filled ? " filled" : " outline"));
    Band rig;
    rig.Slot(21, {2, 2, uint16_t(c.r), uint16_t(c.r), uint16_t(c.filled)});
    ExpectBand(rig, c.expected);
  }
}

TEST(GeneralOvals, StretchedOvalsGetStraightSides) {
  Band rig;
  // The straight part reaches rx - ry = 3 - 1 = 2 to each side of the centre, which gives 4 - 2 =
  // 2 and 4 + 2 = 6.
  rig.Slot(21, {4, 2, 3, 1, 0});  // sides from x = 2 to 6 at y = 1 and 3, half circles of radius 1 at x = 2 and 6
  ExpectBand(rig, {"........", "..#####.", ".#.....#", "..#####.", "........"});
  Band filled;
  filled.Slot(21, {4, 2, 3, 1, 1});
  // A wide line of width 3 from x = 2 to 6; a half width of 1 gives no round ends.
  ExpectBand(filled, {"........", "..#####.", "..#####.", "..#####.", "........"});
}

TEST(GeneralWideLines, EachStyleHorizontalVerticalAndDiagonal) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2, width, style;
    Picture expected;
  };
  // The width counts as a half width to each side of the centre line: widths 2 and 3 both cover
  // three pixels, width 5 covers five. Round ends add the half width to the length, so x = 6 to 10
  // at width 5 runs from 4 to 12.
  const Case cases[] = {
      {"horizontal filled", 2, 2, 5, 2, 3, 1, {"........", "..####..", "..####..", "..####..", "........"}},
      {"vertical filled, ends reversed", 2, 4, 2, 1, 2, 1, {".....", ".###.", ".###.", ".###.", ".###.", "....."}},
      {"horizontal outline",
       4,
       2,
       8,
       2,
       5,
       0,
       {"....#####....", "...#.....#...", "..#.......#..", "...#.....#...", "....#####...."}},
      {"vertical outline", 2, 1, 2, 4, 3, 0, {"..#..", ".#.#.", ".#.#.", ".#.#.", ".#.#.", "..#.."}},
      {"diagonal outline at the diagonal's width 4 of 5",
       4,
       4,
       8,
       8,
       5,
       0,
       {"...........", "...........", "..#####....", "..#....#...", "..#.....#..", "..#......#.", "..#.......#",
        "...#......#", "....#.....#", ".....#....#", "......#####"}},
      {"diagonal filled", 2, 2, 4, 4, 3, 1, {"........", "..##....", "..###...", ".#####..", "..###...", "...##..."}},
      {"horizontal with round ends",
       6,
       2,
       10,
       2,
       5,
       2,
       {".....#######...", "....#########..", "....#########..", "....#########..", ".....#######..."}},
      {"width 1 is a plain line", 0, 0, 3, 0, 0, 0, {"####", "...."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Band rig;
    rig.Slot(41, {uint16_t(c.x1), uint16_t(c.y1), uint16_t(c.x2), uint16_t(c.y2), uint16_t(c.width),
                  uint16_t(c.style)});
    ExpectBand(rig, c.expected);
    // The position is the given end even when the ends are reversed or the drawing extends past
    // it.
    EXPECT_EQ(rig.state().curX, c.x2);
    EXPECT_EQ(rig.state().curY, c.y2);
  }
}

// A 20 KB work block with guard bytes from 4000h, past the 16 KB the work
// area may use.
struct WorkBand : Band {
  WorkBand() {
    // The assertion macros return from the function, which a constructor does not allow, so a
    // failed allocation throws. 500h paragraphs are 5000h bytes.
    if (pc::DosAllocate(0x500, &work)) throw std::runtime_error("no work block");
    std::memset(pc::RealAt(FarPtr(work, 0), 0x5000), 0xA5, 0x5000);
    // Sets the band again with the same window, now with a work area, which the base constructor
    // did not give.
    FormatterRig::Band(0, 4, 0, 0, 31, 15, FarPtr(work, 0));
  }
  bool GuardsIntact() const {
    const uint8_t* g = pc::RealAt(FarPtr(work, 0x4000), 0x1000);
    // The constructor filled the whole block with A5h, so any other value from 4000h to 4FFFh
    // means a write past the work area.
    for (int i = 0; i < 0x1000; ++i)
      if (g[i] != 0xA5) return false;
    return true;
  }
  uint16_t work = 0;
};

TEST(GeneralBitmaps, EachOrientation) {
  // The rows are those of the picture after turning: 3, or 8 for the odd orientations, which swap
  // the axes.
  struct Case {
    uint8_t orientation;
    int rows;
    Picture expected;
  };
  // The stored 8 x 3 bitmap: 80h, 40h, 20h.
  const Case cases[] = {
      {0, 3, {"#.......", ".#......", "..#....."}},
      {1, 8, {"...", "...", "...", "...", "...", "..#", ".#.", "#.."}},
      {2, 3, {".....#..", "......#.", ".......#"}},
      {3, 8, {"..#", ".#.", "#..", "...", "...", "...", "...", "..."}},
      {4, 3, {".......#", "......#.", ".....#.."}},
      {5, 8, {"#..", ".#.", "..#", "...", "...", "...", "...", "..."}},
      {6, 3, {"..#.....", ".#......", "#......."}},
      {7, 8, {"...", "...", "...", "...", "...", "#..", ".#.", "..#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.orientation));
    WorkBand rig;
    const FarPtr bitmap = rig.Scratch(0x100);
    pc::Poke8(bitmap, 0x80);
    pc::Poke8(bitmap + 1, 0x40);
    pc::Poke8(bitmap + 2, 0x20);
    // The bitmap is drawn from the current position, so that is set first.
    rig.Slot(30, {0, 0});
    // Last column 7 and last row 2 describe the stored bitmap in every orientation. Orientation 1
    // sends column 1, row 1 to column 1, row 7 - 1 = 6.
    rig.Slot(32, {bitmap.seg, bitmap.off, uint16_t(c.rows), 1, 0, 0, 7, 2, c.orientation});
    ExpectBand(rig, c.expected);
    EXPECT_TRUE(rig.GuardsIntact());
  }
}

TEST(GeneralBitmaps, TurnedBitmapsNeedAWorkAreaTheyFit) {
  {
    Band rig;  // no work area given
    const FarPtr bitmap = rig.Scratch(0x100);
    pc::Poke8(bitmap, 0x80);
    // 400h bytes are the 256 interrupt vectors of four bytes each, which a null work area address
    // would overwrite.
    std::vector<uint8_t> vectors(0x400), now(0x400);
    pc::CopyFromReal(vectors.data(), FarPtr(0, 0), vectors.size());
    rig.Slot(32, {bitmap.seg, bitmap.off, 1, 1, 3, 4, 7, 0, 2});
    pc::CopyFromReal(now.data(), FarPtr(0, 0), now.size());
    EXPECT_EQ(now, vectors) << "nothing is written at 0000:0000";
    ExpectBand(rig, {"....", "...."});
    EXPECT_EQ(rig.state().curX, 3) << "the position still moves";
    EXPECT_EQ(rig.state().curY, 4);
  }
  {
    // A single row 8200 pixels long fits its source half, but turned by a
    // quarter it would be 8200 rows of one byte.
    WorkBand rig;
    // The source takes 8200 / 8 = 1025 bytes, but the turned form takes 8200, more than the 8192
    // of half the 16 KB. The bitmap is read from the A5h filling, so anything drawn would show.
    rig.Slot(32, {rig.work, 0, 8200, 1, 0, 0, 8199, 0, 1});
    ExpectBand(rig, {"....", "...."});
    EXPECT_TRUE(rig.GuardsIntact());
  }
}

TEST(GeneralText, BitmapFontGlyphsWithTheOverbarRow) {
  // Ten rows from y - 9 to y: row 0 is kept for the overbar, and row 9, at the given y, is empty
  // for this letter.
  const Picture a = {"........", "........", "..##....", ".#..#...", "#....#..", "#....#..",
                     "######..", "#....#..", "#....#..", "........"};
  Picture barred = a;
  barred[0] = "########";
  struct Case {
    const char* what;
    std::string text;
    Picture expected;
  };
  // Puts the glyph beside itself with no columns between, as the advance is the glyph's full 8
  // pixels.
  auto twice = [](const Picture& p) {
    Picture out;
    for (const std::string& r : p) out.push_back(r + r);
    return out;
  };
  // C1h is the code of A, 41h, with bit 7 added. The literals are split because a hex escape takes
  // every hex digit that follows, and A is one.
  const Case cases[] = {
      {"A", "A", a},
      {"A with bit 7", "\xC1", barred},
      {"a control character leaves no gap", std::string("A\x01" "A"), twice(a)},
      {"a bar only over the character with bit 7", "\xC1" "A", [&] {
         Picture p = twice(a);
         p[0] = "########........";
         return p;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Band rig;
    const FarPtr t = rig.Text(c.text);
    rig.Slot(37, {t.seg, t.off, 0, 9});
    ExpectBand(rig, c.expected);
    EXPECT_EQ(rig.state().curX, 0);
    EXPECT_EQ(rig.state().curY, 9);
  }
}

TEST(GeneralText, StrokeTextAtSizeTwo) {
  FormatterRig rig("PRNFMT.DRV");
  // 24 rows instead of the usual 16, since the glyph reaches down to y = 20.
  rig.Band(0, 4, 0, 0, 31, 23);
  const FarPtr t = rig.Scratch(0);
  pc::Poke8(t, 1);
  pc::Poke8(t + 1, '(');
  // The offsets double: the stroke starts at (10 + 8, 20) = (18, 20), goes to (16, 16), up to (16,
  // 10) and ends at (18, 6).
  rig.Slot(39, {t.seg, t.off, 10, 20, 2});
  // M(4,0) D(-1,-2) D(0,-3) D(1,-2) at size 2 from (10, 20).
  const std::vector<std::pair<int, int>> expected = {
      {18, 6}, {18, 7}, {17, 8}, {17, 9}, {16, 10}, {16, 11}, {16, 12}, {16, 13},
      {16, 14}, {16, 15}, {16, 16}, {16, 17}, {17, 18}, {17, 19}, {18, 20}};
  EXPECT_EQ(rig.Set(24), expected);
  EXPECT_EQ(rig.state().curX, 10);
  EXPECT_EQ(rig.state().curY, 20);
}

TEST(GeneralBand, WritesStayInsideTheBandBuffer) {
  FormatterRig rig("PRNFMT.DRV");
  // The minimum is small, but the slot takes as much as it can get, so the test works with the
  // size returned in AX.
  const FormatterRig::Opened o = rig.OpenGraphics(100);
  ASSERT_EQ(o.status, 0);
  const uint16_t bytes = o.ax;
  // Everything after the buffer up to 4 KB on: the next block's header and data.
  const FarPtr after(uint16_t(o.buffer.seg + bytes / 16), 0);
  std::vector<uint8_t> before(0x1000);
  pc::CopyFromReal(before.data(), after, before.size());
  // A window far taller than the buffer, and lines wider than the row.
  rig.Band(0, 4, 0, 0, 31, 30000);
  // The window lets y through up to 30000, so here the buffer's end must stop the line: 65520
  // bytes at 4 a row hold only rows 0 to 16379.
  rig.Call4(28, 0, 0, 0, 30000);
  // The columns past 31 are stopped by the window's right edge, so none runs on into row 1.
  rig.Call4(28, 0, 0, 200, 0);
  rig.Call4(44, 0, 29000, 31, 30000);
  std::vector<uint8_t> now(before.size());
  pc::CopyFromReal(now.data(), after, now.size());
  EXPECT_EQ(now, before);
  EXPECT_EQ(rig.Rows(2), (Picture{"################################", "#..............................."}));
  // The last whole row has its pixel, so the line is dropped only past the buffer and not earlier.
  EXPECT_EQ(rig.Rows(int(bytes / 4)).back(), "#...............................");
}

}  // namespace
}  // namespace hub::printer

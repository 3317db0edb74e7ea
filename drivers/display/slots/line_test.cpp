// Solid, dashed and bus lines, point lists and dot grids against device
// pixels worked out by hand, on every adapter; the WD90C00's bank boundary
// and the Hercules interleave on their own.
#include <gtest/gtest.h>

#include <memory>

#include "drivers/display/testing/draw_rig.h"
#include "platform/machine/memory.h"

namespace hub::display::testing {
namespace {

using pc::Adapter;
using pc::FarPtr;

// Runs tables of drawing calls on each adapter image and compares the lit pixels and the final
// position with values worked out by hand. A DrawCase joins a window, the calls to make, the
// expected device pixels and the expected logical position; Prepare sets the window up and Call
// reaches a slot. Where colours, modes or memory layout matter, the tests call the slots
// themselves and read single pixels or screen bytes. One rig serves all cases of a test, so modes
// and position carry over unless they are set again.
class Lines : public ::testing::TestWithParam<AdapterImage> {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<DriverRig>(GetParam().adapter, GetParam().file);
    // A failed ASSERT in SetUp keeps the test body from running, so no test draws on a driver that
    // did not open.
    ASSERT_EQ(rig_->OpenGraphics(4), 0);
  }
  // One bit per pixel: colours collapse to set or clear, so expected values differ from the planar
  // cards.
  bool mono() const { return GetParam().adapter == Adapter::Hercules; }
  std::unique_ptr<DriverRig> rig_;
};

const Window kScreen;                                  // clip (0, 0)-(600, 300), origin 0, scale 1
// The edges belong to the window: x 100 and y 200 are still drawn, x 101 is not.
const Window kSmall{0, 0, 100, 200};                   // a narrower window
const Window kCut{10, 10, 50, 40, 10, 10};             // device = logical inside it
// Logical distances are divided by 2 on the way to the device. A bus line at y 40 has its outer
// lines at 38 and 42, which become rows 19 and 21 around row 20.
const Window kScale2{0, 0, 600, 300, 0, 0, 2};
// Here logical x 30 to 45 at y 60 becomes device x 10 to 15 on row 20.
const Window kScale3{0, 0, 600, 300, 0, 0, 3};

// The last two numbers of a case are the position afterwards. It is the requested end in logical
// units, untouched by clipping: the diagonal cut to (21, 40) still ends at (31, 52). Pixels are
// device coordinates, so with origin 5 and scale 2 the logical x 0 to 9 becomes 5 to 9, because 9
// div 2 is 4. Solid lines step from their first end, while dashes count from the left or top end,
// whichever way the line is drawn.
const DrawCase kLineCases[] = {
    {"a zero-length line sets one pixel", kScreen, {{kDrawLine, {10, 10, 10, 10}}}, Dots({{10, 10}}), 10, 10},
    {"a horizontal line drawn right to left spans partial and whole bytes",
     kScreen, {{kDrawLine, {20, 5, 3, 5}}}, Runs({{3, 20, 5}}), 3, 5},
    {"a vertical line from 300 up to 100 is clamped to the window",
     kSmall, {{kDrawLine, {7, 300, 7, 100}}}, Column(7, 100, 200), 7, 100},
    {"a vertical line beside the window draws nothing", kSmall, {{kDrawLine, {101, 10, 101, 20}}}, {}, 101, 20},
    {"a line wholly outside the window still moves the position",
     kSmall, {{kDrawLine, {200, 250, 260, 280}}}, {}, 260, 280},
    {"a flat line steps from its first end",
     kScreen, {{kDrawLine, {0, 0, 4, 1}}}, Dots({{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}), 4, 1},
    {"the same line drawn from the other end",
     kScreen, {{kDrawLine, {4, 11, 0, 10}}}, Dots({{4, 11}, {3, 11}, {2, 11}, {1, 10}, {0, 10}}), 0, 10},
    // (0, 17)-(31, 52): cut at x = 10 to y = 17 + 350 / 31 = 28, then at
    // y = 40 to x = 31 + (-21 x -12) / -24 = 31 - 10 (10.5 truncated); the
    // line is stepped from the second cut, (21, 40), to (10, 28).
    {"a diagonal cut at the left and bottom edges with truncating division",
     kCut, {{kDrawLine, {0, 17, 31, 52}}},
     Dots({{21, 40}, {20, 39}, {19, 38}, {18, 37}, {17, 36}, {16, 35}, {16, 34}, {15, 33}, {14, 32}, {13, 31},
           {12, 30}, {11, 29}, {10, 28}}),
     31, 52},
    {"relative lines continue from the current position",
     kScreen, {{kMoveTo, {30, 30}}, {kDrawLineRel, {5, 0}}, {kDrawLineRel, {0, 3}}},
     Runs({{30, 35, 30}, {35, 35, 31}, {35, 35, 32}, {35, 35, 33}}), 35, 33},
    {"the origin is the device position of the window's corner",
     {100, 50, 300, 200, 10, 20}, {{kDrawLine, {100, 50, 104, 50}}}, Runs({{10, 14, 20}}), 104, 50},
    {"scale 2 halves the device length", {0, 0, 600, 300, 5, 5, 2}, {{kDrawLine, {0, 0, 9, 0}}},
     Runs({{5, 9, 5}}), 9, 0},
    {"a line whose ends map onto one device pixel sets that pixel", {0, 0, 600, 300, 5, 5, 2},
     {{kDrawLine, {0, 2, 1, 3}}}, Dots({{5, 6}}), 1, 3},

    {"a dashed line is two pixels on, two off", kScreen, {{kDrawDashedLine, {0, 0, 9, 0}}},
     Runs({{0, 1, 0}, {4, 5, 0}, {8, 9, 0}}), 9, 0},
    {"a dashed line drawn leftwards counts from its left end", kScreen, {{kDrawDashedLine, {9, 2, 0, 2}}},
     Runs({{0, 1, 2}, {4, 5, 2}, {8, 9, 2}}), 0, 2},
    {"a steep dashed line counts from its top end", kScreen, {{kDrawDashedLine, {3, 12, 3, 3}}},
     Dots({{3, 3}, {3, 4}, {3, 7}, {3, 8}, {3, 11}, {3, 12}}), 3, 3},
    {"the pattern starts at the first end left after clipping", {2, 0, 600, 300, 2, 0},
     {{kDrawDashedLine, {0, 0, 9, 0}}}, Runs({{2, 3, 0}, {6, 7, 0}}), 9, 0},
    {"a sloped dashed line", kScreen, {{kDrawDashedLine, {7, 22, 0, 20}}},
     Dots({{0, 20}, {1, 20}, {4, 21}, {5, 21}}), 0, 20},
    {"a relative dashed line", kScreen, {{kMoveTo, {0, 30}}, {kDrawDashedLineRel, {5, 0}}},
     Runs({{0, 1, 30}, {4, 5, 30}}), 5, 30},

    {"a horizontal bus line", kScreen, {{kDrawBusLine, {10, 20, 15, 20}}},
     Runs({{10, 15, 19}, {10, 15, 20}, {10, 15, 21}}), 15, 20},
    {"a vertical bus line", kScreen, {{kDrawBusLine, {5, 5, 5, 8}}}, Runs({{4, 6, 5}, {4, 6, 6}, {4, 6, 7}, {4, 6, 8}}),
     5, 8},
    // Each line steps (0,0) (0,1) (1,2) (1,3) (1,4) (2,5) (2,6); the outer
    // ones start one row above and below.
    {"a steep bus line", kScreen, {{kDrawBusLine, {10, 10, 12, 16}}},
     Dots({{10, 9}, {10, 10}, {10, 11}, {10, 12}, {11, 11}, {11, 12}, {11, 13}, {11, 14}, {11, 15}, {12, 14}, {12, 15},
           {12, 16}, {12, 17}}),
     12, 16},
    {"a falling 45-degree bus line", kScreen, {{kDrawBusLine, {10, 10, 14, 14}}},
     Union({Diagonal(10, 9, 6, 1), Diagonal(9, 10, 6, 1), Diagonal(10, 10, 5, 1)}), 14, 14},
    {"a rising 45-degree bus line", kScreen, {{kDrawBusLine, {10, 14, 14, 10}}},
     Union({Diagonal(9, 14, 6, -1), Diagonal(10, 15, 6, -1), Diagonal(10, 14, 5, -1)}), 14, 10},
    {"a horizontal bus line at scale 2 is drawn at y - 2, y + 2 and y", kScale2, {{kDrawBusLine, {20, 40, 30, 40}}},
     Runs({{10, 15, 19}, {10, 15, 20}, {10, 15, 21}}), 30, 40},
    // Device lines (9,10)-(19,12), (11,10)-(21,12), (10,10)-(20,12), each
    // stepping three pixels, five, then three.
    {"a flat bus line at scale 2 keeps one device pixel between its lines", kScale2,
     {{kDrawBusLine, {20, 20, 40, 24}}}, Runs({{9, 13, 10}, {12, 18, 11}, {17, 21, 12}}), 40, 24},
    {"a bus line at scale 3 is a plain line", kScale3, {{kDrawBusLine, {30, 60, 45, 60}}}, Runs({{10, 15, 20}}), 45, 60},
    {"a relative bus line", kScreen, {{kMoveTo, {50, 50}}, {kDrawBusLineRel, {0, 2}}},
     Runs({{49, 51, 50}, {49, 51, 51}, {49, 51, 52}}), 50, 52},
};

TEST_P(Lines, DrawTheirDevicePixels) {
  for (const DrawCase& c : kLineCases) Check(*rig_, c);
}

// Solid lines take the colour and drawing mode: OR, XOR and highlight on the
// planar cards, set and inverted pixels on the Hercules card.
TEST_P(Lines, CombineWithTheScreenInTheThreeModes) {
  DriverRig& r = *rig_;
  Prepare(r, kScreen);
  r.SetColor(2);
  // Gives the later lines a background of colour 2 on rows 0 to 3, x 0 to 20. Row 0 is not drawn
  // on again there and shows the fill itself.
  r.Fill(0, 0, 20, 3);
  r.SetColor(1);
  // Normal mode combines by OR: 2 and 1 give 3 on the planes. A Hercules pixel that is already set
  // stays set.
  Call(r, kDrawLine, {0, 1, 20, 1});
  Call(r, kSetXorMode);
  r.SetColor(3);
  // Exclusive or turns 2 into 2 xor 3 = 1 at x 0 and 1, and clears the Hercules pixels. x 2 falls
  // in the gap and keeps the fill.
  Call(r, kDrawDashedLine, {0, 2, 3, 2});
  Call(r, kSetHighlightMode);
  r.SetColor(1);
  // x 24 and 25 lie to the right of the fill, so this starts from black. Highlight mode gives 15
  // there although the colour is 1.
  Call(r, kDrawBusLine, {24, 2, 25, 2});  // rows 1 to 3 at x 24, 25
  const bool m = mono();
  EXPECT_EQ(r.Pixel(0, 0), m ? 1 : 2);
  EXPECT_EQ(r.Pixel(5, 1), m ? 1 : 3);
  EXPECT_EQ(r.Pixel(0, 2), m ? 0 : 1);
  EXPECT_EQ(r.Pixel(2, 2), m ? 1 : 2) << "a gap of the dash pattern";
  EXPECT_EQ(r.Pixel(24, 1), m ? 1 : 15);
  EXPECT_EQ(r.Pixel(25, 3), m ? 1 : 15);

  Call(r, kSetNormalMode);
  r.SetColor(0);
  Call(r, kDrawLine, {30, 0, 30, 0});
  EXPECT_EQ(r.Pixel(30, 0), m ? 1 : 0) << "colour 0 draws nothing on the planes but sets Hercules pixels";
}

TEST_P(Lines, PointListsPlotTheBaseAndItsOffsets) {
  DriverRig& r = *rig_;
  // The block must hold the longest list below, 7 pairs or 28 bytes. A segment of 0 means the
  // allocation failed.
  const uint16_t seg = AllocateBlock(2);
  ASSERT_NE(seg, 0);
  // The count includes the base point, and each later pair is an offset from the base, not from
  // the pair before it. In the second case (15, 0) gives x 35, outside the window, and is skipped;
  // (0, 0) then ends the list, so (25, 25) is not plotted even though the count reaches it.
  struct Case {
    const char* what;
    std::vector<int> words;  // x, y pairs
    int count;
    Pixels want;
  } cases[] = {
      {"count 1 plots the base point only", {20, 20, 1, 0}, 1, Dots({{20, 20}})},
      {"a (0, 0) pair ends the list, points outside the window are skipped",
       {20, 20, 1, 0, 0, 2, -3, -3, 15, 0, 0, 0, 5, 5},
       7,
       Dots({{20, 20}, {21, 20}, {20, 22}, {17, 17}})},
      {"a base point outside the window is skipped, its offsets are not", {40, 5, -15, 0}, 2, Dots({{25, 5}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(r, {0, 0, 30, 30});
    // No list plots (3, 4), so a list that moved the position to one of its points would be
    // noticed.
    Call(r, kMoveTo, {3, 4});
    // Coordinates are stored as consecutive words, x before y, with negative offsets in two's
    // complement: -3 is FFFDh.
    for (size_t i = 0; i < c.words.size(); ++i) pc::Poke16(FarPtr(seg, uint16_t(2 * i)), uint16_t(c.words[i]));
    Call(r, kDrawPointList, {c.count, seg, 0});
    EXPECT_EQ(Difference(c.want, LitPixels(r)), "");
    EXPECT_EQ(r.state().curX, 3) << "the current position is kept";
    EXPECT_EQ(r.state().curY, 4);
  }
}

// Grid takes the first dot, the step, the columns and the rows, all in device pixels. The counts
// come from the logical window: 100 div 10 + 1 = 11 columns and 50 div 10 + 1 = 6 rows. In the
// last case 3 div 4 is 0, so the device step vanishes and the dots coincide. A grid is expected to
// leave the position at (0, 0).
const DrawCase kGridCases[] = {
    {"11 x 6 dots at multiples of 10", {0, 0, 100, 50}, {{kDrawDotGrid, {10}}}, Grid(0, 0, 10, 11, 6), 0, 0},
    // (100 - 5) div 10 + 1 columns, (50 - 3) div 10 + 1 rows from (2 + 5, 1 + 3).
    {"offsets shift the first dot and shorten the grid", {0, 0, 100, 50, 2, 1}, {{kDrawDotGridAt, {10, 5, 3}}},
     Grid(7, 4, 10, 10, 5), 0, 0},
    // (100 - 4) div 10 + 1 columns, (60 - 6) div 10 + 1 rows, 5 device pixels apart.
    {"at scale 2 the step and the offsets are halved", {0, 0, 100, 60, 0, 0, 2}, {{kDrawDotGridAt, {10, 4, 6}}},
     Grid(2, 3, 5, 10, 6), 0, 0},
    {"an offset beyond the window draws nothing", {0, 0, 100, 50}, {{kDrawDotGridAt, {10, 101, 0}}}, {}, 0, 0},
    {"spacing 0 draws nothing", {0, 0, 100, 50}, {{kDrawDotGrid, {0}}}, {}, 0, 0},
    {"a spacing below the scale puts every dot on one pixel", {0, 0, 20, 20, 7, 7, 4}, {{kDrawDotGrid, {3}}},
     Dots({{7, 7}}), 0, 0},
};

TEST_P(Lines, DotGridsCoverTheClipWindow) {
  for (const DrawCase& c : kGridCases) Check(*rig_, c);
}

TEST_P(Lines, OneDotPerPixelInExclusiveOrMode) {
  DriverRig& r = *rig_;
  // At scale 4 the spacings 3 and 2 both give a device step of 0, but the number of dots still
  // follows the logical window. Spacing 3 gives 21 div 3 + 1 = 8 by 20 div 3 + 1 = 7, or 56 dots;
  // spacing 2 gives 11 by 11, or 121. Dots merged into one write would break the even case.
  Prepare(r, {0, 0, 21, 20, 7, 7, 4});
  Call(r, kSetXorMode);
  Call(r, kDrawDotGrid, {3});  // 8 x 7 dots on one pixel: an even count leaves it clear
  EXPECT_EQ(LitPixels(r), Pixels{});
  Call(r, kDrawDotGrid, {2});  // 11 x 11: an odd count sets it
  EXPECT_EQ(LitPixels(r), Dots({{7, 7}}));
  Prepare(r, kScreen);
  Call(r, kSetXorMode);
  const uint16_t seg = AllocateBlock(1);
  // The offset (1, 0) comes twice, so (21, 20) is inverted twice and ends clear. Only the base
  // point stays lit.
  const int words[] = {20, 20, 1, 0, 1, 0};  // the second point twice
  for (int i = 0; i < 6; ++i) pc::Poke16(FarPtr(seg, uint16_t(2 * i)), uint16_t(words[i]));
  Call(r, kDrawPointList, {3, seg, 0});
  EXPECT_EQ(LitPixels(r), Dots({{20, 20}}));
}

INSTANTIATE_TEST_SUITE_P(Images, Lines, ::testing::ValuesIn(kEveryImage),
                         [](const ::testing::TestParamInfo<AdapterImage>& i) { return ImageName(i.param); });

// The WD90C00 shows rows 512 to 767 through a second bank.
class Wd90c00Lines : public ::testing::Test {
 protected:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  Wd90c00Lines() : rig_(Adapter::Wd90c00, "WDHIRES.DRV") { EXPECT_EQ(rig_.OpenGraphics(), 0); }
  DriverRig rig_;
};

TEST_F(Wd90c00Lines, LinesCrossRow512Continuously) {
  const Window screen{0, 0, 1023, 767};
  // Each shape has pixels on both sides of row 512 except the last row. The dashes count from row
  // 508 at the top: 508 and 509 on, 510 and 511 off, 512 and 513 on, so the boundary must not
  // restart the pattern. The grid has one row at 500 and two, at 515 and 530, in the second bank.
  const DrawCase cases[] = {
      {"vertical from 500 to 520", screen, {{kDrawLine, {100, 500, 100, 520}}}, Column(100, 500, 520), 100, 520},
      {"45 degrees downwards across the boundary", screen, {{kDrawLine, {14, 505, 0, 519}}}, Diagonal(0, 519, 15, -1),
       0, 519},
      {"dashed across the boundary", screen, {{kDrawDashedLine, {50, 517, 50, 508}}},
       Dots({{50, 508}, {50, 509}, {50, 512}, {50, 513}, {50, 516}, {50, 517}}), 50, 508},
      {"the last row", screen, {{kDrawLine, {1000, 767, 1023, 767}}}, Runs({{1000, 1023, 767}}), 1023, 767},
      {"a dot grid over both banks", {0, 500, 30, 530, 0, 500}, {{kDrawDotGrid, {15}}}, Grid(0, 500, 15, 3, 3), 0, 0},
  };
  for (const DrawCase& c : cases) Check(rig_, c);
  EXPECT_EQ(rig_.Pixel(1000, 255), 0) << "row 767 does not wrap onto row 255";
}

TEST(HerculesLines, AVerticalLineFollowsTheInterleavedRows) {
  DriverRig rig(Adapter::Hercules, "HERCMONO.DRV");
  ASSERT_EQ(rig.OpenGraphics(), 0);
  Prepare(rig, {0, 0, 719, 347});
  Call(rig, kDrawLine, {8, 2, 8, 6});
  // Row y starts at (y mod 4) x 2000h + (y div 4) x 90. Rows 2 and 3 are at 4000h and 6000h; rows
  // 4, 5 and 6 start 5Ah bytes into the first three blocks. x 8 is the leftmost bit of byte 1,
  // hence the + 1 and 80h.
  for (uint16_t row : {0x4000, 0x6000, 0x005A, 0x205A, 0x405A})
    EXPECT_EQ(pc::Peek8(FarPtr(0xB000, uint16_t(row + 1))), 0x80) << row;
  // The rows just before and after the line must stay clear. Row 7 is 3 x 2000h + 90 = 605Ah, and
  // its byte 1 is 605Bh.
  EXPECT_EQ(pc::Peek8(FarPtr(0xB000, 0x2001)), 0) << "row 1";
  EXPECT_EQ(pc::Peek8(FarPtr(0xB000, 0x605B)), 0) << "row 7";
}

}  // namespace
}  // namespace hub::display::testing

// PLOTFMT's drawing against hand-computed band bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "drivers/printer/testing/formatter_rig.h"
#include "platform/machine/memory.h"

namespace hub::printer {
namespace {

using pc::FarPtr;
using testing::FormatterRig;
using Points = std::vector<std::pair<int, int>>;

// PLOTFMT on a band of 32 bytes (256 columns) by 32 rows from (0, 0), plot
// factors 1000 unless a test sets others.
struct Plot : FormatterRig {
  // Passing 0 skips the scale slot and leaves the factors as the loaded image has them.
  explicit Plot(uint16_t perMille = 1000) : FormatterRig("PLOTFMT.DRV") {
    Band(0, 32, 0, 0, 255, 31);
    if (perMille) Scale(perMille, perMille);
  }
  void Scale(uint16_t x, uint16_t y) { Slot(55, {x, y}); }
  // The centre is (10, 10) and the radius 5, so the offset (5, 1) appears as pixel (15, 11).
  void Arc(int x1, int y1, int x2, int y2) {
    Slot(17, {10, 10, uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2), 5, 1});
  }
};

TEST(PlottingScale, PointsAreScaledByThePerMilleFactors) {
  Plot unscaled(0);
  unscaled.Call4(28, 0, 0, 20, 5);
  EXPECT_EQ(unscaled.Set(32), (Points{{0, 0}})) << "factors start at 0";

  Plot half(500);
  // The 100 points at x 0 to 99 fall in pairs on columns 0 to 49, and y 3 becomes row 1 because
  // 1.5 is rounded down.
  half.Call4(28, 0, 3, 99, 3);
  const Points set = half.Set(32);
  ASSERT_EQ(set.size(), 50u);
  EXPECT_EQ(set.front(), (std::pair{0, 1}));
  EXPECT_EQ(set.back(), (std::pair{49, 1}));
}

TEST(PlottingModes, HighlightModeErasesWhatNormalModeDrew) {
  Plot rig;
  rig.Call4(28, 3, 4, 40, 20);
  EXPECT_FALSE(rig.Set(32).empty());
  rig.Slot(46);
  rig.Call4(28, 3, 4, 40, 20);
  // The same line is drawn again, so it must hit exactly the pixels set before; one missed pixel
  // would leave the band non-empty.
  EXPECT_TRUE(rig.Set(32).empty());
  rig.Slot(47);
  rig.Call4(44, 1, 1, 2, 1);
  EXPECT_EQ(rig.Set(32), (Points{{1, 1}, {2, 1}}));
}

TEST(PlottingLines, DashesAreFixedToThePage) {
  Plot rig;
  rig.Call4(23, 0, 10, 200, 10);
  Points expected;
  // Only x values with bit 6 set remain: 0 to 63 and 128 to 191 stay blank, and the second dash is
  // cut off at the line's end.
  for (int x = 64; x <= 127; ++x) expected.push_back({x, 10});
  for (int x = 192; x <= 200; ++x) expected.push_back({x, 10});
  EXPECT_EQ(rig.Set(32), expected);
}

TEST(PlottingArcs, OnlyBetweenTheVisitedEndsWithinTheQuadrant) {
  // The walk of radius 5 visits (5,0) (5,1) (5,2) (4,2) (4,3) (3,3) (3,4)
  // (2,4) (2,5) (1,5) (0,5).
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    Points expected;
  };
  const Case cases[] = {
      {"both ends visited", 5, 1, 3, 4, {{15, 11}, {14, 12}, {15, 12}, {13, 13}, {14, 13}, {13, 14}}},
      {"the quadrant of negative x", -3, 4, -5, 1, {{5, 11}, {5, 12}, {6, 12}, {6, 13}, {7, 13}, {7, 14}}},
      {"neither end visited", 5, 5, 1, 1, {}},
      {"one end: on to the end of the quadrant",
       4,
       3,
       1,
       1,
       {{14, 13}, {13, 13}, {13, 14}, {12, 14}, {10, 15}, {11, 15}, {12, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot rig;
    rig.Arc(c.x1, c.y1, c.x2, c.y2);
    Points expected = c.expected;
    // Set() returns pixels row by row and left to right, while the cases list them roughly in walk
    // order, so they are sorted by row, then column.
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair{a.second, a.first} < std::pair{b.second, b.first}; });
    EXPECT_EQ(rig.Set(32), expected);
  }
}

TEST(PlottingWideLines, AxisParallelLinesAreRectanglesAndZeroLengthDrawsNothing) {
  Plot rig;
  // Width 3 gives h = 1, so the line on row 2 covers rows 1 to 3. Its ends are passed right to
  // left, and columns 2 to 5 are still filled.
  rig.Slot(41, {5, 2, 2, 2, 3, 1});
  EXPECT_EQ(rig.Rows(4)[0].substr(0, 8), "........");
  EXPECT_EQ(rig.Rows(4)[1].substr(0, 8), "..####..");
  EXPECT_EQ(rig.Rows(4)[3].substr(0, 8), "..####..");
  Plot none;
  none.Slot(41, {5, 5, 5, 5, 7, 1});
  EXPECT_TRUE(none.Set(32).empty());
}

TEST(PlottingText, StrokeTextScaledBySizeAndTextFactor) {
  Plot rig;
  rig.Slot(56, {1500});
  const FarPtr t = rig.Scratch(0);
  pc::Poke8(t, 2);
  pc::Poke8(t + 1, '-');
  pc::Poke8(t + 2, '-' | 0x80);  // bit 7 draws no bar here
  // "-" is M(0,-3) D(4,0) M(4,3): units of 14 div 7 = 2, characters 21 apart.
  rig.Slot(39, {t.seg, t.off, 0, 20, 14});
  // The pen first rises 3 units of 2 from y 20 to row 14, then draws 4 units, which is 8 columns
  // further. The second bar starts at 14 * 1500 / 1000 = 21.
  Points expected;
  for (int x = 0; x <= 8; ++x) expected.push_back({x, 14});
  for (int x = 21; x <= 29; ++x) expected.push_back({x, 14});
  EXPECT_EQ(rig.Set(32), expected);
}

TEST(PlottingFill, CornersOverTheWholeRangeFillTheBandAtOnce) {
  for (uint8_t orientation : {0, 1}) {
    Plot rig;
    // With orientation 1 the window is 32 wide and 256 high in page units, so a full fill sets the
    // same number of pixels either way.
    rig.Band(orientation, 32, 0, 0, orientation ? 31 : 255, orientation ? 255 : 31);
    rig.Call4(44, -32768, -32768, 32767, 32767);
    EXPECT_EQ(rig.Set(32).size(), 256u * 32u);
  }
}

TEST(PlottingFill, ARowWithItsEndsReversedIsFilledFromTheSmallerX) {
  Plot rig;
  rig.Call4(44, 10, 2, 3, 2);
  Points expected;
  for (int x = 3; x <= 10; ++x) expected.push_back({x, 2});
  EXPECT_EQ(rig.Set(32), expected);
}

TEST(PlottingBand, FactorsAboveOneThousandStayInsideTheBuffer) {
  FormatterRig rig("PLOTFMT.DRV");
  const FormatterRig::Opened o = rig.OpenGraphics(100);
  ASSERT_EQ(o.status, 0);
  // Points at the paragraph just past the buffer, taking the returned AX as its size in bytes. The
  // 4 KB from there are compared before and after drawing.
  const FarPtr after(uint16_t(o.buffer.seg + o.ax / 16), 0);
  std::vector<uint8_t> before(0x1000), now(0x1000);
  pc::CopyFromReal(before.data(), after, before.size());
  // The buffer is already open, so Band keeps the small one instead of opening a larger. The
  // window reaches far below it on purpose.
  rig.Band(0, 4, 0, 0, 31, 30000);
  rig.Slot(55, {3000, 3000});
  // At factor 3000, y 30000 becomes row 90000; at 4 bytes a row that is byte 360000, well past a
  // 16-bit offset.
  rig.Call4(28, 0, 0, 31, 30000);
  rig.Call4(44, 0, 29000, 31, 30000);
  // Columns 0, 3, 6 and so on up to 93 are asked for, but a row of 4 bytes holds only 0 to 31, so
  // 30 is the last one set.
  rig.Call4(28, 0, 0, 31, 0);
  pc::CopyFromReal(now.data(), after, now.size());
  EXPECT_EQ(now, before);
  EXPECT_EQ(rig.Rows(1)[0], "#..#..#..#..#..#..#..#..#..#..#.") << "columns past the row are dropped";
}

}  // namespace
}  // namespace hub::printer

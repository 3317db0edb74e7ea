// Ovals, arcs and wide lines against device pixels worked out by hand, on
// every adapter; the WD90C00's bank boundary on its own.
#include <gtest/gtest.h>

#include <memory>

#include "drivers/display/testing/draw_rig.h"

namespace hub::display::testing {
namespace {

using pc::Adapter;

// Each test runs once per adapter image with a rig of its own. Within a test, all rows of a case
// table share that rig.
class Shapes : public ::testing::TestWithParam<AdapterImage> {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<DriverRig>(GetParam().adapter, GetParam().file);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no shape is drawn through a
    // driver that did not open.
    ASSERT_EQ(rig_->OpenGraphics(4), 0);
  }
  // Hercules has one plane, so a pixel there reads 0 or 1 whatever colour drew it. Tests that
  // compare colours need a separate expectation for it.
  bool mono() const { return GetParam().adapter == Adapter::Hercules; }
  std::unique_ptr<DriverRig> rig_;
};

const Window kScreen;  // clip (0, 0)-(600, 300), origin 0, scale 1
const Window kScale2{0, 0, 600, 300, 0, 0, 2};

// The midpoint circle of radius 10 from (0, 10) to the diagonal.
const std::vector<std::pair<int, int>> kOctant10 = {{0, 10}, {1, 10}, {2, 10}, {3, 10},
                                                    {4, 9},  {5, 9},  {6, 8},  {7, 7}};
// Half widths of filled circles, row k above and below the centre.
const std::vector<int> kDisc2 = {2, 2, 1};
// A visit (cx, y) of the circle fills rows cx above and below the centre to half width y, and rows
// y above and below to half width cx. Radius 3 visits (0, 3), (1, 3) and (2, 2): rows 0 and 1 get
// 3, row 2 gets 2, and row 3 gets the wider of 0 and 1.
const std::vector<int> kDisc3 = {3, 3, 2, 1};
const std::vector<int> kDisc4 = {4, 4, 3, 3, 1};
// This follows from kOctant10: rows 0 to 7 take the y of their visit, and rows 8, 9 and 10 take
// the largest cx that reaches them, which is 6, 5 and 3.
const std::vector<int> kDisc10 = {10, 10, 10, 10, 9, 9, 8, 7, 6, 5, 3};

// Each row gives a name, the window, the calls, the expected pixels and the expected current
// position. An outline leaves the position at the centre, even when nothing was drawn. A filled
// circle leaves it at the right end of its last row: radius 10 ends with visit (7, 7), so from
// (100, 100) it is (107, 93). Unequal radii give a straight part of half length |rx - ry| with
// round ends: 30 and 10 put the end centres 20 left and right of x = 100.
const DrawCase kOvalCases[] = {
    {"a zero radius draws nothing but moves to the centre", kScreen, {{kDrawOval, {50, 60, 0, 5, 0}}}, {}, 50, 60},
    {"an outline circle of radius 1 is the four neighbours", kScreen, {{kDrawOval, {50, 50, 1, 1, 0}}},
     Dots({{49, 50}, {51, 50}, {50, 49}, {50, 51}}), 50, 50},
    {"an outline circle of radius 10", kScreen, {{kDrawOval, {100, 100, 10, 10, 0}}}, Octants(100, 100, kOctant10),
     100, 100},
    {"a wide outline: sides of length 40 at y 90 and 110, half circles about x 80 and 120",
     kScreen, {{kDrawOval, {100, 100, 30, 10, 0}}},
     Union({Runs({{80, 120, 90}, {80, 120, 110}}), Where(Octants(120, 100, kOctant10), [](int x, int) { return x >= 120; }),
            Where(Octants(80, 100, kOctant10), [](int x, int) { return x <= 80; })}),
     100, 100},
    {"a tall outline: sides at x 90 and 110, half circles about y 80 and 120",
     kScreen, {{kDrawOval, {100, 100, 10, 30, 0}}},
     Union({Column(90, 80, 120), Column(110, 80, 120),
            Where(Octants(100, 120, kOctant10), [](int, int y) { return y >= 120; }),
            Where(Octants(100, 80, kOctant10), [](int, int y) { return y <= 80; })}),
     100, 100},
    {"outline points outside the window are skipped", {100, 0, 600, 300, 100, 0},
     {{kDrawOval, {100, 100, 10, 10, 0}}}, Where(Octants(100, 100, kOctant10), [](int x, int) { return x >= 100; }),
     100, 100},
    {"an oval wholly outside the window draws nothing", {0, 0, 50, 50}, {{kDrawOval, {100, 100, 10, 10, 1}}}, {}, 100,
     100},
    {"a relative oval is centred from the current position", kScreen,
     {{kMoveTo, {40, 40}}, {kDrawOvalRel, {10, 10, 1, 1, 0}}}, Dots({{49, 50}, {51, 50}, {50, 49}, {50, 51}}), 50, 50},
    {"at scale 2 the outline's logical points are mapped", kScale2, {{kDrawOval, {100, 100, 10, 10, 0}}},
     Scaled(Octants(100, 100, kOctant10), 2), 100, 100},

    // The last row drawn is y - cx of the closing diagonal visit.
    {"a filled circle of radius 3", kScreen, {{kDrawOval, {50, 50, 3, 3, 1}}}, Disc(50, 50, kDisc3), 52, 48},
    {"a filled circle of radius 10", kScreen, {{kDrawOval, {100, 100, 10, 10, 1}}}, Disc(100, 100, kDisc10), 107, 93},
    {"a filled circle at scale 2 keeps a logical radius", kScale2, {{kDrawOval, {100, 100, 4, 4, 1}}},
     Scaled(Disc(100, 100, kDisc4), 2), 103, 97},
    {"a filled wide oval is a wide line with round ends", kScreen, {{kDrawOval, {100, 100, 30, 10, 1}}},
     Union({Rect(80, 90, 120, 110), Disc(120, 100, kDisc10), Disc(80, 100, kDisc10)}), 120, 100},
    {"a filled tall oval", kScreen, {{kDrawOval, {60, 60, 3, 8, 1}}},
     Union({Rect(57, 55, 63, 65), Disc(60, 65, kDisc3), Disc(60, 55, kDisc3)}), 60, 65},
};

TEST_P(Shapes, OvalsDrawTheirDevicePixels) {
  // The loop goes on after a failing row, so one run reports every row that is wrong.
  for (const DrawCase& c : kOvalCases) Check(*rig_, c);
}

// Spans of the quarter ring about (100, 100) from direction (1, 0) to
// (0, 1), inner radius 10, outer 14: row 100 + k from 100 + left to 100 + right.
Pixels QuarterRing(int clipRight) {
  // Left ends belong to the inner edge and right ends to the outer one; 10 to 14 is five pixels.
  // From row 10 on the left end stays at 1, because the column straight below the centre is not
  // drawn. The last row is the single pixel (101, 114), which is also where the current position
  // ends.
  const int spans[15][2] = {{10, 14}, {10, 14}, {10, 14}, {10, 14}, {9, 13}, {9, 13}, {8, 13}, {7, 12},
                            {6, 12},  {4, 11},  {1, 10},  {1, 9},   {1, 7},  {1, 5},  {1, 1}};
  Pixels p;
  // Clipping only shortens a row on the right. With clipRight 105, rows 0 to 8 start at 106 or
  // further right and vanish, while row 9 keeps 104 and 105.
  for (int k = 0; k < 15; ++k)
    for (int x = 100 + spans[k][0]; x <= std::min(100 + spans[k][1], clipRight); ++x) p.insert({x, 100 + k});
  return p;
}

// The arguments are the centre, two points that give only directions, the radius and the width.
// Both directions must lie in one half, left or right, and the arc between them is drawn with
// either one given first. Straight up and straight down belong to both halves, so there the order
// chooses: up then down is the right half, down then up the left. An arc that is drawn ends at its
// lowest row; one that draws nothing leaves the position alone, unlike an oval.
const DrawCase kArcCases[] = {
    {"width 4 is made 5: a ring five pixels thick", kScreen, {{kDrawArc, {100, 100, 110, 100, 100, 110, 10, 4}}},
     QuarterRing(600), 101, 114},
    {"a one-pixel quarter arc", kScreen, {{kDrawArc, {50, 50, 51, 50, 50, 51, 3, 1}}},
     Dots({{53, 50}, {53, 51}, {52, 52}, {51, 53}}), 51, 53},
    {"an arc on the left half", kScreen, {{kDrawArc, {50, 50, 49, 50, 50, 49, 3, 1}}},
     Dots({{49, 47}, {48, 48}, {47, 49}, {47, 50}}), 47, 50},
    {"straight up, then straight down: the right half", kScreen, {{kDrawArc, {50, 50, 50, 45, 50, 55, 3, 1}}},
     Dots({{51, 47}, {52, 48}, {53, 49}, {53, 50}, {53, 51}, {52, 52}, {51, 53}}), 51, 53},
    {"straight down, then straight up: the left half", kScreen, {{kDrawArc, {50, 50, 50, 55, 50, 45, 3, 1}}},
     Dots({{49, 47}, {48, 48}, {47, 49}, {47, 50}, {47, 51}, {48, 52}, {49, 53}}), 49, 53},
    {"directions on both sides of the centre draw nothing", kScreen, {{kDrawArc, {50, 50, 60, 50, 40, 52, 5, 1}}}, {},
     0, 0},
    // Direction (3, 4) has length 5: its end on the circle is (6, 8).
    {"a direction is projected onto the circle", kScreen, {{kDrawArc, {100, 100, 103, 104, 110, 100, 10, 1}}},
     Dots({{110, 100}, {110, 101}, {110, 102}, {110, 103}, {109, 104}, {109, 105}, {108, 106}, {107, 107}, {106, 108}}),
     106, 108},
    // Direction (1, 1) has the rounded-up length isqrt(2) = 2: its ends are
    // (9, 5) inside and (12, 7) outside, and the edge between them steps
    // (10, 6), (11, 6).
    {"a short direction is measured with the rounded-up root", kScreen,
     {{kDrawArc, {100, 100, 101, 101, 110, 100, 10, 4}}},
     Runs({{110, 114, 100}, {110, 114, 101}, {110, 114, 102}, {110, 114, 103}, {109, 113, 104}, {109, 113, 105},
           {110, 113, 106}, {112, 112, 107}}),
     112, 107},
    {"rows are clipped to the window", {0, 0, 105, 300}, {{kDrawArc, {100, 100, 110, 100, 100, 110, 10, 4}}},
     QuarterRing(105), 101, 114},
    {"an arc whose square misses the window draws nothing", {0, 0, 50, 50},
     {{kDrawArc, {100, 100, 110, 100, 100, 110, 10, 4}}}, {}, 0, 0},
};

TEST_P(Shapes, ArcsDrawTheirDevicePixels) {
  for (const DrawCase& c : kArcCases) Check(*rig_, c);
}

// (10, 10)-(30, 20) of width 5: length 22, corner offsets (1, -2), corners
// P1 (11, 8), P2 (9, 12), P3 (31, 18), P4 (29, 22); rows between the edges.
Pixels SlopedBand() {
  // The left edge runs from P1 down to P2 and on to P4, the right edge from P1 to P3 and on to P4.
  // They turn at rows 12 and 18, where the spans reach their extremes of x = 9 and x = 31.
  return Runs({{11, 12, 8},  {11, 14, 9},  {10, 16, 10}, {10, 18, 11}, {9, 20, 12},
               {11, 22, 13}, {13, 24, 14}, {15, 26, 15}, {17, 28, 16}, {19, 30, 17},
               {21, 31, 18}, {23, 31, 19}, {25, 30, 20}, {27, 30, 21}, {29, 29, 22}});
}

// Its four sides, each stepped from its first corner.
Pixels SlopedOutline() {
  // The band's edges cannot stand in for these sides. The side from P4 to P2 is stepped upwards
  // and has pixels 26 and 27 in row 21, while the filled band begins that row at 27.
  return Union({Dots({{11, 8}, {11, 9}, {10, 10}, {10, 11}, {9, 12}}),
                Runs({{11, 12, 8}, {13, 14, 9}, {15, 16, 10}, {17, 18, 11}, {19, 20, 12}, {21, 22, 13},
                      {23, 24, 14}, {25, 26, 15}, {27, 28, 16}, {29, 30, 17}, {31, 31, 18}}),
                Runs({{28, 29, 22}, {26, 27, 21}, {24, 25, 20}, {22, 23, 19}, {20, 21, 18}, {18, 19, 17},
                      {16, 17, 16}, {14, 15, 15}, {12, 13, 14}, {10, 11, 13}, {9, 9, 12}}),
                Dots({{29, 22}, {29, 21}, {30, 20}, {30, 19}, {31, 18}})});
}

// (10, 10)-(20, 20) of width 5: k = 2; diagonals y - x = -4 to 4.
Pixels DiagonalBand() {
  // The even diagonals have 11 pixels and the odd ones between them 12. Both kinds are needed,
  // because diagonals two apart leave a chequerboard of holes.
  return Union({Diagonal(8, 12, 11, 1), Diagonal(8, 11, 12, 1), Diagonal(9, 11, 11, 1), Diagonal(9, 10, 12, 1),
                Diagonal(10, 10, 11, 1), Diagonal(10, 9, 12, 1), Diagonal(11, 9, 11, 1), Diagonal(11, 8, 12, 1),
                Diagonal(12, 8, 11, 1)});
}

// The last argument is the style: 0 draws the outline, 1 fills, and 2 fills and adds round ends.
// An even width grows by one, so 6 covers three pixels on either side of the centre line. End
// circles have the half width as radius and appear at radius 2 but not at radius 1. The position
// ends at the second point, also when the line lies outside the window.
const DrawCase kWideLineCases[] = {
    {"horizontal, width 5, filled: FillRectangle(10, 18, 50, 22)", kScreen,
     {{kDrawWideLine, {10, 20, 50, 20, 5, 1}}}, Rect(10, 18, 50, 22), 50, 20},
    {"width 6 is drawn as 7 with end circles of radius 3", kScreen, {{kDrawWideLine, {10, 20, 50, 20, 6, 2}}},
     Union({Rect(10, 17, 50, 23), Disc(50, 20, kDisc3), Disc(10, 20, kDisc3)}), 50, 20},
    {"width 3 gets no end circles", kScreen, {{kDrawWideLine, {10, 20, 50, 20, 3, 2}}}, Rect(10, 19, 50, 21), 50, 20},
    {"a horizontal outline", kScreen, {{kDrawWideLine, {10, 20, 50, 20, 5, 0}}},
     Union({Runs({{10, 50, 18}, {10, 50, 22}}), Column(10, 18, 22), Column(50, 18, 22)}), 50, 20},
    {"vertical, filled", kScreen, {{kDrawWideLine, {30, 40, 30, 10, 5, 1}}}, Rect(28, 10, 32, 40), 30, 10},
    {"45 degrees, filled with side-by-side diagonals", kScreen, {{kDrawWideLine, {10, 10, 20, 20, 5, 1}}},
     DiagonalBand(), 20, 20},
    {"sloped, filled from the span table", kScreen, {{kDrawWideLine, {10, 10, 30, 20, 5, 1}}}, SlopedBand(), 30, 20},
    {"sloped with round ends of radius 2", kScreen, {{kDrawWideLine, {10, 10, 30, 20, 5, 2}}},
     Union({SlopedBand(), Disc(30, 20, kDisc2), Disc(10, 10, kDisc2)}), 30, 20},
    {"a sloped outline", kScreen, {{kDrawWideLine, {10, 10, 30, 20, 5, 0}}}, SlopedOutline(), 30, 20},
    // (20, 20)-(24, 23) of width 7: length 5, offsets (21 + 2) / 5 div 2 = 2
    // across and (28 + 2) / 5 div 2 = 3 along (rounded, not truncated).
    {"a sloped outline whose corner offsets are rounded to nearest", kScreen,
     {{kDrawWideLine, {20, 20, 24, 23, 7, 0}}},
     Dots({{22, 17}, {21, 18}, {21, 19}, {20, 20}, {19, 21}, {19, 22}, {18, 23},  // P1 (22, 17) to P2 (18, 23)
           {23, 18}, {24, 18}, {25, 19}, {26, 20},                              // P1 to P3 (26, 20)
           {22, 26}, {21, 25}, {20, 25}, {19, 24},                              // P4 (22, 26) to P2
           {23, 25}, {23, 24}, {24, 23}, {25, 22}, {25, 21}}),                  // P4 to P3
     24, 23},
    {"relative to the current position", kScreen, {{kMoveTo, {10, 20}}, {kDrawWideLineRel, {40, 0, 5, 1}}},
     Rect(10, 18, 50, 22), 50, 20},
    {"wholly outside the window: nothing, but the position moves", {0, 0, 100, 100},
     {{kDrawWideLine, {200, 200, 250, 200, 5, 1}}}, {}, 250, 200},
};

TEST_P(Shapes, WideLinesDrawTheirDevicePixels) {
  for (const DrawCase& c : kWideLineCases) Check(*rig_, c);
}

// Every point and row is drawn as the shape's steps produce it, so pixels
// that two steps share cancel in the exclusive-or modes: the outline's eight
// points of a visit on an axis or the diagonal, and the filled circle's
// centre row (y + 0 and y - 0).
TEST_P(Shapes, ExclusiveOrDrawsEveryStepOnItsOwn) {
  DriverRig& r = *rig_;
  Prepare(r, kScreen);
  Call(r, kSetXorMode);
  Call(r, kDrawOval, {50, 50, 3, 3, 0});  // visits (0, 3), (1, 3), (2, 2)
  // Only visit (1, 3) has eight different points. The points of (0, 3) fall on the axes and those
  // of (2, 2) on the diagonals, so both visits hit four pixels twice and restore them.
  EXPECT_EQ(Difference(Octants(50, 50, {{1, 3}}), LitPixels(r)), "");
  // The second half needs a blank screen again, since leftovers of the outline would be inverted
  // by the filled circle.
  Prepare(r, kScreen);
  Call(r, kSetXorMode);
  Call(r, kDrawOval, {50, 50, 3, 3, 1});
  Pixels ring = Disc(50, 50, kDisc3);
  // The centre row spans 47 to 53. Visit (0, 3) draws it twice, so it drops out of the expected
  // disc while the other rows stay.
  for (int x = 47; x <= 53; ++x) ring.erase({x, 50});
  EXPECT_EQ(Difference(ring, LitPixels(r)), "");
}

// The shapes go through the colour and the drawing mode like every line.
TEST_P(Shapes, CombineWithTheScreenInTheThreeModes) {
  DriverRig& r = *rig_;
  Prepare(r, kScreen);
  r.SetColor(2);
  r.Fill(0, 0, 100, 60);
  r.SetColor(1);
  // The first shape is drawn before a mode is chosen and combines by OR: colour 1 over background
  // 2 gives 3.
  Call(r, kDrawOval, {20, 20, 5, 5, 1});
  Call(r, kSetXorMode);
  r.SetColor(3);
  // Exclusive-or of colour 3 over 2 gives 1. The pixel tested, (63, 20), is the arc's first, three
  // to the right of its centre.
  Call(r, kDrawArc, {60, 20, 61, 20, 60, 21, 3, 1});
  Call(r, kSetHighlightMode);
  r.SetColor(1);
  // Width 5 covers rows 38 to 42, so the pixel tested lies on the last row. Highlighting ignores
  // colour 1 and inverts every plane: 2 becomes 15 - 2 = 13.
  Call(r, kDrawWideLine, {10, 40, 30, 40, 5, 1});
  const bool m = mono();
  EXPECT_EQ(r.Pixel(20, 20), m ? 1 : 3);
  EXPECT_EQ(r.Pixel(26, 20), m ? 1 : 2) << "outside the circle";
  EXPECT_EQ(r.Pixel(63, 20), m ? 0 : 1);
  EXPECT_EQ(r.Pixel(20, 42), m ? 0 : 13);
}

INSTANTIATE_TEST_SUITE_P(Images, Shapes, ::testing::ValuesIn(kEveryImage),
                         [](const ::testing::TestParamInfo<AdapterImage>& i) { return ImageName(i.param); });

TEST(ShapesBadInput, DrawNothingAndKeepRunning) {
  DriverRig rig(Adapter::Vga, "VIDSETUP.DRV");
  ASSERT_EQ(rig.OpenGraphics(), 0);
  // The calls of a case run in sequence and the position expected is that of the last one: the
  // wide line's end (250, 120), and the second oval's centre (60, 60). Drawing nothing therefore
  // does not stop the position from moving.
  const DrawCase cases[] = {
      {"a clip window with its corners out of order", {300, 200, 100, 50},
       {{kDrawLine, {0, 0, 400, 250}},
        {kDrawDashedLine, {400, 0, 0, 250}},
        {kDrawOval, {200, 100, 20, 20, 1}},
        {kDrawArc, {200, 100, 210, 100, 200, 110, 10, 5}},
        {kDrawWideLine, {150, 60, 250, 120, 9, 2}}},
       {}, 250, 120},
      {"negative radii", kScreen, {{kDrawOval, {50, 50, -5, 5, 0}}, {kDrawOval, {60, 60, 5, -5, 1}}}, {}, 60, 60},
  };
  for (const DrawCase& c : cases) Check(rig, c);

  // Without the work buffer there is no span table: arcs and sloped filled
  // wide lines draw nothing; rectangles still do.
  Prepare(rig, kScreen);
  Call(rig, 3);  // CloseDrawing
  // The arc and the sloped line repeat arguments that fill a ring and a band in the tables above,
  // so the empty screen can only come from the closed work buffer.
  Call(rig, kDrawArc, {100, 100, 110, 100, 100, 110, 10, 4});
  Call(rig, kDrawWideLine, {10, 10, 30, 20, 5, 1});
  EXPECT_EQ(LitPixels(rig), Pixels{});
  // A horizontal line is filled as a rectangle and so needs no span table. It also shows that the
  // driver still draws after the two calls that did nothing.
  Call(rig, kDrawWideLine, {10, 20, 50, 20, 5, 1});
  EXPECT_EQ(LitPixels(rig), Rect(10, 18, 50, 22));
}

// A row of 1024 pixels takes 128 bytes, so row 512 starts at 512 * 128 = 65536, the first byte
// beyond 64 KB.
TEST(Wd90c00Shapes, ShapesAcrossRow512) {
  DriverRig rig(Adapter::Wd90c00, "WDHIRES.DRV");
  ASSERT_EQ(rig.OpenGraphics(), 0);
  // The clip window has to cover the full screen here, because kScreen ends at row 300 and would
  // hide every shape.
  const Window screen{0, 0, 1023, 767};
  // Each shape has rows on both sides of 512: the disc covers 502 to 522, the outline 501 to 521,
  // and the band, moved down by 500, covers 508 to 522.
  const DrawCase cases[] = {
      {"a filled circle on the boundary", screen, {{kDrawOval, {200, 512, 10, 10, 1}}}, Disc(200, 512, kDisc10), 207,
       505},
      {"an outline circle on the boundary", screen, {{kDrawOval, {300, 511, 10, 10, 0}}}, Octants(300, 511, kOctant10),
       300, 511},
      {"a sloped wide line across it", screen, {{kDrawWideLine, {10, 510, 30, 520, 5, 1}}},
       Shift(SlopedBand(), 0, 500), 30, 520},
  };
  for (const DrawCase& c : cases) Check(rig, c);
}

}  // namespace
}  // namespace hub::display::testing

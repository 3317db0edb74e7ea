// DrawBitmap against device pixels worked out by hand: the eight orientation
// codes, clipping in whole bytes, scale, and the drawing mode.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/display/testing/screen_picture_rig.h"

namespace hub::display::testing {
namespace {

using pc::Adapter;
using pc::FarPtr;

// Draws small bitmaps through a driver image's slots and compares the resulting screen with a
// Picture built from rows of '#' and '.'. Bits packs such rows into bytes, MachineBytes puts them
// where the driver can reach them by far address, and the bitmap slot draws them relative to the
// current position. That position is the state to watch: a draw moves it to the bitmap's corner,
// so a case that wants absolute coordinates must first move to (0, 0). Clip window, origin, scale
// and drawing mode also persist between calls on one rig.
enum Slot : unsigned { kSetScale = 10, kMoveTo = 30, kDrawBitmap = 32, kSetXorMode = 48 };

// Rows of '#' and '.' as bitmap bytes, bit 7 the leftmost pixel.
std::vector<uint8_t> Bits(const std::vector<std::string>& rows) {
  // A row is padded with zero bits to a whole byte: "##.......#" has 10 pixels and becomes C0h,
  // 40h. Rows of equal length therefore give a fixed number of bytes per row, which the draw call
  // relies on.
  std::vector<uint8_t> b;
  for (const std::string& r : rows) {
    const size_t bytes = (r.size() + 7) / 8;
    for (size_t i = 0; i < bytes; ++i) {
      uint8_t v = 0;
      for (size_t j = 0; j < 8 && 8 * i + j < r.size(); ++j)
        if (r[8 * i + j] == '#') v = uint8_t(v | (0x80 >> j));
      b.push_back(v);
    }
  }
  return b;
}

// Each test gets a new fixture object and so a newly opened rig. A drawing mode or position left
// behind by one test cannot reach the next.
class Bitmaps : public ::testing::TestWithParam<DriverImage> {
 protected:
  void SetUp() override {
    rig_ = OpenedRig(GetParam());
    bytes_ = std::make_unique<MachineBytes>();
  }
  // The Hercules screen has one bit per pixel. On the colour adapters 15 is a pixel with all four
  // plane bits set.
  uint8_t lit() const { return GetParam().adapter == Adapter::Hercules ? 1 : 15; }
  // dx and dy are signed offsets from the current position, passed as 16-bit words, so -87 travels
  // as FFA9h. rows and bytesPerRow describe the bitmap as drawn, while lastColumn and lastRow are
  // the highest pixel indices of the bitmap as stored. The upright cases leave those two at 0.
  void Bitmap(FarPtr b, int rows, int bytesPerRow, int dx, int dy, int lastColumn = 0, int lastRow = 0,
              int orientation = 0) {
    rig_->Slot(kDrawBitmap, {b.seg, b.off, uint16_t(rows), uint16_t(bytesPerRow), uint16_t(dx), uint16_t(dy),
                             uint16_t(lastColumn), uint16_t(lastRow), uint16_t(orientation)});
  }
  void Window(int x1, int y1, int x2, int y2, int originX, int originY) {
    rig_->SetClip(x1, y1, x2, y2);
    rig_->SetOrigin(originX, originY);
  }
  // Undoes what an earlier case on the same rig may have set: clip window, origin and scale. It
  // leaves the drawing mode and the current position alone.
  void ClearAll() {
    Window(0, 0, 0x7FFF, 0x7FFF, 0, 0);
    rig_->Slot(kSetScale, {1});
    rig_->Clear(0, 0, 0x7FFF, 0x7FFF);
  }
  std::pair<int, int> Position() const { return {rig_->state().curX, rig_->state().curY}; }

  std::unique_ptr<DriverRig> rig_;
  std::unique_ptr<MachineBytes> bytes_;
};

// One stored bitmap of 10 x 3 pixels (lastColumn 9, lastRow 2, two bytes per
// stored row) in every orientation, drawn at an x that is not a multiple of 8.
TEST_P(Bitmaps, TheEightOrientationCodes) {
  const std::vector<std::string> stored = {"##.......#", "#.........", "#...#....."};
  struct Case {
    int code;
    const char* what;
    std::vector<std::string> drawn;
  } cases[] = {
      {0, "as stored", stored},
      {1, "a quarter turn counter-clockwise",
       {"#..", "...", "...", "...", "...", "..#", "...", "...", "#..", "###"}},
      {2, "a half turn", {".....#...#", ".........#", "#.......##"}},
      {3, "a quarter turn clockwise", {"###", "..#", "...", "...", "#..", "...", "...", "...", "...", "..#"}},
      {4, "mirrored left to right", {"#.......##", ".........#", ".....#...#"}},
      {5, "mirrored top to bottom, then a quarter turn clockwise",
       {"###", "#..", "...", "...", "..#", "...", "...", "...", "...", "#.."}},
      {6, "mirrored top to bottom", {"#...#.....", "#.........", "##.......#"}},
      {7, "mirrored top to bottom, then a quarter turn counter-clockwise",
       {"..#", "...", "...", "...", "...", "#..", "...", "...", "..#", "###"}},
  };
  // All eight cases read this one copy, so a draw that changed the stored bytes would show up in
  // the cases after it.
  const FarPtr b = bytes_->Put(Bits(stored));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearAll();
    rig_->Slot(kMoveTo, {100, 50});
    // The quarter turns swap the sides: 10 x 3 stored pixels become 10 rows of 3 pixels, one byte
    // each, while the other codes keep 3 rows of two bytes. The 9 and 2 below stay the same for
    // every code because they describe the stored form.
    const int bytesPerRow = int((c.drawn[0].size() + 7) / 8);
    Bitmap(b, int(c.drawn.size()), bytesPerRow, -87, 10, 9, 2, c.code);
    Picture want;
    // 100 - 87 = 13 and 50 + 10 = 60. A bitmap starting at x 13 begins at the sixth pixel of a
    // screen byte, so its bytes must be shifted across byte boundaries.
    Draw(want, 13, 60, c.drawn, lit());
    EXPECT_EQ(Difference(want, *rig_), "");
    EXPECT_EQ(Position(), std::make_pair(13, 60));
  }
}

TEST_P(Bitmaps, SmallOrientationCases) {
  const FarPtr three = bytes_->Put(std::vector<uint8_t>{0x80, 0x40, 0x20});
  Bitmap(three, 3, 1, 16, 8, 7, 2, 6);  // rows 80h, 40h, 20h mirrored: 20h, 40h, 80h
  const FarPtr one = bytes_->Put(std::vector<uint8_t>{0x80});
  // The first bitmap left the position at (16, 8). Without this move the second one would land at
  // (56, 16) instead of (40, 8).
  rig_->Slot(kMoveTo, {0, 0});
  Bitmap(one, 1, 1, 40, 8, 7, 0, 2);  // a half turn of 80h is 01h
  Picture want;
  Draw(want, 16, 8, {"..#", ".#.", "#.."}, lit());
  // The set bit moves from the left end of the byte to the right end, so it appears at 40 + 7 =
  // 47.
  Put(want, 47, 8, lit());
  EXPECT_EQ(Difference(want, *rig_), "");
}

// Columns are clipped in steps of 8 pixels and rows singly. In the first case the bitmap covers
// device x 13 to 28 and the window starts at 16: the byte over 13 to 20 goes entirely, and 21 to
// 28 remain. On the right, 24 pixels from x 16 end at 39, one past 38, so only 16 to 31 are drawn.
TEST_P(Bitmaps, ClippingCutsWholeBytesAndWholeRows) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2, originX, originY;
    uint16_t scale;
    std::vector<std::string> bitmap;
    int px, py;  // logical top-left corner
    int deviceX, deviceY;
    std::vector<std::string> drawn;  // device pixels from (deviceX, deviceY)
  } cases[] = {
      {"3 pixels left of the window: the first byte column is lost, its 5 visible pixels too",
       16, 0, 300, 200, 16, 0, 1, {"################"}, 13, 5, 21, 5, {"########"}},
      {"1 pixel left of the window: the first byte column is lost",
       16, 0, 300, 200, 16, 0, 1, {"################"}, 15, 5, 23, 5, {"########"}},
      {"10 rows above the window: drawing starts with the 11th row at the window's top",
       0, 20, 300, 200, 0, 20, 1,
       {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#",
        "#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"},
       3, 10, 3, 20, {"..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
      {"one pixel over the right edge drops the whole last byte",
       0, 0, 38, 200, 0, 0, 1, {"########################"}, 16, 0, 16, 0, {"################"}},
      {"rows below the window are dropped", 0, 0, 300, 11, 0, 0, 1, {"#", "#", "#", "#"}, 0, 10, 0, 10,
       {"#", "#"}},
      {"at scale 2 a 16 x 16 bitmap covers 32 x 32 units and 16 x 16 pixels",
       0, 0, 600, 300, 0, 0, 2, std::vector<std::string>(16, "################"), 40, 20, 20, 10,
       std::vector<std::string>(16, "################")},
      {"at scale 2 a cut of 12 units below the window is 6 rows",
       0, 0, 600, 39, 0, 0, 2, std::vector<std::string>(16, "################"), 40, 20, 20, 10,
       std::vector<std::string>(10, "################")},
      // Cut: 7 units are 4 pixels, rounded up; the corner maps to 30 - (7 div 2).
      {"at scale 2 a bitmap 7 units left of the window loses its first byte",
       20, 0, 600, 300, 30, 0, 2, {"################"}, 13, 0, 27 + 8, 0, {"########"}},
      {"a bitmap right of the window draws nothing", 0, 0, 100, 100, 0, 0, 1, {"########"}, 101, 0, 0, 0, {}},
      {"a bitmap ending left of the window draws nothing", 20, 0, 100, 100, 0, 0, 1, {"########"}, 11, 0, 0, 0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clearing must come before the case's own window is set, since it opens the window to the
    // full range and returns the scale to 1.
    ClearAll();
    Window(c.x1, c.y1, c.x2, c.y2, c.originX, c.originY);
    rig_->Slot(kSetScale, {c.scale});
    // From (0, 0) the offsets px and py are also the logical corner. The previous case left the
    // position at its own corner.
    rig_->Slot(kMoveTo, {0, 0});
    const FarPtr b = bytes_->Put(Bits(c.bitmap));
    // The width is taken from the first row, so the rows of one case must have equal length.
    Bitmap(b, int(c.bitmap.size()), int((c.bitmap[0].size() + 7) / 8), c.px, c.py);
    Picture want;
    Draw(want, c.deviceX, c.deviceY, c.drawn, lit());
    EXPECT_EQ(Difference(want, *rig_), "");
    // This holds for the cases that draw nothing too: a bitmap wholly outside the window still
    // moves the position.
    EXPECT_EQ(Position(), std::make_pair(c.px, c.py)) << "the corner becomes the current position";
  }
}

TEST_P(Bitmaps, ExclusiveOrTwiceRestoresAndClearBitsLeaveTheScreen) {
  rig_->Fill(0, 0, 40, 3);
  const Picture before = Screen(*rig_);
  const FarPtr b = bytes_->Put(Bits({"#.#.#.#.#.#.", "############"}));
  rig_->Slot(kMoveTo, {5, 2});
  Bitmap(b, 2, 2, 0, 0);
  // Set bits fall on pixels that are already lit, and zero bits do not erase, so nothing changes.
  EXPECT_EQ(Screen(*rig_), before) << "drawn over set pixels in normal mode";
  rig_->Slot(kSetXorMode);
  // Offsets of 0 keep the position at (5, 2), so the three draws cover the same pixels without
  // another move.
  Bitmap(b, 2, 2, 0, 0);
  Picture want = before;
  // The 12 pixels cover x 5 to 16. Row 2 loses every second pixel and row 3 loses all of them; the
  // four padding bits, at x 17 to 20, invert nothing.
  for (int x = 5; x < 17; ++x) {
    if ((x - 5) % 2 == 0) Put(want, x, 2, 0);
    Put(want, x, 3, 0);
  }
  EXPECT_EQ(Difference(want, *rig_), "");
  Bitmap(b, 2, 2, 0, 0);
  EXPECT_EQ(Screen(*rig_), before);
}

INSTANTIATE_TEST_SUITE_P(Images, Bitmaps,
                         ::testing::Values(DriverImage{"VIDSETUP.DRV", Adapter::Vga},
                                           DriverImage{"HERCMONO.DRV", Adapter::Hercules},
                                           DriverImage{"WDHIRES.DRV", Adapter::Wd90c00},
                                           DriverImage{"EGAHIRES.DRV", Adapter::Ega},
                                           DriverImage{"VESA800.DRV", Adapter::Vga}),
                         [](const ::testing::TestParamInfo<DriverImage>& i) { return ImageName(i.param); });

// F0h, 0Fh sets pixels 0 to 3 and 12 to 15, which become 7. Pixels 4 to 11 have zero bits and keep
// the 1 of the earlier fill, so a bitmap has no background colour of its own.
TEST(BitmapPlanar, SetBitsTakeTheDrawingPatternOnly) {
  auto rig = OpenedRig({"VIDSETUP.DRV", Adapter::Vga});
  MachineBytes bytes;
  rig->SetColor(1);
  rig->Fill(0, 0, 15, 0);
  rig->SetColor(8);  // plane pattern 7
  const FarPtr b = bytes.Put(std::vector<uint8_t>{0xF0, 0x0F});
  rig->Slot(kDrawBitmap, {b.seg, b.off, 1, 2, 0, 0, 0, 0, 0});
  Picture want;
  Row(want, 0, 15, 0, 1);
  Row(want, 0, 3, 0, 7);
  Row(want, 12, 15, 0, 7);
  EXPECT_EQ(Difference(want, *rig), "");
}

TEST(BitmapWd90c00, ABitmapAcrossRow512IsContinuous) {
  auto rig = OpenedRig({"WDHIRES.DRV", Adapter::Wd90c00});
  MachineBytes bytes;
  const FarPtr b = bytes.Put(std::vector<uint8_t>(2 * 8, 0xFF));
  // Rows 508 to 511 lie before the boundary and 512 to 515 after it. The 16 pixels from x 1005 end
  // at 1020, inside the screen, so no byte is clipped.
  rig->Slot(kMoveTo, {1005, 508});
  rig->Slot(kDrawBitmap, {b.seg, b.off, 8, 2, 0, 0, 0, 0, 0});
  Picture want;
  for (int y = 508; y < 516; ++y) Row(want, 1005, 1020, y, 15);
  EXPECT_EQ(Difference(want, *rig), "");
}

}  // namespace
}  // namespace hub::display::testing

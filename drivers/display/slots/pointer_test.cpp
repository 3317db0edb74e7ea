// The pointer (arrow sprite and cross-hair), the saved screen area and the
// screen-rows readout against device pixels worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/display/testing/screen_picture_rig.h"
#include "platform/machine/memory.h"

namespace hub::display::testing {
namespace {

using pc::Adapter;
using pc::FarPtr;

// The values are slot numbers of the driver's call table, as passed to Slot and Rect.
enum Slot : unsigned {
  kSetScale = 10,
  kSetPointer = 13,
  kSetPointerShape = 14,
  kSaveScreenArea = 49,
  kRestoreScreenArea = 50,
  kReadScreenRows = 51,
};

// The arrow from its AND mask and OR image: '#' image (every plane set),
// 'o' mask 0 and image 0 (colour 0), '.' left as it was.
const std::vector<std::string> kArrow = {
    "#o......", "##o.....", "###o....", "####o...", "#####o..", "######o.", "#######o", "####oooo",
    "##o##o..", "#oo##o..", "o..o##o.", "...o##o.", "....o##o", "....o##o", "....oooo",
};

class Pointer : public ::testing::TestWithParam<DriverImage> {
 protected:
  void SetUp() override { rig_ = OpenedRig(GetParam()); }
  bool mono() const { return GetParam().adapter == Adapter::Hercules; }
  // This is how a pixel reads when every plane is set, and also the mask that inverts one.
  uint8_t allPlanes() const { return mono() ? 1 : 15; }

  // The coordinates travel as 16-bit words, which the driver reads back as signed numbers.
  void Show(int x, int y) { rig_->Slot(kSetPointer, {1, uint16_t(x), uint16_t(y)}); }
  // The driver returns before it looks at the coordinates when the first argument is 0, so zeros
  // will do.
  void Hide() { rig_->Slot(kSetPointer, {0, 0, 0}); }
  // Shape 0 is the arrow and any other value the cross-hair. The size is the half length of the
  // cross-hair's bars.
  void Shape(int shape, int size) { rig_->Slot(kSetPointerShape, {uint16_t(shape), uint16_t(size)}); }
  // A background of colour 2 with stripes of 2 OR 4 = 6, so that kept and
  // changed pixels differ.
  Picture Background() {
    rig_->SetColor(2);
    rig_->Fill(0, 0, 63, 63);
    rig_->SetColor(4);
    // The stripes are three pixels apart, so an arrow eight pixels wide covers both colours
    // wherever it lies on them.
    for (int x = 0; x < 64; x += 3) rig_->Fill(x, 0, x, 63);
    // Colour 15 is set again so that the stripe colour does not carry over into later drawing.
    rig_->SetColor(15);
    return Screen(*rig_);
  }
  // The first rows rows of the arrow over `under` at device (x, y).
  Picture WithArrow(Picture p, int x, int y, int rows = 15) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 8; ++c) {
        const char k = kArrow[size_t(r)][size_t(c)];
        // An 'o' has to write colour 0 and not be skipped like '.', since the arrow's dark edge
        // also covers lit background.
        if (k != '.') Put(p, x + c, y + r, k == '#' ? allPlanes() : 0);
      }
    return p;
  }
  // The cross-hair of half-length size over p: every plane inverted, the
  // centre twice.
  Picture WithCross(Picture p, int x, int y, int size) {
    auto invert = [&](int px, int py) {
      auto it = p.find({px, py});
      // A pixel missing from the picture counts as colour 0, so inverting it sets every plane.
      Put(p, px, py, uint8_t((it == p.end() ? 0 : it->second) ^ allPlanes()));
    };
    for (int k = -size; k <= size; ++k)
      if (k) {
        invert(x, y + k);
        invert(x + k, y);
      }
    return p;
  }
  std::unique_ptr<DriverRig> rig_;
};

TEST_P(Pointer, TheArrowKeepsWhatLayUnderItAndPutsItBack) {
  const Picture background = Background();
  // 13 is five pixels into its byte, so the columns 13 to 20 touch bytes 1 and 2.
  Show(13, 20);  // two bytes per row
  EXPECT_EQ(Difference(WithArrow(background, 13, 20), *rig_), "");
  EXPECT_EQ(rig_->state().pointerVisible, 1);
  // 32 is a multiple of 8, so byte 4 holds the full width. The old arrow must be erased before the
  // new background is saved.
  Show(32, 40);  // moved: one byte per row, no copy left behind
  EXPECT_EQ(Difference(WithArrow(background, 32, 40), *rig_), "");
  Hide();
  EXPECT_EQ(Difference(background, *rig_), "");
  EXPECT_EQ(rig_->state().pointerVisible, 0);
  Hide();
  EXPECT_EQ(Difference(background, *rig_), "") << "hiding a hidden pointer changes nothing";
}

TEST_P(Pointer, TheArrowFollowsTheCoordinateModelAndStaysOnTheScreen) {
  const int maxX = rig_->width() - 1, maxY = rig_->height() - 1;
  // px and py are device coordinates: the origin plus the mapped distance from the clip window's
  // first corner. At scale 1, x = 104 gives 10 + (104 - 100) = 14; at scale 2, x = 110 gives 10 +
  // 10 / 2 = 15. The rows value is the smaller of 15 and maxY - py, which is 4 when the arrow
  // starts at maxY - 4.
  struct Case {
    const char* what;
    int x1, y1, originX, originY;
    uint16_t scale;
    int x, y;
    bool shown;
    int px, py, rows;
  } cases[] = {
      {"through the clip window and the origin", 100, 50, 10, 20, 1, 104, 52, true, 14, 22, 15},
      {"at scale 2", 100, 50, 10, 20, 2, 110, 60, true, 15, 25, 15},
      {"left of the clip window: not shown", 100, 50, 10, 20, 1, 99, 60, false, 0, 0, 0},
      {"above the clip window: not shown", 100, 50, 10, 20, 1, 120, 49, false, 0, 0, 0},
      {"its last column on the last screen column", 0, 0, 0, 0, 1, maxX - 7, 30, true, maxX - 7, 30, 15},
      {"one column further: not shown", 0, 0, 0, 0, 1, maxX - 6, 30, false, 0, 0, 0},
      {"four rows above the bottom: 4 rows drawn", 0, 0, 0, 0, 1, 21, maxY - 4, true, 21, maxY - 4, 4},
      {"on the last row: not shown", 0, 0, 0, 0, 1, 21, maxY, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pointer looks only at the first corner of the clip window, so the second is put far out
    // of the way.
    rig_->SetClip(c.x1, c.y1, 0x7FFF, 0x7FFF);
    rig_->SetOrigin(c.originX, c.originY);
    rig_->Slot(kSetScale, {c.scale});
    Show(c.x, c.y);
    // A refused arrow must also leave the flag at 0, or the next call would erase a sprite that
    // was never drawn.
    EXPECT_EQ(rig_->state().pointerVisible, c.shown ? 1 : 0);
    const Picture want = c.shown ? WithArrow({}, c.px, c.py, c.rows) : Picture{};
    EXPECT_EQ(Difference(want, *rig_), "");
    // Hiding here gives the next case an empty screen and no visible pointer, before its window,
    // origin and scale are set.
    Hide();
    EXPECT_TRUE(rig_->LitPixels().empty());
  }
}

TEST_P(Pointer, TheCrossHairInvertsTwoBarsAndInvertsThemBack) {
  const Picture background = Background();
  Shape(1, 3);
  Show(30, 30);
  EXPECT_EQ(Difference(WithCross(background, 30, 30, 3), *rig_), "");
  // The position is stored because removing the cross-hair means inverting the same bars at the
  // same place again.
  EXPECT_EQ(rig_->state().pointerX, 30);
  // Showing it elsewhere first inverts the bars at (30, 30) back, so only the new cross remains.
  Show(50, 40);
  EXPECT_EQ(Difference(WithCross(background, 50, 40, 3), *rig_), "");
  // The hiding must happen under the old shape and size. With size 10 already stored, the second
  // inversion would cover longer bars and leave marks.
  Shape(0, 10);  // the shape change hides the pointer first
  EXPECT_EQ(Difference(background, *rig_), "");
  EXPECT_EQ(rig_->state().pointerVisible, 0);
  EXPECT_EQ(rig_->state().pointerSize, 10);

  Shape(1, 0);  // size 0 draws nothing
  // The pointer still counts as visible at size 0. The Hide below inverts nothing either, so the
  // pair stays balanced.
  Show(30, 30);
  EXPECT_EQ(Difference(background, *rig_), "");
  Hide();
  EXPECT_EQ(Difference(background, *rig_), "");
}

TEST_P(Pointer, SavedAreaComesBackOnceInWholeBytes) {
  const Picture background = Background();
  rig_->Slot(kRestoreScreenArea);
  EXPECT_EQ(Difference(background, *rig_), "") << "nothing saved, nothing restored";

  rig_->Rect(kSaveScreenArea, 14, 5, 16, 9);  // x1 goes down to 8, so 16 lies in the second byte
  EXPECT_EQ(rig_->state().areaBytesPerRow, 2);
  // x1 = 13 goes down to 8 and x2 = 20 lies in the byte that ends at 23, so columns outside the
  // requested ones are saved too.
  rig_->Rect(kSaveScreenArea, 13, 5, 20, 9);  // bytes covering x = 8 to 23, 5 rows; replaces the first
  EXPECT_EQ(rig_->state().areaSaved, 1);
  EXPECT_EQ(rig_->state().areaBytesPerRow, 2);
  EXPECT_EQ(rig_->state().areaRows, 5);
  rig_->SetColor(3);
  // The fill is larger than the saved area on every side, so a restore that wrote too much would
  // show.
  rig_->Fill(0, 0, 40, 20);
  // The expected picture starts from the screen as it is now, and the loop then puts the old
  // background back just in the saved bytes.
  Picture want = Screen(*rig_);
  for (int y = 5; y <= 9; ++y)
    for (int x = 8; x <= 23; ++x) {
      auto it = background.find({x, y});
      Put(want, x, y, it == background.end() ? 0 : it->second);
    }
  rig_->Slot(kRestoreScreenArea);
  EXPECT_EQ(Difference(want, *rig_), "");
  // A restore uses up the saved area, which is why the one after the clear below has no effect.
  EXPECT_EQ(rig_->state().areaSaved, 0);

  rig_->Clear(0, 0, 63, 63);
  rig_->Slot(kRestoreScreenArea);
  EXPECT_TRUE(rig_->LitPixels().empty()) << "a second restore does nothing";
}

TEST_P(Pointer, ScreenRowsAsOneBitPerPixel) {
  const int maxY = rig_->height() - 1;
  const unsigned bytes = GetParam().adapter == Adapter::Hercules ? 90 : unsigned(rig_->width() / 8);
  // Pixels of colours that each set one plane, on the last two rows.
  const int colours[] = {1, 2, 4, 8, 15};
  for (int i = 0; i < 5; ++i) {
    rig_->SetColor(uint16_t(colours[i]));
    rig_->Fill(3 + 10 * i, maxY - 1, 3 + 10 * i, maxY - 1);
    rig_->Fill(100 + i, maxY, 100 + i, maxY);
  }
  const uint16_t work = rig_->state().workSegment;
  // The pattern fills all 16 KB, so both the cleared part and the end of the clearing can be seen.
  std::fill_n(pc::RealAt(FarPtr(work, 0), 0x4000), 0x4000, uint8_t(0xAA));
  MachineBytes vars;
  // The six bytes receive three words: the offset and segment of the rows, then the number of
  // bytes per row.
  const FarPtr info = vars.Put(std::vector<uint8_t>(6, 0));
  // Four rows are requested from the last but one, so two lie beyond the screen. They must come
  // back as zeros.
  rig_->Slot(kReadScreenRows, {uint16_t(maxY - 1), 4, info.seg, info.off});  // the last two rows exist
  EXPECT_EQ(pc::Peek16(info), 0);
  EXPECT_EQ(pc::Peek16(info + 2), work);
  EXPECT_EQ(pc::Peek16(info + 4), bytes);
  std::vector<uint8_t> want(4 * bytes, 0);
  for (int i = 0; i < 5; ++i) {
    const int x = 3 + 10 * i;
    // The leftmost pixel is the top bit: x = 13 lies in byte 1 with mask 80h >> 5 = 04h.
    want[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    // The second row starts after bytes bytes. Pixels 100 to 103 fill the low half of its byte 12,
    // and 104 is the top bit of byte 13.
    want[bytes + size_t((100 + i) / 8)] |= uint8_t(0x80 >> ((100 + i) % 8));
  }
  const uint8_t* got = pc::RealAt(FarPtr(work, 0), 4 * bytes);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 4 * bytes), want);
  EXPECT_EQ(got[4 * bytes], 0xAA) << "only rowCount rows are cleared";
}

INSTANTIATE_TEST_SUITE_P(Images, Pointer,
                         ::testing::Values(DriverImage{"VIDSETUP.DRV", Adapter::Vga},
                                           DriverImage{"HERCMONO.DRV", Adapter::Hercules},
                                           DriverImage{"WDHIRES.DRV", Adapter::Wd90c00},
                                           DriverImage{"EGAHIRES.DRV", Adapter::Ega},
                                           DriverImage{"VESA800.DRV", Adapter::Vga}),
                         [](const ::testing::TestParamInfo<DriverImage>& i) { return ImageName(i.param); });

// A background with many colours over the rows y1 to y2, full width.
Picture Stripes(DriverRig& rig, int y1, int y2) {
  for (int y = y1, i = 0; y <= y2; y += 3, ++i) {
    rig.SetColor(uint16_t(1 + i % 15));
    // A bar is 41 pixels wide and two rows high, followed by one empty row. The remainder keeps
    // its start at width - 41 or less, so its end never passes the last column.
    rig.Fill((i * 37) % (rig.width() - 40), y, (i * 37) % (rig.width() - 40) + 40, y + 1);
  }
  return Screen(rig);
}

Picture Rows(const Picture& p, int y1, int y2) {
  Picture out;
  for (const auto& [at, v] : p)
    if (at.second >= y1 && at.second <= y2) out[at] = v;
  return out;
}

TEST(SavedAreaLimits, Vesa800Fits53FullWidthRowsButNot54) {
  auto rig = OpenedRig({"VESA800.DRV", Adapter::Vga});
  const Picture background = Stripes(*rig, 0, 60);
  // A row of 800 pixels takes 100 bytes. An area that is too large is refused whole, with nothing
  // kept of it.
  rig->Rect(kSaveScreenArea, 0, 0, 799, 53);  // 54 rows: 5 400 bytes
  EXPECT_EQ(rig->state().areaSaved, 0);
  rig->Rect(kSaveScreenArea, 0, 0, 799, 52);  // 53 rows: 5 300 bytes
  EXPECT_EQ(rig->state().areaSaved, 1);
  rig->Clear(0, 0, 799, 599);
  rig->Slot(kRestoreScreenArea);
  EXPECT_EQ(Difference(Rows(background, 0, 52), *rig), "");
}

TEST(SavedAreaLimits, HerculesKeepsUpTo182FullWidthRowsInTheWorkBuffer) {
  auto rig = OpenedRig({"HERCMONO.DRV", Adapter::Hercules});
  const Picture background = Stripes(*rig, 100, 300);
  // At 90 bytes per row, 183 rows need 16470 bytes, more than the buffer's 16384; 182 rows need
  // 16380 and fit.
  rig->Rect(kSaveScreenArea, 0, 100, 719, 282);  // 183 rows
  EXPECT_EQ(rig->state().areaSaved, 0);
  rig->Rect(kSaveScreenArea, 0, 101, 719, 282);  // 182 rows
  EXPECT_EQ(rig->state().areaSaved, 1);
  rig->Clear(0, 0, 719, 347);
  rig->Slot(kRestoreScreenArea);
  EXPECT_EQ(Difference(Rows(background, 101, 282), *rig), "");
}

// 254 full-width rows from row 300: the copy crosses row 512 and the lower
// window's end, where its bank moves on by 32 KB.
TEST(SavedAreaWd90c00, ALargeAreaAcrossTheBanksComesBackWhole) {
  auto rig = OpenedRig({"WDHIRES.DRV", Adapter::Wd90c00});
  const Picture background = Stripes(*rig, 280, 580);
  // The area starts at 300 * 128 = 38400 and ends at 554 * 128 = 70912, so it passes 65536 on the
  // way.
  rig->Rect(kSaveScreenArea, 0, 300, 1023, 553);
  EXPECT_EQ(rig->state().areaSaved, 1);
  EXPECT_EQ(rig->state().bank, 0) << "both bank registers are reset afterwards";
  rig->Clear(0, 0, 1023, 767);
  rig->Slot(kRestoreScreenArea);
  EXPECT_EQ(Difference(Rows(background, 300, 553), *rig), "");
  rig->Rect(kSaveScreenArea, 0, 300, 1023, 554);  // 255 rows do not fit
  EXPECT_EQ(rig->state().areaSaved, 0);
}

TEST(PointerWd90c00, AnArrowAcrossRow512) {
  auto rig = OpenedRig({"WDHIRES.DRV", Adapter::Wd90c00});
  rig->SetColor(6);
  rig->Fill(990, 500, 1023, 530);
  const Picture background = Screen(*rig);
  // Rows 505 to 519 put the first seven rows of the arrow before row 512 and the other eight from
  // it on. x = 1001 is one pixel into its byte, so each row takes two bytes.
  rig->Slot(kSetPointer, {1, 1001, 505});
  Picture want = background;
  for (int r = 0; r < 15; ++r)
    for (int c = 0; c < 8; ++c) {
      const char k = kArrow[size_t(r)][size_t(c)];
      if (k != '.') Put(want, 1001 + c, 505 + r, k == '#' ? 15 : 0);
    }
  EXPECT_EQ(Difference(want, *rig), "");
  // The bank is back at 0 even though the last rows were drawn in the second 64 KB.
  EXPECT_EQ(rig->state().bank, 0);
  // Erasing has to cross the same boundary to put the background back.
  rig->Slot(kSetPointer, {0, 0, 0});
  EXPECT_EQ(Difference(background, *rig), "");
}

TEST(ScreenRowsWd90c00, RowsAcross512ComeFromBothBanks) {
  auto rig = OpenedRig({"WDHIRES.DRV", Adapter::Wd90c00});
  // Row 510 + r gets a single pixel at x = 8 * r, the top bit of byte r. Every row differs, so one
  // read from the wrong bank or in the wrong order would show.
  for (int y = 510; y < 514; ++y) rig->Fill(8 * (y - 510), y, 8 * (y - 510), y);
  MachineBytes vars;
  const FarPtr info = vars.Put(std::vector<uint8_t>(6, 0));
  rig->Slot(kReadScreenRows, {510, 4, info.seg, info.off});
  const uint8_t* got = pc::RealAt(FarPtr(rig->state().workSegment, 0), 4 * 128);
  for (int r = 0; r < 4; ++r)
    for (int b = 0; b < 128; ++b) EXPECT_EQ(got[r * 128 + b], b == r ? 0x80 : 0) << r << "," << b;
}

}  // namespace
}  // namespace hub::display::testing

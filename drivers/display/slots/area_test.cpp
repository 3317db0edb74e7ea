// Colours, drawing modes and the rectangle slots against device pixels, and
// the coordinate model: clip window, origin and scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "drivers/display/testing/driver_rig.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/memory.h"
#include "platform/video/machine_video.h"
#include "platform/video/renderer.h"

namespace hub::display {
namespace {

using pc::Adapter;
using pc::FarPtr;
using testing::DriverRig;

enum Slot : unsigned {
  kSetHighlightMode = 46,
  kSetNormalMode = 47,
  kSetXorMode = 48,
};

// Expected pixels as a map from (x, y) to value; everything else is 0.
using Picture = std::map<std::pair<int, int>, uint8_t>;

void Paint(Picture& p, int x1, int y1, int x2, int y2, uint8_t v) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      if (v)
        p[{x, y}] = v;
      else
        p.erase({x, y});
    }
}

Picture Screen(const DriverRig& rig) {
  Picture p;
  for (const DriverRig::Lit& l : rig.LitPixels()) p[{l.x, l.y}] = l.value;
  return p;
}

struct AdapterCase {
  const char* file;
  Adapter adapter;
};
const AdapterCase kAdapters[] = {
    {"WDHIRES.DRV", Adapter::Wd90c00}, {"VIDSETUP.DRV", Adapter::Vga},          {"VESA800.DRV", Adapter::Vga},
    {"EGAHIRES.DRV", Adapter::Ega},    {"HERCMONO.DRV", Adapter::Hercules},
};

class AreaOperations : public ::testing::TestWithParam<AdapterCase> {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<DriverRig>(GetParam().adapter, GetParam().file);
    ASSERT_EQ(rig_->OpenGraphics(), 0);
    rig_->SetClip(0, 0, rig_->width() - 1, rig_->height() - 1);
    rig_->SetOrigin(0, 0);
  }
  bool mono() const { return GetParam().adapter == Adapter::Hercules; }
  std::unique_ptr<DriverRig> rig_;
};

// One sequence of fills, clears and inversions in the three drawing modes,
// with the pixels each step leaves, worked out by hand for the 16-colour
// planar adapters and for the Hercules card (which draws every colour as set
// pixels and inverts in the exclusive-or modes).
TEST_P(AreaOperations, FillsClearsAndInversionsInTheThreeModes) {
  DriverRig& r = *rig_;
  const bool m = mono();
  Picture want;

  r.SetColor(2);
  r.Fill(8, 4, 23, 6);  // partial bytes on neither side: bytes 1 and 2
  Paint(want, 8, 4, 23, 6, m ? 1 : 2);
  r.SetColor(1);
  r.Fill(16, 5, 31, 5);  // normal mode ORs: 2 | 1 = 3
  Paint(want, 16, 5, 23, 5, m ? 1 : 3);
  Paint(want, 24, 5, 31, 5, 1);
  EXPECT_EQ(Screen(r), want) << "normal mode";

  r.Slot(kSetXorMode);
  r.SetColor(3);
  r.Fill(20, 4, 20, 6);  // a one-pixel column: 2^3, 3^3, 2^3
  want[{20, 4}] = m ? 0 : 1;
  want[{20, 5}] = m ? 0 : 0;
  want[{20, 6}] = m ? 0 : 1;
  std::erase_if(want, [](const auto& kv) { return kv.second == 0; });
  EXPECT_EQ(Screen(r), want) << "exclusive-or mode";

  r.Slot(kSetHighlightMode);
  r.SetColor(1);  // drawn as colour 15's planes by XOR
  r.Fill(30, 5, 33, 5);
  want[{30, 5}] = m ? 0 : 14;
  want[{31, 5}] = m ? 0 : 14;
  want[{32, 5}] = m ? 1 : 15;
  want[{33, 5}] = m ? 1 : 15;
  std::erase_if(want, [](const auto& kv) { return kv.second == 0; });
  EXPECT_EQ(Screen(r), want) << "highlight mode";

  // Clear and invert ignore mode and colour.
  r.Invert(0, 6, 9, 6);
  Paint(want, 0, 6, 7, 6, m ? 1 : 15);
  want[{8, 6}] = m ? 0 : 13;
  want[{9, 6}] = m ? 0 : 13;
  std::erase_if(want, [](const auto& kv) { return kv.second == 0; });
  r.Clear(21, 4, 22, 5);
  Paint(want, 21, 4, 22, 5, 0);
  EXPECT_EQ(Screen(r), want) << "invert and clear in highlight mode";

  r.Slot(kSetNormalMode);
  r.Invert(0, 6, 9, 6);
  Paint(want, 0, 6, 7, 6, 0);
  want[{8, 6}] = m ? 1 : 2;
  want[{9, 6}] = m ? 1 : 2;
  EXPECT_EQ(Screen(r), want) << "a second inversion restores the area";
}

TEST_P(AreaOperations, ExclusiveOrFillTwiceRestoresTheArea) {
  DriverRig& r = *rig_;
  r.SetColor(5);
  r.Fill(3, 3, 40, 9);
  const Picture before = Screen(r);
  r.Slot(kSetXorMode);
  r.SetColor(6);
  r.Fill(0, 0, 17, 12);
  EXPECT_NE(Screen(r), before);
  r.Fill(0, 0, 17, 12);
  EXPECT_EQ(Screen(r), before);
}

TEST_P(AreaOperations, RectanglesNeedOrderedCornersAndMeetTheClipWindow) {
  DriverRig& r = *rig_;
  r.Fill(50, 10, 40, 20);  // corners out of order: nothing
  r.Fill(10, 20, 15, 10);
  EXPECT_TRUE(r.LitPixels().empty());

  r.SetClip(10, 10, 20, 20);
  r.SetOrigin(10, 10);
  r.Fill(21, 0, 30, 30);  // wholly right of the window
  r.Fill(0, 0, 9, 9);
  EXPECT_TRUE(r.LitPixels().empty());
  r.Fill(0, 0, 100, 100);  // clamped to the window, which lands at the origin
  Picture want;
  Paint(want, 10, 10, 20, 20, mono() ? 1 : 15);
  EXPECT_EQ(Screen(r), want);
}

INSTANTIATE_TEST_SUITE_P(Images, AreaOperations, ::testing::ValuesIn(kAdapters),
                         [](const ::testing::TestParamInfo<AdapterCase>& i) {
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.'));
                         });

class PlanarColours : public ::testing::Test {
 protected:
  PlanarColours() : rig_(Adapter::Vga, "VIDSETUP.DRV") {
    EXPECT_EQ(rig_.OpenGraphics(), 0);
    rig_.SetClip(0, 0, 639, 479);
    rig_.SetOrigin(0, 0);
  }
  DriverRig rig_;
};

TEST_F(PlanarColours, ColoursGoThroughThePlaneTable) {
  const uint8_t planes[16] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 12, 13, 14, 15};
  for (uint16_t c = 0; c < 16; ++c) {
    rig_.SetColor(c);
    EXPECT_EQ(rig_.Slot(7).al(), c) << "the standard map is the identity";
    rig_.Fill(c * 10, 0, c * 10 + 3, 1);
  }
  pc::video::Frame frame;
  pc::video::RenderMachineFrame(frame);
  ASSERT_EQ(frame.width, 640);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(rig_.Pixel(c * 10 + 3, 1), planes[c]) << "colour " << c;
    EXPECT_EQ(frame.raw[size_t(c * 10)], planes[c]) << "colour " << c << " as the card shows it";
  }
}

TEST_F(PlanarColours, ColoursAbove15AreIgnored) {
  rig_.SetColor(5);
  rig_.SetColor(16);
  rig_.SetColor(0xFFFF);
  EXPECT_EQ(rig_.Slot(7).al(), 5);
}

TEST_F(PlanarColours, HighlightModeMapsEveryColourButZeroToColour15) {
  rig_.SetColor(3);
  rig_.Slot(kSetHighlightMode);
  EXPECT_EQ(rig_.Slot(7).al(), 3) << "the colour stays until the next SetColor";
  rig_.SetColor(3);
  EXPECT_EQ(rig_.Slot(7).al(), 15);
  rig_.SetColor(0);
  EXPECT_EQ(rig_.Slot(7).al(), 0);
  rig_.Slot(kSetXorMode);
  rig_.SetColor(3);
  EXPECT_EQ(rig_.Slot(7).al(), 3) << "the exclusive-or mode has the standard map";
}

TEST_F(PlanarColours, NormalFillOverAClearedAreaGivesTheColourItself) {
  rig_.SetColor(2);
  rig_.Fill(0, 0, 7, 0);
  rig_.SetColor(1);
  rig_.Fill(0, 0, 3, 0);
  rig_.Clear(4, 0, 7, 0);
  rig_.Fill(4, 0, 7, 0);
  EXPECT_EQ(rig_.Pixel(0, 0), 3);
  EXPECT_EQ(rig_.Pixel(4, 0), 1);
}

TEST(AreaWd90c00, RectanglesAcrossRow512UseBothBanks) {
  DriverRig rig(Adapter::Wd90c00, "WDHIRES.DRV");
  ASSERT_EQ(rig.OpenGraphics(), 0);
  rig.SetClip(0, 0, 1023, 767);
  rig.SetOrigin(0, 0);
  rig.SetColor(9);
  rig.Fill(1000, 509, 1023, 514);
  Picture want;
  Paint(want, 1000, 509, 1023, 514, 9);
  EXPECT_EQ(Screen(rig), want);
  EXPECT_EQ(rig.state().bank, 1);
  rig.Invert(0, 767, 7, 767);  // the last row
  EXPECT_EQ(rig.Pixel(7, 767), 15);
  EXPECT_EQ(rig.Pixel(7, 255), 0) << "row 767 does not wrap onto row 255";
}

TEST(AreaHercules, RowsFollowTheFourInterleavedBanks) {
  DriverRig rig(Adapter::Hercules, "HERCMONO.DRV");
  ASSERT_EQ(rig.OpenGraphics(), 0);
  rig.SetClip(0, 0, 719, 347);
  rig.SetOrigin(0, 0);
  rig.SetColor(0);  // the colour plays no part
  rig.Fill(8, 2, 15, 6);
  for (uint16_t off : {0x4000, 0x6000, 0x005A, 0x205A, 0x405A}) EXPECT_EQ(pc::Peek8(FarPtr(0xB000, off + 1)), 0xFF) << off;
  EXPECT_EQ(pc::Peek8(FarPtr(0xB000, 0x2001)), 0x00) << "row 1";
  EXPECT_EQ(pc::Peek8(FarPtr(0xB000, 0x605B)), 0x00) << "row 7";
}

// The coordinate model: the origin is the device position of the clip
// window's top-left corner and one logical unit is 1/scale device pixel.
TEST(CoordinateModel, LogicalPointsLandOnTheirDevicePixels) {
  struct Case {
    uint16_t scale;
    int x, y;
    int devX, devY;
  } cases[] = {{1, 100, 50, 10, 20}, {1, 101, 52, 11, 22}, {2, 102, 54, 11, 22}, {2, 103, 55, 11, 22},
               {3, 106, 59, 12, 23}, {1, 400, 300, 310, 270}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
    DriverRig rig(Adapter::Vga, "VIDSETUP.DRV");
    ASSERT_EQ(rig.OpenGraphics(4), 0);
    rig.SetClip(100, 50, 400, 300);
    rig.SetOrigin(10, 20);
    rig.Slot(10, {c.scale});
    rig.Fill(c.x, c.y, c.x, c.y);
    const std::vector<DriverRig::Lit> want = {{c.devX, c.devY, 15}};
    EXPECT_EQ(rig.LitPixels(), want);
  }
}

TEST(CoordinateModel, OpenDrawingWithLargestScaleOneMakesNoTable) {
  DriverRig rig(Adapter::Vga, "VIDSETUP.DRV");
  ASSERT_EQ(rig.OpenDrawing(1), 0);  // no mode change: the planes are written all the same
  EXPECT_EQ(rig.state().tableSegment, 0);
  rig.Slot(10, {1});
  EXPECT_EQ(rig.Slot(9).ax, 1);
  rig.SetClip(0, 0, 639, 479);
  rig.SetOrigin(0, 0);
  rig.Fill(5, 7, 5, 7);
  const std::vector<DriverRig::Lit> want = {{5, 7, 15}};
  EXPECT_EQ(rig.LitPixels(), want);
}

TEST(CoordinateModel, SetScaleFillsTheTableOnlyForANewScale) {
  DriverRig rig(Adapter::Wd90c00, "WDHIRES.DRV");
  ASSERT_EQ(rig.OpenDrawing(40), 0);
  const uint16_t table = rig.state().tableSegment;
  ASSERT_NE(table, 0);
  EXPECT_EQ(pc::dos::BlockSize(table), 40 * 1024 / 8 + 1);
  auto entry = [&](unsigned k) { return pc::Peek16(FarPtr(table, uint16_t(2 * k))); };
  EXPECT_EQ(entry(2047), 2047) << "the identity at first";

  rig.Slot(10, {2});
  EXPECT_EQ(rig.Slot(9).ax, 2);
  const unsigned at[] = {0, 1, 2, 3, 2046, 2047, 2048};
  const uint16_t halves[] = {0, 0, 1, 1, 1023, 1023, 2048};
  for (size_t i = 0; i < std::size(at); ++i) EXPECT_EQ(entry(at[i]), halves[i]) << at[i];

  pc::Poke16(FarPtr(table, 0), 0x7777);
  rig.Slot(10, {2});
  EXPECT_EQ(entry(0), 0x7777) << "the same scale again: no refill";
  rig.Slot(10, {1});
  EXPECT_EQ(rig.Slot(9).ax, 1);
  rig.Slot(10, {2});
  EXPECT_EQ(entry(0), 0x7777) << "scale 1 leaves the table for 2";

  rig.Slot(10, {40});  // 40 x 1024 does not fit: 32767 div 40 = 819 values
  EXPECT_EQ(entry(0), 0);
  EXPECT_EQ(entry(39), 0);
  EXPECT_EQ(entry(40), 1);
  EXPECT_EQ(entry(32759), 818);
  EXPECT_EQ(entry(32760), 32760);
}

TEST(CoordinateModel, RestoreDrawingStateAppliesTheSavedScaleAgain) {
  DriverRig rig(Adapter::Vga, "VIDSETUP.DRV");
  ASSERT_EQ(rig.OpenDrawing(4), 0);
  rig.Slot(10, {2});
  rig.SetClip(1, 2, 300, 400);
  rig.SetOrigin(5, 6);
  rig.Slot(30, {7, 8});
  rig.Slot(31, {uint16_t(-2), 3});
  rig.SetColor(9);
  rig.Slot(15);
  rig.Slot(10, {3});
  rig.SetClip(0, 0, 0, 0);
  rig.SetOrigin(0, 0);
  rig.Slot(30, {0, 0});
  rig.SetColor(1);
  rig.Slot(16);
  const DriverState& s = rig.state();
  EXPECT_EQ(rig.Slot(9).ax, 2);
  EXPECT_EQ(s.tableScale, 2);
  EXPECT_EQ(pc::Peek16(FarPtr(s.tableSegment, 4)), 1) << "entry 2 filled for scale 2 again";
  EXPECT_EQ(rig.Slot(7).al(), 9);
  EXPECT_EQ(s.curX, 5);
  EXPECT_EQ(s.curY, 11);
  EXPECT_EQ(s.clipX1, 1);
  EXPECT_EQ(s.clipY1, 2);
  EXPECT_EQ(s.clipX2, 300);
  EXPECT_EQ(s.clipY2, 400);
  EXPECT_EQ(s.originX, 5);
  EXPECT_EQ(s.originY, 6);
}

}  // namespace
}  // namespace hub::display

// The text slots against device pixels worked out by hand: bitmap-font text
// with its clipping rules and overbar, stroke-font text sized, stacked
// downwards, overbarred and from the alternate table, and the driver banner.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/display/testing/screen_picture_rig.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/video/machine_video.h"
#include "platform/video/renderer.h"

namespace hub::display::testing {
namespace {

using pc::Adapter;
using pc::FarPtr;

enum Slot : unsigned {
  kShowDriverBanner = 5,
  kSetScale = 10,
  kMoveTo = 30,
  kDrawText = 33,
  kDrawTextRel = 34,
  kDrawSizedText = 35,
  kDrawSizedTextRel = 36,
  kDrawCountedText = 37,
  kDrawCountedTextRel = 38,
  kDrawSizedCountedText = 39,
  kDrawSizedCountedTextRel = 40,
  kSetXorMode = 48,
};

// The bitmap font's "A", top row first (stored bottom row first as 00h,
// 82h, 82h, FEh, 82h, 82h, 44h, 38h).
const std::vector<std::string> kBitmapA = {"..###...", ".#...#..", "#.....#.", "#.....#.",
                                           "#######.", "#.....#.", "#.....#.", "........"};

// "A" in the bitmap font with the left end of its bottom row at (x, y).
void GlyphA(Picture& p, int x, int y, uint8_t v) { Draw(p, x, y - 7, kBitmapA, v); }

// "A" in the stroke font at size 2 from (x, y): D(0,-6) D(1,-1) D(2,0) D(1,1)
// D(0,6) M(0,-3) D(-4,0), every move doubled.
void StrokeA2(Picture& p, int x, int y, uint8_t v) {
  Column(p, x, y - 12, y, v);
  Diagonal(p, x, y - 12, 3, -1, v);
  Row(p, x + 2, x + 6, y - 14, v);
  Diagonal(p, x + 6, y - 14, 3, 1, v);
  Column(p, x + 8, y - 12, y, v);
  Row(p, x, x + 8, y - 6, v);
}

// A diamond of half-width h with its left corner at (x, y).
void Diamond(Picture& p, int x, int y, int h, uint8_t v) {
  Diagonal(p, x, y, h + 1, -1, v);
  Diagonal(p, x + h, y - h, h + 1, 1, v);
  Diagonal(p, x, y, h + 1, 1, v);
  Diagonal(p, x + h, y + h, h + 1, -1, v);
}

class Text : public ::testing::TestWithParam<DriverImage> {
 protected:
  void SetUp() override {
    rig_ = OpenedRig(GetParam());
    bytes_ = std::make_unique<MachineBytes>();
  }
  bool mono() const { return GetParam().adapter == Adapter::Hercules; }
  uint8_t lit() const { return mono() ? 1 : 15; }

  void Counted(unsigned slot, const std::string& text, int x, int y) {
    const FarPtr t = bytes_->Counted(text);
    rig_->Slot(slot, {t.seg, t.off, uint16_t(x), uint16_t(y)});
  }
  void SizedCounted(unsigned slot, const std::string& text, int x, int y, int size) {
    SizedAt(slot, bytes_->Counted(text), x, y, size);
  }
  void SizedAt(unsigned slot, FarPtr t, int x, int y, int size) {
    rig_->Slot(slot, {t.seg, t.off, uint16_t(x), uint16_t(y), uint16_t(size)});
  }
  // The marker text: length 0, then the byte FFh.
  FarPtr Marker() { return bytes_->Put(std::vector<uint8_t>{0x00, 0xFF}); }
  // A character array of highestIndex + 1 characters.
  void Array(unsigned slot, const std::string& chars, uint16_t highestIndex, std::vector<uint16_t> rest) {
    const FarPtr t = bytes_->Put(chars);
    std::vector<uint16_t> args = {highestIndex, t.seg, t.off};
    args.insert(args.end(), rest.begin(), rest.end());
    const pc::FarPtr table = rig_->table();
    pc::Regs r;
    pc::FarCall(FarPtr(table.seg, pc::Peek16(table + int(2 * slot))), r, args.data(), unsigned(args.size()));
  }
  void Window(int x1, int y1, int x2, int y2, int originX = 0, int originY = 0) {
    rig_->SetClip(x1, y1, x2, y2);
    rig_->SetOrigin(originX, originY);
  }
  std::pair<int, int> Position() const { return {rig_->state().curX, rig_->state().curY}; }

  std::unique_ptr<DriverRig> rig_;
  std::unique_ptr<MachineBytes> bytes_;
};

TEST_P(Text, BitmapGlyphsAtAnyXWithTheOverbarTwoRowsAboveTheirTop) {
  Counted(kDrawCountedText, "A", 16, 20);
  Counted(kDrawCountedText, "A", 29, 20);         // across two display bytes
  Counted(kDrawCountedText, "\xC1", 45, 40);      // bit 7: a bar at row 40 - 9
  Counted(kDrawCountedText, "\x01" "A\x81", 3, 60);  // control characters take a cell and draw nothing
  Picture want;
  GlyphA(want, 16, 20, lit());
  GlyphA(want, 29, 20, lit());
  GlyphA(want, 45, 40, lit());
  Row(want, 45, 52, 31, lit());
  GlyphA(want, 11, 60, lit());
  EXPECT_EQ(Difference(want, *rig_), "");
  EXPECT_EQ(Position(), std::make_pair(3, 60));
}

TEST_P(Text, BitmapTextIsClippedInWholeGlyphs) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2, originX, originY;
    int x, y;
    std::vector<int> glyphs;  // device x of each "A" drawn
    int deviceY;              // device row of their bottom rows
  } cases[] = {
      {"the third glyph would end at the window's right edge", 0, 0, 23, 100, 0, 0, 0, 20, {0, 8}, 20},
      {"one pixel more and it is drawn", 0, 0, 24, 100, 0, 0, 0, 20, {0, 8, 16}, 20},
      {"a text starting left of the window loses its first glyph whole", 10, 0, 200, 100, 10, 0, 3, 20, {11, 19}, 20},
      {"a text whose top row lies above the window draws nothing", 0, 14, 200, 100, 0, 0, 0, 20, {}, 20},
      {"its top row on the window's first row is drawn", 0, 13, 200, 100, 0, 0, 0, 20, {0, 8, 16}, 7},
      {"a text below the window draws nothing", 0, 0, 200, 19, 0, 0, 0, 20, {}, 20},
      {"a text ending left of the window draws nothing", 30, 0, 200, 100, 0, 0, 5, 20, {}, 20},
      {"the origin is the device position of the window's corner",
       100, 50, 400, 300, 10, 20, 100, 57, {10, 18, 26}, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window(0, 0, 0x7FFF, 0x7FFF);
    rig_->Clear(0, 0, 0x7FFF, 0x7FFF);
    Window(c.x1, c.y1, c.x2, c.y2, c.originX, c.originY);
    Counted(kDrawCountedText, "AAA", c.x, c.y);
    Picture want;
    for (int x : c.glyphs) GlyphA(want, x, c.deviceY, lit());
    EXPECT_EQ(Difference(want, *rig_), "");
    EXPECT_EQ(Position(), std::make_pair(c.x, c.y));
  }
}

TEST_P(Text, BitmapTextOnlyAtScale1AndFromArraysUpToTheirNul) {
  rig_->Slot(kSetScale, {2});
  Counted(kDrawCountedText, "A", 16, 20);
  Array(kDrawText, "A", 0, {16, 20});
  EXPECT_TRUE(rig_->LitPixels().empty()) << "scale 2 draws no bitmap text";
  EXPECT_EQ(Position(), std::make_pair(16, 20));

  rig_->Slot(kSetScale, {1});
  Array(kDrawText, std::string("A\0A", 3), 2, {0, 20});  // up to the NUL
  Array(kDrawText, "AAAA", 1, {0, 40});                   // up to the array's end
  rig_->Slot(kMoveTo, {100, 100});
  Counted(kDrawCountedTextRel, "A", 8, -40);  // at (108, 60)
  Array(kDrawTextRel, "A", 0, {uint16_t(-8), 20});  // at (100, 80)
  Picture want;
  GlyphA(want, 0, 20, lit());
  GlyphA(want, 0, 40, lit());
  GlyphA(want, 8, 40, lit());
  GlyphA(want, 108, 60, lit());
  GlyphA(want, 100, 80, lit());
  EXPECT_EQ(Difference(want, *rig_), "");
  EXPECT_EQ(Position(), std::make_pair(100, 80));
}

TEST_P(Text, StrokeTextSizedStackedAndOverbarred) {
  SizedCounted(kDrawSizedCountedText, "A", 20, 40, 2);
  SizedCounted(kDrawSizedCountedText, "--", 60, 40, -2);  // the second character 20 units lower
  EXPECT_EQ(Position(), std::make_pair(60, 40)) << "the position goes back to the text's start";
  SizedCounted(kDrawSizedCountedText, "\xC1", 100, 40, 2);  // a bar of 16 units, 16 above the baseline
  Picture want;
  StrokeA2(want, 20, 40, lit());
  Row(want, 60, 68, 34, lit());
  Row(want, 60, 68, 54, lit());
  StrokeA2(want, 100, 40, lit());
  Row(want, 100, 116, 24, lit());
  EXPECT_EQ(Difference(want, *rig_), "");
}

TEST_P(Text, StrokeTextOrBitmapTextBySizeScaleAndText) {
  // Size 1 at scale 1: the bitmap font, except for one character at or below
  // 20h, which goes through the stroke font (symbol 02h is a diamond).
  SizedCounted(kDrawSizedCountedText, "A", 16, 20, 1);
  SizedCounted(kDrawSizedCountedText, "\x02", 40, 20, 1);
  SizedCounted(kDrawSizedCountedText, " ", 60, 20, 1);
  EXPECT_EQ(Position(), std::make_pair(60, 20));
  SizedCounted(kDrawSizedCountedText, "A", 80, 20, 0);  // size 0: nothing
  SizedCounted(kDrawSizedCountedText, "", 80, 20, 2);
  Picture want;
  GlyphA(want, 16, 20, lit());
  Diamond(want, 40, 16, 4, lit());
  EXPECT_EQ(Difference(want, *rig_), "");

  // At scale 2 even size 1 is stroke text, mapped like lines: "-" from
  // logical (20, 37) to (24, 37) lands on device row 18, x 10 to 12.
  rig_->Clear(0, 0, 0x7FFF, 0x7FFF);
  rig_->Slot(kSetScale, {2});
  SizedCounted(kDrawSizedCountedText, "-", 20, 40, 1);
  Array(kDrawSizedText, "-", 0, {20, 80, 2});  // logical (20, 74)-(28, 74)
  rig_->Slot(kMoveTo, {30, 30});
  Array(kDrawSizedTextRel, "-", 0, {10, 10, 2});  // from (40, 40): (40, 34)-(48, 34)
  SizedCounted(kDrawSizedCountedTextRel, "-", 0, 40, 2);  // from (40, 80): (40, 74)-(48, 74)
  want.clear();
  Row(want, 10, 12, 18, lit());
  Row(want, 10, 14, 37, lit());
  Row(want, 20, 24, 17, lit());
  Row(want, 20, 24, 37, lit());
  EXPECT_EQ(Difference(want, *rig_), "");
  EXPECT_EQ(Position(), std::make_pair(40, 80));
}

TEST_P(Text, TheMarkerTextSelectsTheAlternateGlyphForTheNextCharacterOnly) {
  SizedAt(kDrawSizedCountedText, Marker(), 0, 0, 3);
  EXPECT_NE(rig_->state().alternateGlyph, 0);
  EXPECT_EQ(Position(), std::make_pair(0, 0));
  EXPECT_TRUE(rig_->LitPixels().empty());
  // Alternate 02h at size 3 (36 units wide), then the normal 02h (24 wide);
  // both symbols return to their start.
  SizedCounted(kDrawSizedCountedText, "\x02\x02", 50, 60, 3);
  EXPECT_EQ(rig_->state().alternateGlyph, 0);
  Picture want;
  Diamond(want, 50, 42, 18, lit());
  Diamond(want, 50, 48, 12, lit());
  EXPECT_EQ(Difference(want, *rig_), "");

  // The relative slot makes no marker test: the marker is an empty text.
  SizedAt(kDrawSizedCountedTextRel, Marker(), 0, 0, 3);
  EXPECT_EQ(rig_->state().alternateGlyph, 0);
}

TEST_P(Text, StrokesAreClippedLikeLines) {
  Window(0, 0, 64, 100);
  SizedCounted(kDrawSizedCountedText, "-", 60, 40, 2);  // (60, 34)-(68, 34) cut at x = 64
  Picture want;
  Row(want, 60, 64, 34, lit());
  EXPECT_EQ(Difference(want, *rig_), "");
}

TEST_P(Text, TheBannerShowsNameAndVersionOnRow28) {
  rig_->Slot(kShowDriverBanner);
  // Every character 8 pixels on from the last, the glyphs as the image's font
  // holds them; the CR and LF after the version take a cell and draw nothing.
  const uint16_t entry = uint16_t(3 + pc::Peek16(FarPtr(rig_->loadSegment(), 1)));
  const uint16_t ds = pc::Peek16(FarPtr(rig_->loadSegment(), uint16_t(entry + 4)));
  const uint16_t es = pc::Peek16(FarPtr(rig_->loadSegment(), uint16_t(entry + 6)));
  const std::string name = pc::PeekString(FarPtr(es, 16), 61);
  const std::string text = name + "   V4.02   12-FEB-91\r\n";
  Picture want;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = uint8_t(text[i]);
    if (c < 0x20) continue;
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = pc::Peek8(FarPtr(ds, uint16_t(kBitmapFontOffset + 8 * (c - 0x20) + row)));
      for (int b = 0; b < 8; ++b)
        if (bits & (0x80 >> b)) Put(want, int(8 * i) + b, 28 - row, lit());
    }
  }
  EXPECT_EQ(Difference(want, *rig_), "");
  // The name's first capital A, by hand, as the card shows it.
  const size_t a = name.find('A');
  if (a == std::string::npos) return;
  Picture only;
  GlyphA(only, int(8 * a), 28, lit());
  pc::video::Frame frame;
  pc::video::RenderMachineFrame(frame);
  for (int y = 21; y <= 28; ++y)
    for (int x = int(8 * a); x < int(8 * a) + 8; ++x)
      EXPECT_EQ(frame.raw[size_t(y * frame.width + x)] != 0, only.count({x, y}) == 1) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Images, Text,
                         ::testing::Values(DriverImage{"VIDSETUP.DRV", Adapter::Vga},
                                           DriverImage{"HERCMONO.DRV", Adapter::Hercules},
                                           DriverImage{"WDHIRES.DRV", Adapter::Wd90c00},
                                           DriverImage{"EGAHIRES.DRV", Adapter::Ega},
                                           DriverImage{"VESA800.DRV", Adapter::Vga}),
                         [](const ::testing::TestParamInfo<DriverImage>& i) { return ImageName(i.param); });

TEST(TextPlanar, GlyphsTakeTheColourAndTheDrawingMode) {
  auto rig = OpenedRig({"VIDSETUP.DRV", Adapter::Vga});
  MachineBytes bytes;
  const FarPtr a = bytes.Counted("A");
  rig->SetColor(2);
  rig->Fill(0, 0, 15, 20);
  rig->SetColor(7);  // plane pattern 8
  rig->Slot(kDrawCountedText, {a.seg, a.off, 4, 20});
  Picture want;
  for (int y = 0; y <= 20; ++y) Row(want, 0, 15, y, 2);
  GlyphA(want, 4, 20, 10);  // 2 OR 8; the glyph's clear bits leave the background
  EXPECT_EQ(Difference(want, *rig), "");
  const Picture before = Screen(*rig);
  rig->Slot(kSetXorMode);
  rig->Slot(kDrawCountedText, {a.seg, a.off, 13, 20});
  EXPECT_NE(Screen(*rig), before);
  rig->Slot(kDrawCountedText, {a.seg, a.off, 13, 20});
  EXPECT_EQ(Screen(*rig), before) << "exclusive-or twice restores";
}

TEST(TextWd90c00, AGlyphAcrossRow512UsesBothBanks) {
  auto rig = OpenedRig({"WDHIRES.DRV", Adapter::Wd90c00});
  MachineBytes bytes;
  const FarPtr a = bytes.Counted("\xC1");
  rig->Slot(kDrawCountedText, {a.seg, a.off, 1011, 515});  // rows 508 to 515, bar at 506
  Picture want;
  GlyphA(want, 1011, 515, 15);
  Row(want, 1011, 1018, 506, 15);
  EXPECT_EQ(Difference(want, *rig), "");
}

}  // namespace
}  // namespace hub::display::testing

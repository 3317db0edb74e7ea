// OpenGraphics and CloseGraphics on each adapter: the BIOS mode saved and put
// back, the graphics mode, the cleared screen, the work buffer, the WD90C00
// card check, the generic template's mode and palette handling.
#include <gtest/gtest.h>

#include <cstring>

#include "drivers/display/image/image_builder.h"
#include "drivers/display/image/template_patch.h"
#include "drivers/display/testing/driver_rig.h"
#include "lib/driver_entry_record.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/video/adapter.h"
#include "platform/video/machine_video.h"

namespace hub::display {
namespace {

using pc::Adapter;
using pc::FarPtr;
using testing::DriverRig;
using testing::PatchedTemplate;
namespace video = pc::video;

// The byte at 0040:0049 is where the BIOS keeps its current video mode. Reading it shows what the
// BIOS believes, so it stays 07h on a Hercules card that the driver has put into graphics by
// itself.
uint8_t BiosMode() { return pc::Peek8(FarPtr(0x40, 0x49)); }
// The word at 0040:0050 holds the cursor of page 0, column in the low byte and row in the high
// byte, so one comparison with 0 checks both.
uint16_t Cursor() { return pc::Peek16(FarPtr(0x40, 0x50)); }

// AX goes to INT 10h whole: AH must be 0 for a mode set, and AL is then the mode number.
void VideoMode(uint16_t ax) {
  pc::Regs r;
  r.ax = ax;
  pc::Int(0x10, r);
}

struct OpenCase {
  const char* file;
  Adapter adapter;
  uint8_t graphicsMode;  // BIOS mode once open (Hercules: the BIOS keeps 07h)
  uint8_t textMode;
};
// File names also serve as test names, so two rows must not share one.
const OpenCase kOpenCases[] = {
    {"WDHIRES.DRV", Adapter::Wd90c00, 0x5D, 0x03}, {"VIDSETUP.DRV", Adapter::Vga, 0x12, 0x03},
    {"VESA800.DRV", Adapter::Vga, 0x6A, 0x03},     {"EGAHIRES.DRV", Adapter::Ega, 0x10, 0x03},
    {"HERCMONO.DRV", Adapter::Hercules, 0x07, 0x07},
};

class OpenClose : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenClose, OpenEntersGraphicsOnceAndCloseReturnsToText) {
  const OpenCase& c = GetParam();
  DriverRig rig(c.adapter, c.file);
  const bool herc = c.adapter == Adapter::Hercules;
  // Without this byte the empty-screen check below could pass on Hercules even if the driver
  // cleared nothing.
  if (herc) pc::Poke8(FarPtr(0xB000, 0x4000), 0xFF);  // graphics memory the BIOS leaves alone

  ASSERT_EQ(rig.OpenGraphics(), 0);
  EXPECT_EQ(BiosMode(), c.graphicsMode);
  EXPECT_EQ(rig.state().savedBiosMode, c.textMode);
  EXPECT_EQ(rig.state().graphicsActive, 0xFF);
  EXPECT_TRUE(rig.LitPixels().empty()) << "the screen is cleared";
  // This reference shows the live registers: the same name reads 0Ah in hercMode here and 29h
  // after the close.
  const video::AdapterState& a = video::MachineAdapter();
  if (herc) {
    EXPECT_EQ(a.hercMode, 0x0A) << "graphics, video on, page 0";
    EXPECT_EQ(a.hercConfig, 0x01);
    // CRTC registers 0 to 11 for 720 x 348: 2Dh = 45 characters of 16 pixels across, and 57h = 87
    // character rows of 3 + 1 = 4 scan lines down.
    const uint8_t crtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(a.herc, crtc, 12), 0);
  }
  if (c.adapter == Adapter::Wd90c00) {
    EXPECT_EQ(a.gc[video::kGcLock], 0x05) << "extended registers unlocked";
    EXPECT_TRUE(a.gc[video::kGcMemorySize] & 0x08) << "second bank register enabled";
    EXPECT_EQ(a.gc[video::kGcBankA], 0);
    EXPECT_EQ(a.gc[video::kGcBankB], 0);
  }
  // Hercules has no graphics controller, so the rest state can be checked on the other adapters
  // only.
  if (!herc) {
    EXPECT_EQ(a.gc[video::kGcMode] & 0x03, 0) << "rest state: write mode 0";
    EXPECT_EQ(a.gc[video::kGcDataRotate], 0x10) << "rest state: function OR";
  }

  // The work buffer: 16 KB at the top of free memory, handed out by both calls.
  const pc::Regs wb = rig.Slot(4);
  // AX carries the status and DX the segment. The copy in wb is kept because the slot reports
  // segment 0 once the driver is closed.
  EXPECT_EQ(wb.ax, 0);
  EXPECT_EQ(wb.dx, rig.workSegmentVariable());
  EXPECT_TRUE(pc::dos::IsLiveBlock(wb.dx));
  EXPECT_EQ(pc::dos::BlockSize(wb.dx), 0x400);
  // 400h paragraphs are 16 KB. The block starts at 9BFFh and ends before 9FFFh, which leaves one
  // paragraph below A000h for the header of the empty block.
  EXPECT_EQ(wb.dx + 0x400 + 1, 0xA000) << "below only the empty block the split leaves";

  // A second open, as by the next program of a chain: no mode set, no clear.
  rig.SetPixel(5, 5, 1);
  EXPECT_EQ(rig.OpenGraphics(), 0);
  // The pixel survives only if the second open skips both the mode set and the clear.
  EXPECT_EQ(rig.Pixel(5, 5), 1);
  EXPECT_EQ(BiosMode(), c.graphicsMode);
  // An unchanged segment shows that the second open did not allocate another buffer in place of
  // the first.
  EXPECT_EQ(rig.workSegmentVariable(), wb.dx);

  rig.CloseGraphics();
  EXPECT_EQ(BiosMode(), c.textMode);
  EXPECT_EQ(Cursor(), 0) << "row 0, column 0";
  EXPECT_EQ(rig.state().graphicsActive, 0);
  EXPECT_FALSE(pc::dos::IsLiveBlock(wb.dx)) << "the work buffer is freed";
  EXPECT_EQ(rig.Slot(4).dx, 0);
  if (herc) {
    // 29h has the graphics bit (02h) clear, and video (08h) and blinking (20h) on.
    EXPECT_EQ(a.hercMode, 0x29);
  }

  // Closed, the next open enters graphics again.
  EXPECT_EQ(rig.OpenGraphics(), 0);
  EXPECT_EQ(BiosMode(), c.graphicsMode);
}

INSTANTIATE_TEST_SUITE_P(Images, OpenClose, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& i) {
                           // GoogleTest allows only letters, digits and underscores in a parameter
                           // name, so the extension is cut off: WDHIRES.DRV becomes WDHIRES.
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.'));
                         });

TEST(OpenCloseWd90c00, AMissingCardGivesStatus10AndLeavesNoGraphicsOpen) {
  DriverRig rig(Adapter::Vga, "WDHIRES.DRV");  // a VGA BIOS refuses mode 5Dh
  // A mode set would blank colour text memory, so this character tells at the end whether one took
  // place.
  pc::Poke8(FarPtr(0xB800, 0), 'X');
  EXPECT_EQ(rig.OpenGraphics(), 10);
  EXPECT_EQ(BiosMode(), 0x03);
  // If the failed open left this flag set, the next open would take the short path for an open
  // screen and report success.
  EXPECT_EQ(rig.state().graphicsActive, 0);
  // Another try fails the same way instead of finding graphics already open.
  EXPECT_EQ(rig.OpenGraphics(), 10);
  rig.CloseGraphics();
  EXPECT_EQ(pc::Peek8(FarPtr(0xB800, 0)), 'X') << "no mode was set back: the text screen stays";
}

TEST(OpenCloseHercules, ClosingWhenAnotherAdapterWasActiveProgramsTextMode) {
  DriverRig rig(Adapter::Hercules, "HERCMONO.DRV");
  // The saved mode becomes 03h, so closing cannot depend on a saved monochrome mode and has to
  // program the card's text mode itself.
  pc::Poke8(FarPtr(0x40, 0x49), 0x03);  // the BIOS was driving a colour card
  ASSERT_EQ(rig.OpenGraphics(), 0);
  rig.SetClip(0, 0, 719, 347);
  // Filling the whole screen leaves FFh in memory, which makes the blanked part and the untouched
  // part distinguishable after the close.
  rig.Fill(0, 0, 719, 347);
  rig.CloseGraphics();
  const video::AdapterState& a = video::MachineAdapter();
  EXPECT_EQ(a.hercMode, 0x29);
  const uint8_t text[13] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00};
  EXPECT_EQ(std::memcmp(a.herc, text, 13), 0);
  EXPECT_EQ(pc::Peek16(FarPtr(0xB000, 0)), 0x0720);
  // A cell is a blank (20h) with attribute 07h. The last of 2048 cells starts at 2047 * 2 = 0FFEh.
  EXPECT_EQ(pc::Peek16(FarPtr(0xB000, 0x0FFE)), 0x0720);
  EXPECT_EQ(pc::Peek8(FarPtr(0xB000, 0x1000)), 0xFF) << "only 2048 cells are blanked";
}

TEST(OpenCloseGeneric, ModeWord0F00KeepsTheModeAndClearsOnlyTheScreenAndStores) {
  TemplatePatch patch;
  // Function 0Fh of INT 10h reads the mode instead of setting it, so the screen must already be in
  // graphics when the driver opens.
  patch.modeAX = 0x0F00;
  patch.name = "Keeps the mode";
  patch.remap = true;
  std::memset(patch.palette, 0x3F, 17);  // loaded as they are, were a mode set
  DriverRig rig(Adapter::Vga, "TEST.DRV", lib::kDriverMagicQuiet, {PatchedTemplate(patch, 2)});
  VideoMode(0x0012);
  // The planes are interleaved: the byte for plane p at offset n is at n * 4 + p.
  uint8_t* planes = pc::Machine::Planes();
  planes[0] = 0xFF;                        // plane 0, offset 0
  // A 640 x 480 screen takes 80 * 480 = 38400 bytes per plane, so the clear has to go 232 bytes
  // further to reach the end of the stores at 38632.
  planes[(38632 - 1) * 4 + 3] = 0xFF;      // the last byte of the stores
  planes[38632 * 4 + 1] = 0xFF;            // beyond SaveRO
  ASSERT_EQ(rig.OpenGraphics(), 0);
  EXPECT_EQ(BiosMode(), 0x12);
  // Had the patched palette been loaded, this register would read 3Fh.
  EXPECT_EQ(video::MachineAdapter().attr[1], 0x01) << "no palette change either";
  EXPECT_EQ(planes[0], 0);
  EXPECT_EQ(planes[(38632 - 1) * 4 + 3], 0);
  EXPECT_EQ(planes[38632 * 4 + 1], 0xFF);
  rig.CloseGraphics();
  EXPECT_EQ(BiosMode(), 0x12) << "no mode is put back either";
}

// Entries 0 to 15 of bytes and index are the colours, and entry 16 is the border. A Literal case
// leaves index unused.
struct PaletteCase {
  const char* what;
  Adapter adapter;
  uint16_t modeAX;
  uint8_t flag;
  uint8_t bytes[17];
  // Expected palette register i: from the mode's BIOS palette (bios[index]),
  // from the fixed defaults (defaults[index]) or the byte itself.
  enum Source { Bios, Defaults, Literal } source;
  uint8_t index[17];
};
constexpr uint8_t kDefaults[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                   0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
const PaletteCase kPaletteCases[] = {
    {"identity remap keeps the BIOS colours", Adapter::Vga, 0x12, 0xFF,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, PaletteCase::Bios,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}},
    {"all zero shows colour 0 everywhere", Adapter::Vga, 0x12, 0xFF, {}, PaletteCase::Bios, {}},
    {"reversed colours", Adapter::Vga, 0x12, 0xFF,
     {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}, PaletteCase::Bios,
     {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}},
    {"flag 2 loads the bytes as they are", Adapter::Vga, 0x12, 2,
     {0x3F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x00, 0x05},
     PaletteCase::Literal, {}},
    {"an EGA cannot report its palette: the defaults", Adapter::Ega, 0x10, 0xFF,
     {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}, PaletteCase::Defaults,
     {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}},
};

TEST(OpenCloseGeneric, PaletteFlagLeavesLoadsOrRemapsThePalette) {
  for (const PaletteCase& c : kPaletteCases) {
    SCOPED_TRACE(c.what);
    TemplatePatch patch;
    patch.modeAX = c.modeAX;
    patch.name = "Palette";
    patch.remap = true;
    std::memcpy(patch.palette, c.bytes, 17);
    // Each case gets a new machine and driver, so no palette carries over from the case before.
    DriverRig rig(c.adapter, "TEST.DRV", lib::kDriverMagicQuiet, {PatchedTemplate(patch, c.flag)});
    ASSERT_EQ(rig.OpenGraphics(), 0);
    const video::AdapterState& a = video::MachineAdapter();
    uint8_t got[17];
    // The copy has to come before the mode set below, which reloads the registers that a refers
    // to.
    std::memcpy(got, a.attr, 16);
    got[16] = a.attr[video::kAttrOverscan];
    VideoMode(c.modeAX);  // the mode's own palette, for comparison
    for (int i = 0; i < 17; ++i) {
      // Register i is expected to show the colour that index[i] names. In the EGA case register 0
      // has index 15 and so wants kDefaults[15] = 3Fh. The border is looked up among the 16
      // colours in the same way.
      const uint8_t want = c.source == PaletteCase::Literal    ? c.bytes[i]
                           : c.source == PaletteCase::Defaults ? kDefaults[c.index[i]]
                                                               : a.attr[c.index[i] & 0x0F];
      EXPECT_EQ(got[i], want) << "register " << i;
    }
  }
}

}  // namespace
}  // namespace hub::display

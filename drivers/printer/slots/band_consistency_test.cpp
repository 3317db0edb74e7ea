// Bands of any height give the same page, and landscape is the portrait page
// turned a quarter, for one scene of every primitive of both formatters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/display/testing/scene_file.h"
#include "drivers/printer/testing/formatter_rig.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::printer {
namespace {

using pc::FarPtr;
using testing::FormatterRig;

// One call a line, the slot number and then its arguments. Both formatters get the same scene,
// because a slot one of them lacks, such as 55 in PRNFMT or 33 in PLOTFMT, ends in a stub that
// removes the arguments.
constexpr char kScene[] = R"(
55 1000 1000
56 1000
8 1
28 5 5 120 40
29 -40 30
23 5 60 120 60
19 5 70 120 90
20 30 -9
21 160 30 30 15 0
22 60 10 10 25 1
21 220 30 20 20 1
17 160 100 25 0 0 25 25 1
41 10 110 100 110 7 0
41 10 125 100 140 7 1
41 130 120 200 150 7 2
41 240 100 240 150 5 0
42 -20 -20 5 1
44 210 60 250 80
43 220 65 240 75
44 250 5 215 12
33 "HUB 0123" 130 60
34 "rel" 4 12
35 "AB" 150 158 7
37 #"Counted" 5 100
38 #"A" 8 0
39 #"xy" 100 158 14
30 200 120
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 1
32 {F0 80 80 E0 80 80 80 00} 8 1 10 0 7 7 6
)";

// Both sides are multiples of 8, since each becomes a row width: 32 bytes in portrait, 20 in
// landscape.
constexpr int kWidth = 256, kHeight = 160;

// The page as one byte per pixel, rows of the orientation's page.
std::vector<std::string> Render(const char* image, uint8_t orientation, unsigned bandRows) {
  display::testing::Scene scene;
  std::string error;
  EXPECT_TRUE(display::testing::ParseScene(kScene, &scene, &error)) << error;
  FormatterRig rig(image);
  const unsigned bytesPerRow = (orientation ? kHeight : kWidth) / 8, pageRows = orientation ? kWidth : kHeight;
  // The work area for turning the scene's bitmaps that have an orientation other than 0.
  const uint16_t work = [] {
    uint16_t s = 0;
    pc::DosAllocate(0x400, &s);
    return s;
  }();
  const FarPtr table = lib::EntryRecordAt(rig.record()).slotTable;
  std::vector<std::string> page;
  for (unsigned first = 0; first < pageRows; first += bandRows) {
    // The last band may be shorter: with 7 rows a band, the portrait band from 154 ends at 159,
    // not 160.
    const unsigned last = std::min(first + bandRows, pageRows) - 1;
    const int across = int(8 * bytesPerRow) - 1;
    // Landscape rows follow x, so the band limits go to x there and to y in portrait.
    if (orientation)
      rig.Band(orientation, uint16_t(bytesPerRow), int(first), 0, int(last), across, FarPtr(work, 0));
    else
      rig.Band(orientation, uint16_t(bytesPerRow), 0, int(first), across, int(last), FarPtr(work, 0));
    // The whole scene is replayed for each band, and the formatter has to keep only what falls
    // inside.
    EXPECT_TRUE(display::testing::ReplayScene(scene, rig.Scratch(0), 0x1000, [&](unsigned k, const auto& words) {
      pc::Regs r;
      pc::FarCall(FarPtr(table.seg, pc::Peek16(table + int(2 * k))), r, words.data(), unsigned(words.size()));
    }));
    for (const std::string& row : rig.Rows(int(last - first + 1))) page.push_back(row);
  }
  return page;
}

TEST(BandConsistency, AnyBandHeightGivesTheSamePageAndLandscapeIsPortraitTurned) {
  for (const char* image : {"PRNFMT.DRV", "PLOTFMT.DRV"}) {
    SCOPED_TRACE(image);
    // One band as high as the page gives the reference.
    const std::vector<std::string> portrait = Render(image, 0, kHeight);
    const std::vector<std::string> landscape = Render(image, 1, kWidth);
    size_t ink = 0;
    for (const std::string& r : portrait) ink += size_t(std::count(r.begin(), r.end(), '#'));
    // Without this, blank pages would pass the comparisons below.
    EXPECT_GT(ink, 1000u) << "the scene draws";
    // 7 divides neither page height, and 64 leaves a last portrait band of 32 rows.
    for (unsigned band : {1u, 7u, 64u}) {
      SCOPED_TRACE(band);
      EXPECT_EQ(Render(image, 0, band), portrait);
      EXPECT_EQ(Render(image, 1, band), landscape);
    }
    // Landscape row x, column c holds the portrait pixel (x, 159 - c).
    std::vector<std::string> turned(kWidth, std::string(kHeight, '.'));
    // Portrait (0, 0) lands in row 0, column 159, and (0, 159) in row 0, column 0.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) turned[size_t(x)][size_t(kHeight - 1 - y)] = portrait[size_t(y)][size_t(x)];
    EXPECT_EQ(landscape, turned);
  }
}

}  // namespace
}  // namespace hub::printer

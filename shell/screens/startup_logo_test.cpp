// The start-up logo's placement (built-in and the data file's own) and its
// pixels on the screen.
#include "shell/screens/startup_logo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/driver_slots.h"

namespace hub::shell {
namespace {

using testing::ImageFixture;
using testing::ShellRig;
using pc::FarPtr;

// Checks the arithmetic alone; nothing is drawn.
TEST(StartupLogo, Placement) {
  ShellRig rig;
  struct Case {
    const char* what;
    int16_t w, h;
    uint16_t rowBytes, rows;  // 0: the built-in logo
    int16_t x, y, noticeX, noticeY;
  };
  // The 720 x 348 row shows the rounding: (709 - 319) / 2 is 195, and the logo goes to 192. In the
  // last row, 7 rows centred on 573 start at 570, because half of 7 counts as 3.
  const Case cases[] = {
      {"640 x 480, built in", 629, 459, 0, 0, 152, 334, 70, 444},
      {"640 x 480, the file's 10 x 40", 629, 459, 10, 40, 274, 329, 70, 444},
      {"640 x 350, built in", 629, 329, 0, 0, 152, 204, 70, 314},
      {"720 x 348, built in: on a byte boundary", 709, 329, 0, 0, 192, 204, 110, 314},
      {"1024 x 768, the file's 3 x 7", 1013, 747, 3, 7, 494, 570, 262, 732},
  };
  for (const Case& c : cases) {
    ImageFixture image;
    // Without a logo record the fixture's header keeps its nil pointer, which selects the built-in
    // logo.
    if (c.rowBytes) {
      const FarPtr bits = image.Put(std::string(size_t(c.rowBytes * c.rows), '\xFF'));
      // Reserves the record's ten bytes first; the assignment below then fills them in place.
      const FarPtr logo = image.Put(std::string(10, '\0'));
      lib::LogoRecordAt(logo) = {9, 0, c.rowBytes, c.rows, bits};
      lib::HubDataHeaderAt(image.base()).logo = logo;
    }
    const LogoPlacement at = PlaceStartupLogo(image.base(), c.w, c.h);
    EXPECT_EQ(at.x, c.x) << c.what;
    EXPECT_EQ(at.y, c.y) << c.what;
    EXPECT_EQ(at.noticeX, c.noticeX) << c.what;
    EXPECT_EQ(at.noticeY, c.noticeY) << c.what;
  }
  EXPECT_EQ(std::strlen(StartupNotice()), kNoticeLength);
}

// Draws twice on one screen: first with the built-in logo, then with a bitmap added to the same
// image.
TEST(StartupLogo, DrawsInItsColours) {
  ShellRig rig;
  ui::slots::SetOrigin(0, 0);
  ui::slots::SetClipWindow(0, 0, 639, 479);
  ImageFixture image;
  DrawStartupLogo(image.base(), 629, 459);
  // The main picture's outline at its corner, the notice in colour 15.
  EXPECT_EQ(ui::testing::UiRig::Pixel(152, 334), 4);
  EXPECT_EQ(ui::testing::UiRig::Pixel(152 + 207, 334 + 53), 4);
  bool notice = false;
  // The strip is as wide as 61 characters of 8 pixels. One pixel in the notice's colour is enough,
  // so the test does not depend on the shapes of the letters.
  for (int x = 70; x < 70 + 8 * 61 && !notice; ++x) {
    for (int y = 430; y <= 446; ++y) notice = notice || ui::testing::UiRig::Pixel(x, y) == 15;
  }
  EXPECT_TRUE(notice);

  // The file's own bitmap, cut by the clip window in whole bytes.
  ui::slots::ClearRectangle(0, 0, 639, 479);
  const FarPtr bits = image.Put(std::string(4 * 10, '\xFF'));
  const FarPtr logo = image.Put(std::string(10, '\0'));
  lib::LogoRecordAt(logo) = {9, 0, 4, 10, bits};
  lib::HubDataHeaderAt(image.base()).logo = logo;
  const LogoPlacement at = PlaceStartupLogo(image.base(), 629, 459);
  // The bitmap is 32 pixels wide and starts at x 298, so the window ends at 318, inside the third
  // byte, which covers 314 to 321.
  ui::slots::SetClipWindow(0, 0, at.x + 20, 479);
  DrawStartupLogo(image.base(), 629, 459);
  EXPECT_EQ(ui::testing::UiRig::Pixel(at.x, at.y), 9);
  // The last pixel of the second byte in the last of the ten rows, so both whole bytes must be
  // drawn over the full height.
  EXPECT_EQ(ui::testing::UiRig::Pixel(at.x + 15, at.y + 9), 9);
  EXPECT_EQ(ui::testing::UiRig::Pixel(at.x + 17, at.y), 0) << "the partly visible byte is left out";
}

}  // namespace
}  // namespace hub::shell

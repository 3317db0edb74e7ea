// The start-up logo: the data file's own bitmap or the built-in three, and
// the notice line, drawn when the main screen shows the start-up screen.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::shell {

constexpr unsigned kNoticeLength = 61;
// The notice line under the logo (61 characters).
const char* StartupNotice();

struct LogoPlacement {
  int16_t x, y;  // the first bitmap's corner
  int16_t noticeX, noticeY;
};
// Where the logo of image goes in a work area of width w and height h.
LogoPlacement PlaceStartupLogo(hub::pc::FarPtr image, int16_t w, int16_t h);

// Draws the logo of image into the current clip window (work area w x h).
void DrawStartupLogo(hub::pc::FarPtr image, int16_t w, int16_t h);

}  // namespace hub::shell

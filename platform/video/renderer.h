// The picture the card sends to its monitor, from its registers and memory.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/video/adapter.h"

namespace hub::pc::video {

struct Frame {
  int width = 0;
  int height = 0;
  // One value per pixel, before the palette: on EGA/VGA the 4-bit value the
  // attribute controller receives (plane bits, or a text cell's foreground or
  // background nibble); on a Hercules card 0 dark, 1 normal, 2 intensified.
  std::vector<uint8_t> raw;
  // Red, green, blue (8 bits each) per pixel, row after row.
  std::vector<uint8_t> rgb;
};

// EGA/VGA: the planar modes through the colour plane enable, palette
// registers and the EGA colour decode or the VGA DAC; the text modes with the
// 8x16 (VGA) or 8x14 (EGA) font, 9-dot cells where the sequencer says so, the
// underline and the hardware cursor (drawn steady; blinking characters are
// shown). Hercules: its text or 720x348 graphics as the mode and
// configuration ports select, black while its video is off.
void RenderFrame(const AdapterState& s, const Display& d, Frame& frame);

}  // namespace hub::pc::video

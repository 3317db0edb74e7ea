/*
 * Names the colours and builds or alters a palette in which entry n normally holds value n and the
 * border holds 0.
 */
#include "vidsetup/palette.h"

namespace hub::vidsetup {
namespace {

constexpr std::string_view kColourNames[kPaletteEntries] = {
    "Black",     "Blue",        "Green",      "Cyan",      "Red",           "Magenta", "Brown", "Dark Gray", "Light Gray",
    "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta", "Yellow",  "White", "Black",
};

}  // namespace

// The index goes straight into the table, so it must be from 0 to kPaletteEntries - 1.
std::string_view NormalColourName(int index) { return kColourNames[index]; }

// Only the low four bits choose the name: 1Fh gives entry 15, White.
std::string_view ValueColourName(uint8_t value) { return kColourNames[value & 0x0F]; }

Palette NormalPalette() {
  Palette p{};
  for (int i = 0; i < 16; ++i) p[size_t(i)] = uint8_t(i);
  p[kBorderEntry] = 0;
  return p;
}

// Entries 1 to 14 keep what they held, so a changed palette stays changed there.
void ReverseColour(Palette& p) {
  p[0] = 15;
  p[15] = 0;
  p[kBorderEntry] = 15;
}

void ReverseMono(Palette& p) {
  p[0] = 15;
  for (int i = 1; i < 16; ++i) p[size_t(i)] = 0;
  p[kBorderEntry] = 15;
}

// The border is compared with 0 because its normal value is not its own index.
bool EntryChanged(const Palette& p, int index) {
  return index == kBorderEntry ? p[kBorderEntry] != 0 : p[size_t(index)] != index;
}

}  // namespace hub::vidsetup

// The 16-colour palette and border that a driver may remap, with the names
// of the colours and the editor's commands.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace hub::vidsetup {

constexpr int kPaletteEntries = 17;  // pixel values 0-15, then the border
constexpr int kBorderEntry = 16;
using Palette = std::array<uint8_t, kPaletteEntries>;

// The normal colour of index 0..16 (16 is the border, black).
std::string_view NormalColourName(int index);
// The colour a value gives: the driver uses its low four bits.
std::string_view ValueColourName(uint8_t value);

Palette NormalPalette();
// R: the colours of 0 and 15 swapped, border white.
void ReverseColour(Palette& p);
// M: 0 white, 1-15 black, border white.
void ReverseMono(Palette& p);
bool EntryChanged(const Palette& p, int index);

}  // namespace hub::vidsetup

// The palette commands and the colour names the editor shows.
#include "vidsetup/palette.h"

#include <gtest/gtest.h>

namespace hub::vidsetup {
namespace {

// Takes one palette through normal, reversed and mono in turn, so that the mono check starts from
// the entries ReverseColour left, and then checks the names given to colour values.
TEST(Palette, CommandsSetTheEntries) {
  Palette p = NormalPalette();
  for (int i = 0; i < kPaletteEntries; ++i) EXPECT_FALSE(EntryChanged(p, i)) << i;
  ReverseColour(p);
  const Palette reversed = {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};
  EXPECT_EQ(p, reversed);
  EXPECT_TRUE(EntryChanged(p, 0));
  EXPECT_FALSE(EntryChanged(p, 1));
  EXPECT_TRUE(EntryChanged(p, kBorderEntry));
  ReverseMono(p);
  const Palette mono = {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15};
  EXPECT_EQ(p, mono);
  EXPECT_EQ(NormalPalette()[kBorderEntry], 0);
}

TEST(Palette, NamesFollowTheLowFourBitsOfAValue) {
  struct Case {
    uint8_t value;
    const char* name;
  } cases[] = {{0, "Black"}, {6, "Brown"}, {15, "White"}, {16, "Black"}, {17, "Blue"}, {255, "White"}, {0x2E, "Yellow"}};
  // Values above 15 wrap: 17 is 0x11, whose low four bits are 1, Blue; 0x2E leaves 14, Yellow; 255
  // leaves 15, White.
  for (const Case& c : cases) EXPECT_EQ(ValueColourName(c.value), c.name) << int(c.value);
  EXPECT_EQ(NormalColourName(16), "Black") << "the border";
  EXPECT_EQ(NormalColourName(13), "Light Magenta");
}

}  // namespace
}  // namespace hub::vidsetup

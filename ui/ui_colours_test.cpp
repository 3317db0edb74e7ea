// Text in the normal and disabled looks, frames, bevels and the text cursor,
// against device pixels.
#include "ui/ui_colours.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ui/driver_slots.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

// Device rows are logical rows + 10 (the origin of the dialogs).
constexpr int kRowShift = 10;

class UiColours : public ::testing::Test {
 protected:
  void SetUp() override { rig_ = std::make_unique<UiRig>(); }
  // InitUIColours sets the defaults once per process, so a new rig would not undo the test's last
  // value.
  void TearDown() override { ColourCount = 16; }
  std::unique_ptr<UiRig> rig_;
};

TEST_F(UiColours, DisabledTextIsStruckThroughOnFourColoursOrFewer) {
  struct Case {
    uint8_t colours;
    bool struck;
  } cases[] = {{16, false}, {4, true}, {2, true}, {5, false}};
  for (const Case& c : cases) {
    // Each case draws at the same place, so the previous line must go first. Logical row 469 is
    // device row 479.
    slots::ClearRectangle(0, 0, 639, 469);
    ColourCount = c.colours;
    DrawDisabledText(rig_->PutCounted("I  I"), 40, 60);
    int lit = 0;
    // The line is expected 4 rows above y, on device row 60 - 4 + 10 = 66, and covers the columns
    // 40 to 72.
    for (int x = 40; x <= 40 + 32; ++x) lit += UiRig::Pixel(x, 60 - 4 + kRowShift) != 0;
    // Only an unbroken line lights all 33 pixels; the blanks inside the text leave gaps without
    // it.
    EXPECT_EQ(lit == 33, c.struck) << int(c.colours) << " colours: " << lit;
    EXPECT_NE(lit, 0) << "the text itself is drawn";
  }
}

TEST_F(UiColours, TextLooksUseTheirColours) {
  TextColour = 1;
  DisabledTextColour = 2;
  DrawNormalText(rig_->PutCounted("H"), 10, 50);
  DrawDisabledText(rig_->PutCounted("H"), 30, 50);
  std::set<uint8_t> normal, disabled;
  // One character cell is 8 pixels wide, here the columns 10 to 17. The set keeps each pixel value
  // once.
  for (uint8_t v : UiRig::Area(10, 40 + kRowShift, 17, 50 + kRowShift)) normal.insert(v);
  for (uint8_t v : UiRig::Area(30, 40 + kRowShift, 37, 50 + kRowShift)) disabled.insert(v);
  // The background's 0 and the text's own colour, with no third value.
  EXPECT_EQ(normal, (std::set<uint8_t>{0, 1}));
  EXPECT_EQ(disabled, (std::set<uint8_t>{0, 2}));
  TextColour = 15;
  DisabledTextColour = 8;
}

TEST_F(UiColours, FramesAndBevels) {
  slots::SetColor(1);
  DrawFrame(10, 20, 30, 40);
  DrawBevel(50, 20, 70, 40, 2, 4);
  // The bevel's corners at (70, 20) and (50, 40) belong to the first colour; the second begins one
  // pixel further, at (70, 21) and (51, 40).
  struct Case {
    int x, y;
    uint8_t want;
  } cases[] = {
      {10, 20, 1}, {30, 20, 1}, {30, 40, 1}, {10, 40, 1}, {20, 30, 0},  // frame corners, inside empty
      {50, 20, 2}, {70, 20, 2}, {50, 40, 2},                            // top and left edges
      {70, 21, 4}, {70, 40, 4}, {51, 40, 4}, {60, 30, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(UiRig::Pixel(c.x, c.y + kRowShift), c.want) << c.x << "," << c.y;
}

TEST_F(UiColours, TheTextCursorShowsTheModeAndDrawnTwiceIsGone) {
  // Taken before a cursor is drawn, for comparison after the second drawing.
  const std::vector<uint8_t> before = UiRig::Area(0, 0 + kRowShift, 100, 20 + kRowShift);
  for (bool insert : {true, false}) {
    InsertMode = insert;
    DrawTextCursor(16, 4, 2);  // the cell from x 32
    // The cell's top row is inverted in overwrite mode only; the insert cursor starts at 4 + 6 =
    // 10.
    EXPECT_EQ(UiRig::Pixel(32, 4 + kRowShift) != 0, !insert);
    EXPECT_NE(UiRig::Pixel(32, 10 + kRowShift), 0);
    EXPECT_NE(UiRig::Pixel(39, 12 + kRowShift), 0);
    // Column 40 and row 13 lie just outside the cell, which ends at column 39 and row 12.
    EXPECT_EQ(UiRig::Pixel(40, 12 + kRowShift), 0);
    EXPECT_EQ(UiRig::Pixel(32, 13 + kRowShift), 0);
    DrawTextCursor(16, 4, 2);
    EXPECT_EQ(UiRig::Area(0, 0 + kRowShift, 100, 20 + kRowShift), before);
  }
  InsertMode = true;
}

}  // namespace
}  // namespace hub::ui

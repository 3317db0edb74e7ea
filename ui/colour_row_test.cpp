// The colour row: cells and gaps, cycling, choosing, the disabled look and
// colours out of range.
#include "ui/colour_row.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;
constexpr int kRowShift = 10;
constexpr int kY = 100;  // the row's top

class ColourRow : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UiRig>();
    InitColourRowClass();
    OpenDialogScope(nullptr);
    colour_ = rig_->Data(1);
    row_ = CreateColourRow(10, kY, rig_->PutCounted("Colour"), colour_);
  }
  void TearDown() override {
    while (ScopeLevel > 0) CloseDialogScope();
  }
  // The device value at a cell's centre (the disc) and on its ring's left edge.
  static uint8_t Centre(int k) { return UiRig::Pixel(62 + 16 * k + 7, kY + 7 + kRowShift); }
  static uint8_t RingLeft(int k) { return UiRig::Pixel(62 + 16 * k, kY + 7 + kRowShift); }
  void Choose(int x) {
    PointerState.pointerX = int16_t(x);
    PointerState.pointerY = kY + 7;
    uint16_t choice = 0;
    SelectColourAtPointer(row_, choice);
    choice_ = choice;
    PointerOff();
  }
  std::unique_ptr<UiRig> rig_;
  FarPtr colour_, row_;
  uint16_t choice_ = 0;
};

TEST_F(ColourRow, CellsStand16PixelsApart) {
  EXPECT_EQ(ObjectX1(row_), 62);
  EXPECT_EQ(ObjectX2(row_), 316);
  pc::Poke8(colour_, 5);
  DrawUIObject(row_);
  PointerOff();
  EXPECT_EQ(RingLeft(0), 8);  // the thin ring in colour 7 (device 8)
  EXPECT_EQ(Centre(0), 0);
  EXPECT_EQ(RingLeft(3), 3);
  EXPECT_EQ(Centre(3), 0);
  EXPECT_EQ(Centre(5), 5);  // the chosen colour's disc
  EXPECT_EQ(UiRig::Pixel(302, kY + 7 + kRowShift), 15);  // cell 15 at 302 to 316
  EXPECT_EQ(UiRig::Pixel(316, kY + 7 + kRowShift), 15);
}

TEST_F(ColourRow, SpaceWalksTheCellsFromTheLast) {
  FocusIndex = 1;
  ChoiceIndex = 16;
  for (int k = 0; k < 5; ++k) {
    CycleFocusedObject();
    EXPECT_EQ(PointerState.pointerX, 62 + 7 + 16 * k);
    EXPECT_EQ(PointerState.pointerY, kY + 7);
  }
}

TEST_F(ColourRow, ChoosingMovesTheDisc) {
  pc::Poke8(colour_, 5);
  DrawUIObject(row_);
  const std::vector<uint8_t> before = UiRig::Area(0, 90, 639, 130);
  Choose(62 + 16 * 5 + 15);  // the gap after cell 5: nothing
  EXPECT_EQ(choice_, 0);
  EXPECT_EQ(UiRig::Area(0, 90, 639, 130), before);
  Choose(62 + 16 * 5 + 3);  // the colour already chosen: only the choice
  EXPECT_EQ(choice_, 6);
  EXPECT_EQ(UiRig::Area(0, 90, 639, 130), before);
  Choose(62 + 16 * 9);
  EXPECT_EQ(pc::Peek8(colour_), 9);
  EXPECT_EQ(choice_, 10);
  EXPECT_EQ(Centre(5), 0);
  EXPECT_EQ(RingLeft(5), 5);
  EXPECT_EQ(Centre(9), 9);
  // Colour 0: the row as DrawColourRow draws it, no disc.
  Choose(62 + 7);
  EXPECT_EQ(pc::Peek8(colour_), 0);
  EXPECT_EQ(Centre(9), 0);
  EXPECT_EQ(RingLeft(0), 8);
  EXPECT_EQ(Centre(0), 0);
}

TEST_F(ColourRow, AColourAbove15MarksNothingAndClearsNothingOutsideTheRow) {
  pc::Poke8(colour_, 40);
  slots::SetColor(3);
  slots::FillRectangle(318, kY, 400, kY + 14);  // beside the row
  DrawUIObject(row_);
  PointerOff();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Centre(k), 0) << k;
  const std::vector<uint8_t> beside = UiRig::Area(318, kY + kRowShift, 639, kY + 14 + kRowShift);
  Choose(62 + 16 * 2 + 7);
  EXPECT_EQ(pc::Peek8(colour_), 2);
  EXPECT_EQ(UiRig::Area(318, kY + kRowShift, 639, kY + 14 + kRowShift), beside);
}

TEST_F(ColourRow, ADisabledRowShowsNoColourAndNoDot) {
  pc::Poke8(colour_, 4);
  EXPECT_TRUE(SetColourRowEnabled(row_, false));
  EXPECT_FALSE(SetColourRowEnabled(row_, false));
  DisableUIObject(row_);  // the manager ignores the kind
  DrawColourRow(row_, true);
  PointerOff();
  std::set<uint8_t> seen;
  for (uint8_t v : UiRig::Area(62, kY + kRowShift, 316, kY + 14 + kRowShift)) seen.insert(v);
  EXPECT_EQ(seen, (std::set<uint8_t>{0, 7}));  // DisabledTextColour 8 is device 7
}

}  // namespace
}  // namespace hub::ui

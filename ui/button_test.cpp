// The button: sizes from the label, the looks, the flash.
#include "ui/button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/testing/ui_rig.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using testing::UiRig;
constexpr int kRowShift = 10;

class Button : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UiRig>();
    InitButtonClass();
    OpenDialogScope(nullptr);
  }
  void TearDown() override {
    while (ScopeLevel > 0) CloseDialogScope();
    ColourCount = 16;
  }
  std::unique_ptr<UiRig> rig_;
};

TEST_F(Button, SizesFollowTheLabel) {
  struct Case {
    const char* label;
    int width, height;
  } cases[] = {
      {"OK", 97, 28},           {"ABCDEFGHIJ", 97, 28}, {"ABCDEFGHIJK", 195, 28}, {"View/Output", 97, 28},
      {"a/b/c", 97, 56},        {"a/ABCDEFGHIJK/c/d", 195, 56},
  };
  for (const Case& c : cases) {
    const FarPtr b = CreateButton(10, 20, rig_->PutCounted(c.label));
    EXPECT_EQ(ObjectX2(b) - ObjectX1(b), c.width) << c.label;
    EXPECT_EQ(ObjectY2(b) - ObjectY1(b), c.height) << c.label;
  }
}

TEST_F(Button, TwoLinesSitAtTheirBaselines) {
  // One "/" in a 28-pixel button: baselines at y1 + 14 and y1 + 24, each
  // line's glyphs in the rows just above its baseline.
  const FarPtr b = CreateButton(100, 100, rig_->PutCounted("I/I"));
  DrawUIObject(b);
  auto lit = [](int y) {
    int n = 0;
    for (int x = 140; x < 160; ++x) n += UiRig::Pixel(x, y + kRowShift) != 7;  // the face is device 7
    return n;
  };
  EXPECT_GT(lit(100 + 13), 0);
  EXPECT_GT(lit(100 + 23), 0);
  EXPECT_EQ(lit(100 + 14), 0);
  EXPECT_EQ(lit(100 + 24), 0);
}

TEST_F(Button, LooksByColourCountAndTheLookKeptOnRedraw) {
  struct Case {
    uint8_t colours;
    bool highlighted;
    int inset;  // a point of the bevel k pixels inside the top-left corner
    uint8_t want;
  } cases[] = {
      {16, false, 0, 15}, {16, false, 1, 15}, {16, false, 2, 15}, {16, false, 3, 7},  // face: colour 8 is device 7
      {2, false, 0, 15},  {2, false, 1, 0},
      {16, true, 0, 8},   {16, true, 2, 8},   {16, true, 3, 10},  // colour 7 is device 8; the face 10
      {2, true, 1, 8},    {2, true, 2, 0},
  };
  for (const Case& c : cases) {
    ColourCount = c.colours;
    slots::ClearRectangle(0, 0, 639, 469);
    const FarPtr b = CreateButton(200, 200, rig_->PutCounted("X"));
    if (c.highlighted) DrawButtonHighlighted(b, true);
    RedrawAllObjects(true);  // the manager redraws the look last drawn
    EXPECT_EQ(UiRig::Pixel(200 + c.inset, 200 + c.inset + kRowShift), c.want)
        << int(c.colours) << " " << c.highlighted << " " << c.inset;
    UnregisterUIObject(b);
  }
}

TEST_F(Button, ActivationFlashesAndEndsInTheNormalLook) {
  const FarPtr b = CreateButton(50, 50, rig_->PutCounted("Go"));
  DrawUIObject(b);
  const std::vector<uint8_t> normal = UiRig::Area(50, 60, 147, 88);
  ActivateButton(b);
  EXPECT_EQ(UiRig::Area(50, 60, 147, 88), normal);
  PlacePointerOnButton(b);
  EXPECT_EQ(PointerState.pointerX, 50 + 48);
  EXPECT_EQ(PointerState.pointerY, 50 + 14);
}

}  // namespace
}  // namespace hub::ui

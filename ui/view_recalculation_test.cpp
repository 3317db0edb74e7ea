// The view's limits around the pointer and the recalculation that programs
// install as RecalculateScreen.
#include "ui/view_recalculation.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/exits.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

TEST(ViewLimits, CentreOnThePositionWithinTheWorld) {
  UiRig rig;
  struct Case {
    int16_t position, world, screen;
    int16_t low, high;
  } cases[] = {
      {100, 1000, 470, 0, 460},   // within the first half view
      {230, 1000, 470, 0, 460},   // exactly half
      {235, 1000, 470, 0, 460},   // low 5, below 10: 0
      {500, 1000, 470, 270, 730},
      {990, 1000, 470, 540, 1000},  // the world's end
      {100, 300, 470, 0, 300},    // a world smaller than the view
      {400, 300, 470, 0, 300},    // and the position past half the view: never below 0
      {0, 0, 470, 0, 0},
  };
  for (const Case& c : cases) {
    int16_t high = -1, low = -1;
    PointerState.motionX = 5;
    ComputeViewLimits(c.position, c.world, c.screen, high, low);
    EXPECT_EQ(low, c.low) << c.position << " " << c.world;
    EXPECT_EQ(high, c.high) << c.position << " " << c.world;
    EXPECT_EQ(PointerState.motionX, 0);
  }
}

int gRedraws = 0;
void CountRedraw() { ++gRedraws; }

TEST(ViewLimits, RecalculationMovesTheLimitsClearsAndRedraws) {
  UiRig rig;
  gRedraws = 0;
  lib::ApplProcVars.ReDraw = CountRedraw;
  PointerState.worldWidth = 2000;
  PointerState.worldHeight = 2000;
  PointerState.pointerX = 1000;
  PointerState.pointerY = 1000;
  slots::SetColor(2);
  slots::FillRectangle(0, 0, 639, 469);
  RecalculateView(false, true);
  // The screen's largest coordinates (639, 479) less the prompt line: a view of 459.
  EXPECT_EQ(PointerState.top, 1000 - 229);
  EXPECT_EQ(PointerState.bottom, 1000 - 229 + 459);
  EXPECT_EQ(PointerState.left, 0);  // not asked for
  EXPECT_EQ(gRedraws, 1);
  EXPECT_EQ(UiRig::Pixel(300, 300), 0);  // cleared
  // The origin is (0, 10) again: the prompt line stays free.
  slots::SetColor(2);
  slots::FillRectangle(0, 0, 0, 0);
  EXPECT_EQ(UiRig::Pixel(0, 10), 2);
  EXPECT_EQ(UiRig::Pixel(0, 9), 0);
  RecalculateView(true, false);
  EXPECT_EQ(PointerState.left, 1000 - 314);
  EXPECT_EQ(PointerState.right, 1000 - 314 + 629);
}

}  // namespace
}  // namespace hub::ui

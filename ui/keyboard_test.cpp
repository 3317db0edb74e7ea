// GetKey's poll, the pointer and its limits, the interrupt keys and the
// macro keys a program without a macro buffer still meets.
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "lib/exits.h"
#include "platform/input/input_queue.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "ui/input_handlers.h"
#include "ui/macros.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

// ApplProcVars is given plain functions here, so they report through globals, which SetUp clears
// along with each new rig.
int gPrintScreens = 0;
void CountPrintScreen() { ++gPrintScreens; }

std::vector<std::pair<bool, bool>> gRecalculations;
void RecordRecalculation(bool h, bool v) { gRecalculations.push_back({h, v}); }

class KeyboardAndPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<UiRig>();
    gPrintScreens = 0;
    gRecalculations.clear();
  }
  std::unique_ptr<UiRig> machine_;
};

TEST_F(KeyboardAndPointer, APollMergesKeysButtonsAndMotionInItsOrder) {
  // Each step: what the front end delivers before the next GetKey, and its key.
  struct Step {
    // Several states may precede one GetKey: {0, 4} releases the right button and presses the
    // middle one, and the release adds no key of its own.
    std::vector<uint8_t> buttons;  // button states, in order
    const char* typed;
    int motionDown;
    KeyCode want;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a key wins over a press, the press comes next", {{{1}, "a", 0, 'a'}, {{0}, "", 0, kKeyEnter}}},
      {"a release gives no key: motion follows", {{{1}, "", 0, kKeyEnter}, {{0}, "", 8, kKeyDown}}},
      {"each button's key", {{{2}, "", 0, kKeyEscape}, {{0, 4}, "", 0, kKeyMiddleButton}, {{0}, "x", 0, 'x'}}},
      {"left and right together give ESC", {{{3}, "", 0, kKeyEscape}, {{0}, "", 8, kKeyDown}}},
      {"middle and left together give ENTER", {{{5}, "", 0, kKeyEnter}, {{0}, "", 8, kKeyDown}}},
  };
  // The cases share one rig, so each ends with the buttons released; a button still down would
  // stay in the stored state, and its next press would give no key.
  for (const Case& c : cases) {
    for (const Step& step : c.steps) {
      UiRig::Type(step.typed);
      for (uint8_t b : step.buttons) UiRig::MouseButtons(b);
      if (step.motionDown) UiRig::MouseMotion(0, step.motionDown);
      EXPECT_EQ(GetKey(), step.want) << c.what;
    }
  }
}

TEST_F(KeyboardAndPointer, ExtendedKeysControlCharactersAndBraces) {
  UiRig::Keys({"F1", "Ctrl-a", "Tab", "Shift-Tab", "Ctrl-Left"});
  // Ctrl-a is control character 1 and arrives as 256 + 1 = 257, outside the range of plain
  // characters.
  for (KeyCode want : std::vector<KeyCode>{kKeyF1, 257, kKeyTab, kKeyBacktab, 404}) EXPECT_EQ(GetKey(), want);
  // Braces typed in a dialog are dropped; in text input they are characters.
  UiRig::Type("{x}y");
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_EQ(GetKey(), 'y');
  InputFlags.literalBraces = true;
  UiRig::Type("{}");
  EXPECT_EQ(GetKey(), '{');
  EXPECT_EQ(GetKey(), '}');
  UiRig::Type("q");
  EXPECT_EQ(GetKeyUpper(), 'Q');
}

TEST_F(KeyboardAndPointer, PointerMotionKeyFollowsTheLargerAxisByThresholds) {
  struct Case {
    int dx, dy;
    int16_t threshold;
    bool reversed;
    std::vector<KeyCode> want;
  } cases[] = {
      {0, 5, 2, false, {kKeyDown, kKeyDown, kNoKey}},   // the motion down moves the pointer down
      {0, 5, 2, true, {kKeyUp, kKeyUp, kNoKey}},        // reversed
      {-7, 3, 2, false, {kKeyLeft, kKeyLeft, kKeyDown, kKeyLeft, kNoKey}},
      {4, -4, 2, false, {kKeyUp, kKeyRight, kKeyUp, kKeyRight, kNoKey}},  // ties go vertical
      {7, 0, 8, false, {kNoKey}},                       // below the threshold
      {16, 0, 8, false, {kKeyRight, kKeyRight, kNoKey}},
  };
  for (const Case& c : cases) {
    // The reversal is handed to the mouse inside ResetInputState, so it must be set first; the
    // threshold is computed there too, so the case's own value must be set afterwards.
    InputFlags.verticalMotionReversed = c.reversed;
    ResetInputState();
    PointerState.motionThreshold = c.threshold;
    UiRig::MouseMotion(c.dx, c.dy);
    lib::KeyReady();  // a safe point takes the motion in
    // In the tie row, (4, -4) gives Up and leaves (4, -2), Right leaves (2, -2), Up leaves (2, 0)
    // and Right leaves nothing.
    for (KeyCode want : c.want) EXPECT_EQ(PointerMotionKey(), want) << c.dx << "," << c.dy;
  }
  EXPECT_EQ(MouseThreshold(2), 4);
  EXPECT_EQ(MouseThreshold(7), 1);
  // A step of one pixel overrides the table, whose entry for scale 1 is 8.
  PointerState.pointerStep = 1;
  EXPECT_EQ(MouseThreshold(1), 1);
}

TEST_F(KeyboardAndPointer, ArrowKeysMoveThePointerWithinLimitsAndWorldEdges) {
  // The recorder does not scroll anything, which is why the pointer can be checked at 205, past
  // the view's bottom of 200.
  lib::ApplProcVars.RecalculateScreen = RecordRecalculation;
  struct Case {
    const char* what;
    int16_t x, y;
    bool scroll;
    KeyCode key;
    int16_t wantX, wantY;
    size_t recalculations;
  } cases[] = {
      {"a step", 100, 100, true, kKeyRight, 110, 100, 0},
      {"the world's top", 5, 5, true, kKeyUp, 5, 0, 0},
      {"the world's left", 3, 50, false, kKeyLeft, 0, 50, 0},
      {"the view's bottom, scrolling off", 50, 195, false, kKeyDown, 50, 200, 0},
      {"the view's bottom, scrolling on", 50, 195, true, kKeyDown, 50, 205, 1},
      {"the world's bottom", 50, 395, true, kKeyDown, 50, 400, 0},
  };
  for (const Case& c : cases) {
    gRecalculations.clear();
    PointerState.worldWidth = 639;
    PointerState.worldHeight = 400;
    PointerState.left = 0;
    PointerState.right = 639;
    // For a start at y 300 or less the view is the upper half of the world, so its bottom at 200
    // is an inner limit; the last case gets the lower half, whose bottom at 400 is the world's
    // edge too.
    PointerState.top = c.y > 300 ? 200 : 0;
    PointerState.bottom = c.y > 300 ? 400 : 200;
    PointerState.pointerX = c.x;
    PointerState.pointerY = c.y;
    InputFlags.scrollAtLimits = c.scroll;
    EXPECT_TRUE(MovePointerByKey(c.key)) << c.what;
    EXPECT_EQ(PointerState.pointerX, c.wantX) << c.what;
    EXPECT_EQ(PointerState.pointerY, c.wantY) << c.what;
    EXPECT_EQ(gRecalculations.size(), c.recalculations) << c.what;
  }
  EXPECT_FALSE(MovePointerByKey('a'));
}

TEST_F(KeyboardAndPointer, OneArrowKeyFollowsTheMouseWhileItMoves) {
  PointerState.pointerX = 100;
  PointerState.pointerY = 100;
  PointerState.motionThreshold = 2;
  UiRig::MouseMotion(0, 6);
  lib::KeyReady();
  EXPECT_TRUE(MovePointerByKey(kKeyDown));
  EXPECT_EQ(PointerState.pointerY, 140);  // the key and three motion steps
}

TEST_F(KeyboardAndPointer, AtTheWorldCornerThePendingMotionIsDiscarded) {
  PointerState.pointerX = 0;
  PointerState.pointerY = 0;
  PointerState.motionX = -9;
  PointerState.motionY = -9;
  // Y would become -10 and is clamped to 0, which ends the loop in its first round, before the
  // pending motion is polled.
  EXPECT_TRUE(MovePointerByKey(kKeyUp));
  EXPECT_EQ(PointerState.pointerY, 0);
  EXPECT_EQ(PointerState.motionX, 0);
  EXPECT_EQ(PointerState.motionY, 0);
}

TEST_F(KeyboardAndPointer, MacroBreakPausesUntilEnter) {
  const uint32_t beeps = UiRig::Beeps();
  UiRig::Keys({"Ctrl-Home", "Tab", "F1", "x", "Enter", "Tab"});
  EXPECT_EQ(GetKey(), 'x');  // Tab and F1 beep and are dropped
  EXPECT_TRUE(InputFlags.playbackPaused);
  EXPECT_EQ(GetKey(), kKeyEnter);
  EXPECT_FALSE(InputFlags.playbackPaused);
  EXPECT_EQ(GetKey(), kKeyTab);
  // Three beeps: the macro break itself, as no macro is playing, then Tab and F1. The x and Enter
  // pass without one.
  EXPECT_EQ(UiRig::Beeps(), beeps + 3);
}

int gLoopRuns = 0;
std::vector<KeyCode> gLoopKeys;
// A key loop at the resume point: its first two runs read keys until ESC.
void KeyLoopTwice() {
  // An abandoned run starts the function again, so the count shows how often that happened; the
  // guard ends a surplus third run at once.
  if (++gLoopRuns > 2) return;
  for (KeyCode k = GetKey(); k != kKeyEscape; k = GetKey()) gLoopKeys.push_back(k);
}

TEST_F(KeyboardAndPointer, InterruptKeysReturnToTheResumePoint) {
  struct Case {
    const char* what;
    const char* key;
    std::vector<KeyCode> want;  // what the key loop read over both runs
  } cases[] = {
      // The 0000h word the break leaves comes after the return.
      {"Ctrl-Break", "Ctrl-Break", {kKeyUnnamed, 'b'}},
      {"Ctrl-End", "Ctrl-End", {'a', 'b'}},
  };
  for (const Case& c : cases) {
    gLoopRuns = 0;
    gLoopKeys.clear();
    // In the Ctrl-Break case the a is missing from the result, since the BIOS empties its keyboard
    // buffer when it meets the break.
    UiRig::Keys({"a", c.key, "b", "Esc"});
    const uint32_t beeps = UiRig::Beeps();
    lib::RunAtResumePoint(KeyLoopTwice);
    EXPECT_EQ(gLoopRuns, 2) << c.what;  // abandoned once, then ended by ESC
    EXPECT_EQ(gLoopKeys, c.want) << c.what;
    EXPECT_EQ(UiRig::Beeps(), beeps + 1) << c.what;
    // ShowMacroError resets the input state before the command is abandoned; a flag left set would
    // break the second run as well.
    EXPECT_FALSE(BreakSeen()) << c.what;
  }
}

TEST_F(KeyboardAndPointer, CtrlBreakWhileWaitingTakesEffectWithoutAFurtherKey) {
  gLoopRuns = 0;
  gLoopKeys.clear();
  // The front end presses Ctrl-Break once the program polls in vain.
  std::thread frontEnd([] {
    // Fifty further polls are taken as the sign that GetKey is already waiting, past the break
    // check it makes on entry.
    const uint32_t polls = pc::input::InputPolls();
    while (pc::input::InputPolls() < polls + 50) std::this_thread::yield();
    UiRig::Keys({"Ctrl-Break"});
  });
  lib::RunAtResumePoint([] {
    // The second run has nothing left to read and must not wait for a key.
    if (++gLoopRuns > 1) return;
    gLoopKeys.push_back(GetKey());  // the BIOS's 0000h word
    gLoopKeys.push_back(GetKey());  // never returns: its check breaks
  });
  frontEnd.join();
  EXPECT_EQ(gLoopRuns, 2);
  EXPECT_EQ(gLoopKeys, std::vector<KeyCode>{kKeyUnnamed});
}

TEST_F(KeyboardAndPointer, WithoutAResumePointAnInterruptKeyEnds255) {
  UiRig::Keys({"Ctrl-End"});
  // The death test runs GetKey in a child process, so the exit with 255 leaves the test program
  // running.
  EXPECT_EXIT(GetKey(), ::testing::ExitedWithCode(255), "");
}

TEST_F(KeyboardAndPointer, PrintScreenIsSwallowedAndCalledAtEveryPollUntilAReset) {
  lib::ApplProcVars.PrintScreen = CountPrintScreen;
  UiRig::Keys({"PrtSc", "a", "b"});
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 'b');
  // One call for each GetKey: the request stays set, and each of the two keys takes a single poll.
  EXPECT_EQ(gPrintScreens, 2);
  ResetInputState();
  UiRig::Type("c");
  EXPECT_EQ(GetKey(), 'c');
  EXPECT_EQ(gPrintScreens, 2);

  // Print Screen disabled: INT 05h stays as it was.
  const FarPtr ours = pc::GetVector(0x05);
  UnhookKeyboard();
  const FarPtr before = pc::GetVector(0x05);
  EXPECT_NE(before, ours);
  // The flag is read when the handlers are hooked, and hooking does nothing while the vectors are
  // still taken, so the unhooking has to come first.
  InputFlags.printScreenDisabled = true;
  SetupKeyboard(lib::kNilPtr, "", "");
  EXPECT_EQ(pc::GetVector(0x05), before);
  EXPECT_NE(pc::GetVector(0x23), before);
}

TEST_F(KeyboardAndPointer, TimedWaitsRunOnTheCountdown) {
  WaitTicks(5, false);
  EXPECT_EQ(lib::CountdownValue(), 0);
  const uint32_t beeps = UiRig::Beeps();
  BeepOrWait(true);
  EXPECT_EQ(UiRig::Beeps(), beeps + 1);
  // Without the beep the pause still runs, as BeepOrWait treats the two separately.
  InputFlags.beep = false;
  BeepOrWait(true);
  EXPECT_EQ(UiRig::Beeps(), beeps + 1);
}

}  // namespace
}  // namespace hub::ui

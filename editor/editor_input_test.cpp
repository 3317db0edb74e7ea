// Input events: keys and mouse actions stay apart, the driver's button bits
// become the event's, middle-button events are left out of GetInput, and
// the hold loops read the mouse as it is.
#include "editor/editor_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/testing/screen_rig.h"

namespace hub::editor {
namespace {

using testing::ScreenRig;

struct Want {
  EventKind kind;
  uint16_t key;
  MouseAction action;
  uint8_t column, row, buttons;
};
Want Key(uint16_t k) { return {EventKind::Key, k, MouseAction::Moved, 0, 0, 0}; }
Want Mouse(MouseAction a, uint8_t column, uint8_t row, uint8_t buttons) {
  return {EventKind::Mouse, 0, a, column, row, buttons};
}

void Expect(const InputEvent& e, const Want& w, const char* what, size_t i) {
  EXPECT_EQ(e.kind, w.kind) << what << " event " << i;
  // For a key only the kind and the code are compared; the mouse fields that Key fills in are
  // never looked at.
  if (w.kind == EventKind::Key) {
    EXPECT_EQ(e.key, w.key) << what << " event " << i;
    return;
  }
  EXPECT_EQ(int(e.action), int(w.action)) << what << " event " << i;
  EXPECT_EQ(e.column, w.column) << what << " event " << i;
  EXPECT_EQ(e.row, w.row) << what << " event " << i;
  EXPECT_EQ(e.buttons, w.buttons) << what << " event " << i;
}

// Each case queues its input through the script and then reads exactly as many events as it lists.
// The check of StepsLeft afterwards shows that the script was used up and no step was left over.
TEST(EditorInput, KeysAndMouseEventsComeApartWithTheEventButtonBits) {
  using A = MouseAction;
  // The click with driver bits 3 shows how one poll is split up: left comes first with buttons 1,
  // then right with 5, and on release left with 4, then right with 0.
  struct Case {
    const char* what;
    void (*script)();
    bool any;  // GetAnyInput: middle-button events included
    std::vector<Want> want;
  } cases[] = {
      {"a character, an extended key, a control key",
       [] { ScreenRig::ThenKeys({"a", "F1", "Ctrl-c"}); }, false, {Key('a'), Key(0x13B), Key(0x03)}},
      // Ctrl-2 is 0300h: code 103h, which is no mouse event.
      {"a key whose code is low", [] { ScreenRig::ThenKeys({"Ctrl-2"}); }, false, {Key(0x103)}},
      {"the right button is bit 2 of the event", [] { ScreenRig::ThenClick(10, 5, 2); }, false,
       {Mouse(A::RightPressed, 10, 5, kButtonRight), Mouse(A::RightReleased, 10, 5, 0)}},
      {"the left button", [] { ScreenRig::ThenClick(79, 24, 1); }, false,
       {Mouse(A::LeftPressed, 79, 24, kButtonLeft), Mouse(A::LeftReleased, 79, 24, 0)}},
      {"left and right at once come one after the other", [] { ScreenRig::ThenClick(3, 4, 3); }, false,
       {Mouse(A::LeftPressed, 3, 4, kButtonLeft), Mouse(A::RightPressed, 3, 4, kButtonLeft | kButtonRight),
        Mouse(A::LeftReleased, 3, 4, kButtonRight), Mouse(A::RightReleased, 3, 4, 0)}},
      {"GetInput leaves the middle button out",
       [] {
         // Driver bit 4 is the middle button. GetInput has nothing to return for this click and
         // goes on waiting, so the key after it is what ends the call.
         ScreenRig::ThenClick(7, 7, 4);
         ScreenRig::ThenKeys({"b"});
       },
       false, {Key('b')}},
      {"GetAnyInput gives it as bit 1",
       [] { ScreenRig::ThenClick(7, 7, 4); }, true,
       {Mouse(A::MiddlePressed, 7, 7, kButtonMiddle), Mouse(A::MiddleReleased, 7, 7, 0)}},
      {"a move to another cell, a move inside it is none",
       [] {
         // Once the move is told, the told cell equals the polled one, so the next event is the
         // key and not a second move.
         ScreenRig::ThenMouse(20, 7, 0);
         ScreenRig::ThenKeys({"c"});
       },
       false, {Mouse(A::Moved, 20, 7, 0), Key('c')}},
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    c.script();
    // Both waits return only when an event comes, so a case must not list more events than its
    // script yields.
    for (size_t i = 0; i < c.want.size(); ++i) Expect(c.any ? GetAnyInput(false) : GetInput(false), c.want[i], c.what, i);
    EXPECT_EQ(ScreenRig::StepsLeft(), 0u) << c.what;
  }
}

TEST(EditorInput, TheHoldLoopsReadTheButtonsAsTheyAre) {
  ScreenRig rig;
  // One queued state for each ReadMouse below: held, still held, released. The second read must
  // report the button again although nothing changed, because a hold loop asks for the state and
  // not for changes.
  ScreenRig::ThenMouse(79, 3, 1);
  ScreenRig::ThenMouse(79, 3, 1);
  ScreenRig::ThenMouse(79, 3, 0);
  uint8_t column = 0, row = 0, buttons = 0;
  ReadMouse(&column, &row, &buttons);
  EXPECT_EQ(column, 79);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(buttons, kButtonLeft);
  ReadMouse(&column, &row, &buttons);
  EXPECT_EQ(buttons, kButtonLeft);
  ReadMouse(&column, &row, &buttons);
  EXPECT_EQ(buttons, 0);
  // ReadMouse also updates the cell that these getters return, so they agree with its last result.
  EXPECT_EQ(LastMouseColumn(), 79);
  EXPECT_EQ(LastMouseRow(), 3);
  // The press and release were taken by the loop: no event is left.
  InputEvent e;
  EXPECT_FALSE(PollInput(&e));
}

TEST(EditorInput, WithoutAMouseKeysStillCome) {
  pc::MachineConfig config;
  // Without a driver the polled and told states both stay zero, so PollInput can only give keys.
  config.mouse = false;
  ScreenRig rig(config);
  EXPECT_FALSE(MousePresent());
  ScreenRig::Type("k");
  // Asking for the pointer here makes sure that Wait leaves out the show and hide calls when there
  // is no mouse.
  EXPECT_TRUE(GetInput(true).IsKey('k'));
  // Two keys, so that a flush taking only one would leave an event for PollInput.
  ScreenRig::Type("zz");
  FlushKeyboard();
  InputEvent e;
  EXPECT_FALSE(PollInput(&e));
}

}  // namespace
}  // namespace hub::editor

/*
 * Turns keyboard reads and mouse polls into single events by comparing two copies of the mouse
 * state: what the last poll found, and what the events so far have told the caller. Each mouse
 * event moves the told copy towards the polled one, so a poll that finds several button changes is
 * handed out over several calls. InitInput must run first, since no mouse is assumed until it has
 * looked for the driver. The blocking waits are loops over PollInput, while ReadMouse makes the
 * two copies equal without giving an event.
 */
#include "editor/editor_input.h"

#include "platform/machine/gates.h"
#include "platform/machine/regs.h"
#include "platform/runtime/dos_calls.h"

namespace hub::editor {
namespace {

constexpr int kCellPixels = 8;
// The driver's button bits.
constexpr uint16_t kDriverLeft = 1, kDriverRight = 2, kDriverMiddle = 4;

struct InputState {
  bool mouse = false;
  uint8_t column = 0, row = 0;   // the last cell reported in an event
  uint8_t buttons = 0;           // the buttons as the events so far left them
  uint8_t polledColumn = 0, polledRow = 0;
  uint8_t polledButtons = 0;     // the buttons the last poll found
};
InputState gInput;

pc::Regs Call(uint8_t vector, pc::Regs r) {
  pc::Int(vector, r);
  return r;
}

pc::Regs MouseCall(uint16_t function) {
  pc::Regs r;
  r.ax = function;
  return Call(0x33, r);
}

uint8_t EventButtons(uint16_t driver) {
  return uint8_t(((driver & kDriverLeft) ? kButtonLeft : 0) | ((driver & kDriverMiddle) ? kButtonMiddle : 0) |
                 ((driver & kDriverRight) ? kButtonRight : 0));
}

void PollMouse() {
  if (!gInput.mouse) return;
  const pc::Regs r = MouseCall(0x0003);
  gInput.polledButtons = EventButtons(r.bx);
  // Whole cells by integer division: pixels 632 to 639 all give column 79.
  gInput.polledColumn = uint8_t(r.cx / kCellPixels);
  gInput.polledRow = uint8_t(r.dx / kCellPixels);
}

// One button change between the events so far and the last poll, left
// first, then right, then middle.
bool TakeButtonChange(InputEvent* e) {
  // The bits that differ are the changes not yet told. With 1 told and 4 polled the result is 5:
  // the first call gives the left release and leaves 0, the second gives the right press and
  // leaves 4.
  const uint8_t changed = gInput.buttons ^ gInput.polledButtons;
  if (!changed) return false;
  struct Bit {
    uint8_t bit;
    MouseAction pressed, released;
  } const bits[] = {
      {kButtonLeft, MouseAction::LeftPressed, MouseAction::LeftReleased},
      {kButtonRight, MouseAction::RightPressed, MouseAction::RightReleased},
      {kButtonMiddle, MouseAction::MiddlePressed, MouseAction::MiddleReleased},
  };
  for (const Bit& b : bits) {
    if (!(changed & b.bit)) continue;
    gInput.buttons ^= b.bit;
    e->kind = EventKind::Mouse;
    e->action = (gInput.buttons & b.bit) ? b.pressed : b.released;
    break;
  }
  // The cell goes out with the button event, so a move found by the same poll does not come again
  // as Moved.
  gInput.column = gInput.polledColumn;
  gInput.row = gInput.polledRow;
  e->column = gInput.column;
  e->row = gInput.row;
  e->buttons = gInput.buttons;
  return true;
}

bool TakeKey(InputEvent* e) {
  pc::Regs ready;
  // Function 01h only looks: the zero flag means no key is waiting, and a key stays in the buffer
  // until function 00h takes it. Calling 00h without this check would block.
  ready.ax = 0x0100;
  ready = Call(0x16, ready);
  if (ready.zero()) return false;
  pc::Regs take;
  take.ax = 0x0000;
  take = Call(0x16, take);
  e->kind = EventKind::Key;
  e->key = take.al() ? take.al() : uint16_t(0x100 + take.ah());
  return true;
}

bool TakeMotion(InputEvent* e) {
  if (gInput.polledColumn == gInput.column && gInput.polledRow == gInput.row) return false;
  gInput.column = gInput.polledColumn;
  gInput.row = gInput.polledRow;
  e->kind = EventKind::Mouse;
  e->action = MouseAction::Moved;
  e->column = gInput.column;
  e->row = gInput.row;
  e->buttons = gInput.buttons;
  return true;
}

bool IsMiddle(const InputEvent& e) {
  return e.Is(MouseAction::MiddlePressed) || e.Is(MouseAction::MiddleReleased);
}

InputEvent Wait(bool showPointer, bool skipMiddle) {
  if (showPointer && gInput.mouse) MouseCall(0x0001);
  InputEvent e;
  for (;;) {
    // A skipped middle event is still used up, and its bit stays in gInput.buttons, so a later
    // event can carry it.
    if (PollInput(&e) && !(skipMiddle && IsMiddle(e))) break;
  }
  if (showPointer && gInput.mouse) MouseCall(0x0002);
  return e;
}

}  // namespace

void InitInput() {
  gInput = InputState{};
  // A null vector means no driver is installed, and INT 33h must then not be called.
  gInput.mouse = !pc::DosGetVector(0x33).null();
  if (!gInput.mouse) return;
  MouseCall(0x0000);
  PollMouse();
  gInput.buttons = gInput.polledButtons;
  gInput.column = gInput.polledColumn;
  gInput.row = gInput.polledRow;
}

bool MousePresent() { return gInput.mouse; }

bool PollInput(InputEvent* event) {
  InputEvent e;
  // Changes left from the last poll go out before the next poll overwrites them; otherwise a
  // second button pressed and let go between two polls would be lost. Motion comes last, after
  // buttons and keys.
  if (TakeButtonChange(&e) || TakeKey(&e)) {
    *event = e;
    return true;
  }
  PollMouse();
  if (TakeButtonChange(&e) || TakeMotion(&e)) {
    *event = e;
    return true;
  }
  return false;
}

InputEvent GetInput(bool showPointer) { return Wait(showPointer, true); }
InputEvent GetAnyInput(bool showPointer) { return Wait(showPointer, false); }

void ReadMouse(uint8_t* column, uint8_t* row, uint8_t* buttons) {
  PollMouse();
  // The state read here counts as told, so a press or release seen by a hold loop does not turn up
  // later as an event.
  gInput.buttons = gInput.polledButtons;
  gInput.column = gInput.polledColumn;
  gInput.row = gInput.polledRow;
  *column = gInput.column;
  *row = gInput.row;
  *buttons = gInput.buttons;
}

uint8_t LastMouseColumn() { return gInput.column; }
uint8_t LastMouseRow() { return gInput.row; }
uint8_t LastMouseButtons() { return gInput.buttons; }

void Beep() {
  pc::Regs r;
  r.ax = 0x0E07;
  r.bx = 0;
  Call(0x10, r);
}

void FlushKeyboard() {
  InputEvent e;
  while (TakeKey(&e)) {
  }
}

void WaitKeyOrButton() {
  for (;;) {
    // The wait that includes the middle button, so that button ends it too.
    const InputEvent e = GetAnyInput(false);
    if (!e.Is(MouseAction::Moved)) return;
  }
}

}  // namespace hub::editor

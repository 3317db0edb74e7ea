// The editor's input: keys only through the BIOS keyboard (INT 16h 00h and
// 01h), the mouse through its driver (INT 33h). Both come out as one tagged
// event, so a key code never passes for a mouse event or the other way round.
//
// A key's code is the character (AL), or 256 + the scan code when AL is 0.
// The mouse driver reports text-mode positions in pixels (a cell is 8 x 8)
// and its buttons as bit 0 left, bit 1 right, bit 2 middle; events carry the
// cell and the buttons as bit 0 left, bit 1 middle, bit 2 right.
#pragma once
#include <cstdint>

namespace hub::editor {

enum class EventKind : uint8_t { Key, Mouse };

// The mouse actions, numbered as the editing loop's event types.
enum class MouseAction : uint8_t {
  LeftPressed = 1,
  LeftReleased = 2,
  MiddlePressed = 3,
  MiddleReleased = 4,
  RightPressed = 5,
  RightReleased = 6,
  Moved = 7,
};

enum : uint8_t { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 4 };

struct InputEvent {
  EventKind kind = EventKind::Key;
  uint16_t key = 0;                             // keys
  MouseAction action = MouseAction::Moved;      // mouse events
  uint8_t column = 0, row = 0;                  // the mouse's cell
  uint8_t buttons = 0;                          // the buttons held after the event

  bool IsKey(uint16_t code) const { return kind == EventKind::Key && key == code; }
  bool Is(MouseAction a) const { return kind == EventKind::Mouse && action == a; }
};

// Key codes the editor's pieces name.
enum : uint16_t {
  kKeyBackspace = 0x08,
  kKeyTab = 0x09,
  kKeyEnter = 0x0D,
  kKeyEscape = 0x1B,
  kKeyF1 = 0x13B,
  kKeyAltH = 0x123,
  kKeyHome = 0x147,
  kKeyUp = 0x148,
  kKeyPgUp = 0x149,
  kKeyLeft = 0x14B,
  kKeyRight = 0x14D,
  kKeyEnd = 0x14F,
  kKeyDown = 0x150,
  kKeyPgDn = 0x151,
  kKeyIns = 0x152,
  kKeyDel = 0x153,
};

// Start: resets the mouse driver when there is one; the mouse starts with
// no button held.
void InitInput();
bool MousePresent();

// Waits for the next key or mouse event; middle-button events are skipped.
// With showPointer the mouse pointer is shown while waiting.
InputEvent GetInput(bool showPointer);
// The same, middle-button events included (the editing loop's wait).
InputEvent GetAnyInput(bool showPointer);
// A key or mouse event when one is there, without waiting.
bool PollInput(InputEvent* event);
// Reads the mouse again (the hold loops): its cell and buttons, in event form.
void ReadMouse(uint8_t* column, uint8_t* row, uint8_t* buttons);
// The last mouse cell and buttons seen.
uint8_t LastMouseColumn();
uint8_t LastMouseRow();
uint8_t LastMouseButtons();

// The BEL character through the BIOS teletype.
void Beep();
// Discards the keys typed ahead.
void FlushKeyboard();
// Waits for a key or a button press or release (movement does not count).
void WaitKeyOrButton();

}  // namespace hub::editor

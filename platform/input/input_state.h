// The input subsystem's machine-wide state (StateRegion::Input): the event
// queue from the front end, the script handshake, the DOS console's input
// state and the mouse driver's state. Shared by every process of a run.
#pragma once
#include <cstdint>

#include "platform/machine/machine.h"

namespace hub::pc::input {

enum class EventKind : uint8_t { Key = 1, Break = 2, PrintScreen = 3, MouseMotion = 4, MouseButtons = 5 };

struct InputEvent {
  EventKind kind;
  uint8_t shift;    // Key: shift flags (0040:0017h) while the key goes down
  uint8_t buttons;  // MouseButtons: bit 0 left, bit 1 right, bit 2 middle
  uint8_t reserved;
  uint16_t word;    // Key: the enhanced key word
  int16_t dx, dy;   // MouseMotion: mickeys, right and down positive
};

constexpr uint32_t kQueueSize = 512;
constexpr int kMouseButtons = 3;

struct MouseState {
  int32_t x, y;               // position in pixels of the virtual screen
  int32_t restX, restY;       // motion (mickeys times 8) not yet turned into pixels
  int16_t minX, maxX, minY, maxY;
  int16_t mickeysX, mickeysY; // motion counters since the last 0Bh
  uint16_t ratioX, ratioY;    // mickeys per 8 pixels
  int16_t level;              // the cursor shows at 0, hidden below
  uint8_t buttons;            // button state as the last event left it
  uint8_t reported;           // button state as the last 03h reported it
  uint8_t pending[kMouseButtons];  // changes not yet reported by 03h
  uint8_t cursorDrawn;        // the text cursor is in video memory
  uint32_t cursorLinear;      // where, and the cell it covers
  uint16_t cursorSaved;
};

struct ConsoleState {
  uint8_t breakSeen;          // Ctrl-Break through INT 1Bh: CON reads it as ^C
  uint8_t hasScan;            // an extended key gave 00h; its scan code comes next
  uint8_t scan;
  uint8_t reserved;
  uint16_t lineLen, linePos;  // cooked CON reads: the line typed and what is left of it
  uint8_t line[132];
};

struct InputState {
  uint32_t magic;
  uint32_t head, tail;        // event ring: next to take, next to fill (atomic)
  InputEvent events[kQueueSize];
  uint32_t script;            // ScriptState (atomic)
  uint32_t inputPolls;        // input polls and key waits that found nothing (atomic)
  uint32_t waitingForKey;     // a program is blocked in a key wait (atomic)
  uint32_t finishedPolls;     // empty input polls since the input finished
  uint32_t pendingBreaks;     // INT 1Bh and INT 05h due at the next safe point
  uint32_t pendingPrintScreens;
  uint32_t printScreens;      // INT 05h reached the default handler (atomic)
  uint32_t hookPid;           // the process inside the safe-point hook, 0 none
  ConsoleState con;
  MouseState mouse;
};
static_assert(sizeof(InputState) <= RegionSize(StateRegion::Input));

constexpr uint32_t kInputMagic = 0x54555049;  // "IPUT"

inline InputState& Input() { return StateOf<InputState>(StateRegion::Input); }
inline bool InputReady() { return Machine::Attached() && Input().magic == kInputMagic; }

}  // namespace hub::pc::input

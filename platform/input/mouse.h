// The mouse driver (INT 33h): 00h reset, 01h show and 02h hide the cursor,
// 03h buttons and position, 04h set the position, 07h/08h horizontal and
// vertical limits, 0Bh motion counters in mickeys (read and cleared), 0Fh
// mickeys per 8 pixels. Button changes are latched: every press and every
// release between two 03h polls is reported by the following polls, one
// change per poll. A 03h poll is an input poll (it lets virtual time pass and
// answers a script's wait for input). In text modes the cursor is the driver's software cursor
// (the cell's colours inverted); in graphics modes the programs draw their own.
#pragma once
#include <cstdint>

namespace hub::pc::input {

// The driver's state after a reset in the current video mode (boot).
void ResetMouse();
// Events from the front end: motion in mickeys, the new button state.
void MouseMotion(int16_t dx, int16_t dy);
void MouseButtons(uint8_t buttons);

}  // namespace hub::pc::input

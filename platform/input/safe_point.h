// The safe-point hook of the virtual PC: at every DOS, BIOS, EMS and mouse
// call and at every idle step, queued input is taken into the keyboard buffer
// and the mouse, due timer ticks are delivered (INT 08h, which calls INT 1Ch),
// then pending Ctrl-Break (INT 1Bh) and Print Screen (INT 05h) requests.
#pragma once

namespace hub::pc::input {

// Boot: clock, keyboard buffer, console input and mouse state of a fresh
// machine (after the BIOS data area is cleared and the vectors are set).
// Every process of the system has the hook installed from start-up.
void InitClockAndInput();

}  // namespace hub::pc::input

// The PC clock: the timer tick (INT 08h, 18.2065 Hz) with the BIOS tick count
// at 0040:006Ch and the midnight flag at 0040:0070h, the BIOS time of day
// (INT 1Ah 00h/01h) and the DOS date and time (INT 21h 2Ah-2Dh).
//
// Real clock: ticks follow the host's monotonic time since boot. Virtual
// clock (headless runs): time passes only while the program waits, one tick
// for each idle poll, so timed waits cost nothing and runs repeat exactly.
// Either way ticks reach the program only at safe points, through the INT 08h
// vector, which chains to INT 1Ch.
#pragma once
#include <cstdint>

#include "platform/machine/regs.h"

namespace hub::pc::clock {

// Sets the clock up at boot: the start date and time from the run's settings
// (now when none is given), the BIOS tick count and the DOS date.
void InitClock();
bool ClockReady();

// Delivers every tick that is due and not yet delivered through INT 08h.
void DeliverTicks();
// One idle step: the virtual clock lets one tick pass; with the real clock a
// program that does nothing but poll sleeps a millisecond on the host now and then.
void IdleTick();

uint64_t TicksDelivered();

// INT 21h 2Ah-2Dh: get and set the DOS date and time (called through the
// dispatch table of the platform's DOS).
void Fn2AGetDate(Regs& r);
void Fn2BSetDate(Regs& r);
void Fn2CGetTime(Regs& r);
void Fn2DSetTime(Regs& r);
// The BIOS tick count since midnight (0040:006Ch).
uint32_t TickCount();

}  // namespace hub::pc::clock

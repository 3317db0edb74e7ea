#include "platform/clock/clock.h"

#include <time.h>

#include "platform/clock/calendar.h"
#include "platform/input/input_queue.h"
#include "platform/machine/gates.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory.h"

namespace hub::pc::clock {
namespace {

constexpr uint32_t kClockMagic = 0x4B434C43;  // "CLCK"
constexpr FarPtr kBdaTicks(0x40, 0x6C);
constexpr FarPtr kBdaMidnight(0x40, 0x70);

struct ClockState {
  uint32_t magic;
  uint8_t virtualClock;
  uint8_t reserved[3];
  uint32_t dosDay;         // the DOS date: days since 1980-01-01
  int64_t bootMonoNs;      // host monotonic time at boot (real clock)
  uint64_t virtualTicks;   // ticks the idle polls let pass (virtual clock)
  uint64_t delivered;      // ticks delivered through INT 08h
  int64_t burstStartNs;    // real clock: the idle polls of the last millisecond
  uint32_t burstPolls;
};
static_assert(sizeof(ClockState) <= RegionSize(StateRegion::Clock));

ClockState& Clock() { return StateOf<ClockState>(StateRegion::Clock); }

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint64_t TicksDue() {
  const ClockState& c = Clock();
  if (c.virtualClock) return c.virtualTicks;
  int64_t ns = MonotonicNs() - c.bootMonoNs;
  if (ns <= 0) return 0;
  // ticks = ns * 1193182 / (65536 * 10^9), split so that it cannot overflow.
  uint64_t sec = uint64_t(ns / 1000000000), rem = uint64_t(ns % 1000000000);
  return (sec * 1193182 + rem * 1193182 / 1000000000) / 65536;
}

// The tick count as DOS reads it: a midnight the BIOS flagged moves the date on.
uint32_t DosTicks() {
  if (Peek8(kBdaMidnight)) {
    Poke8(kBdaMidnight, 0);
    ++Clock().dosDay;
  }
  return Peek32(kBdaTicks);
}

// INT 08h: the BIOS timer tick. Counts, flags midnight, then INT 1Ch.
void Int08Gate(GateCall&) {
  uint32_t ticks = Peek32(kBdaTicks) + 1;
  if (ticks >= kTicksPerDay) {
    ticks = 0;
    Poke8(kBdaMidnight, 1);
  }
  Poke32(kBdaTicks, ticks);
  Regs r;
  Int(0x1C, r);
}
HUB_GATE(kGateInt08, Int08Gate)

// INT 1Ah: 00h read the tick count (an idle poll), 01h set it.
void Int1AGate(GateCall& c) {
  Regs& r = c.regs;
  switch (r.ah()) {
    case 0x00: {
      input::IdleWait();
      uint32_t ticks = Peek32(kBdaTicks);
      r.cx = uint16_t(ticks >> 16);
      r.dx = uint16_t(ticks);
      r.set_al(Peek8(kBdaMidnight));
      Poke8(kBdaMidnight, 0);
      break;
    }
    case 0x01:
      Poke32(kBdaTicks, (uint32_t(r.cx) << 16) | r.dx);
      Poke8(kBdaMidnight, 0);
      break;
    default:
      break;
  }
}
HUB_GATE(kGateInt1A, Int1AGate)

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn2AGetDate(Regs& r) {
  DosTicks();
  Date d = DateOfDay(Clock().dosDay);
  r.cx = d.year;
  r.set_dh(d.month);
  r.set_dl(d.day);
  r.set_al(d.weekday);
}

void Fn2BSetDate(Regs& r) {
  // Also the DESQview test (CX:DX = 'DESQ'): no DESQview answers, and the
  // year 4445h is refused like any other invalid date.
  std::optional<uint32_t> day = DayNumber(r.cx, r.dh(), r.dl());
  if (!day) {
    r.set_al(0xFF);
    return;
  }
  DosTicks();
  Clock().dosDay = *day;
  r.set_al(0x00);
}

void Fn2CGetTime(Regs& r) {
  input::IdleWait();
  TimeOfDay t = TimeOfTicks(DosTicks());
  r.set_ch(t.hour);
  r.set_cl(t.minute);
  r.set_dh(t.second);
  r.set_dl(t.hundredths);
}

void Fn2DSetTime(Regs& r) {
  std::optional<uint32_t> ticks = TicksOfTime(r.ch(), r.cl(), r.dh(), r.dl());
  if (!ticks) {
    r.set_al(0xFF);
    return;
  }
  DosTicks();
  Poke32(kBdaTicks, *ticks);
  r.set_al(0x00);
}


void InitClock() {
  const MachineConfig& cfg = Machine::Header().config;
  ClockState& c = Clock();
  c = ClockState{};
  c.virtualClock = cfg.virtualClock ? 1 : 0;
  c.bootMonoNs = MonotonicNs();
  int64_t start = cfg.startTime ? cfg.startTime : LocalSecondsNow();
  int64_t days = start / 86400, second = start % 86400;
  if (second < 0) {
    second += 86400;
    --days;
  }
  // 3652 days from 1970-01-01 to 1980-01-01; DOS knows no earlier date.
  days -= 3652;
  c.dosDay = days < 0 ? 0 : uint32_t(days);
  Poke32(kBdaTicks, TicksOfSecond(uint32_t(second)));
  Poke8(kBdaMidnight, 0);
  c.magic = kClockMagic;
}

bool ClockReady() { return Machine::Attached() && Clock().magic == kClockMagic; }

void DeliverTicks() {
  ClockState& c = Clock();
  uint64_t due = TicksDue();
  while (c.delivered < due) {
    // Counted first: a handler that ends the program must not see its tick again.
    ++c.delivered;
    Regs r;
    Int(0x08, r);
  }
}

void IdleTick() {
  ClockState& c = Clock();
  if (c.virtualClock) {
    ++c.virtualTicks;
    return;
  }
  // A program that only polls gives the host a millisecond now and then; one
  // that polls between pieces of work is not slowed down.
  int64_t now = MonotonicNs();
  if (now - c.burstStartNs > 1000000) {
    c.burstStartNs = now;
    c.burstPolls = 0;
  }
  if (++c.burstPolls < 8) return;
  timespec ts{0, 1000000};
  nanosleep(&ts, nullptr);
  c.burstStartNs = MonotonicNs();
  c.burstPolls = 0;
}

uint64_t TicksDelivered() { return Clock().delivered; }
uint32_t TickCount() { return Peek32(kBdaTicks); }

}  // namespace hub::pc::clock

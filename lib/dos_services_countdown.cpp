// The DOS services' countdown: a word in the library's hook area that the
// INT 1Ch hook counts down once per timer tick.
#include "lib/dos_services.h"
#include "lib/dos_services_parts.h"
#include "platform/machine/gate_numbers.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

using hub::pc::Peek16;
using hub::pc::PeekFar;
using hub::pc::Poke16;
using hub::pc::PokeFar;

// The countdown's part of the library's hook area.
constexpr uint16_t kTickGate = 0x00;      // gate bytes of CountdownTick
constexpr uint16_t kTickCount = 0x04;     // the countdown word
constexpr uint16_t kTickPrevious = 0x06;  // the timer-tick vector before the hook
// CountdownTick finds its data behind its own gate bytes.
static_assert(kTickCount == kTickGate + 4 && kTickPrevious == kTickGate + 6);

bool gTickHooked = false;

FarPtr TickArea(uint16_t offset) { return LibraryArea() + offset; }

// INT 1Ch: counts the countdown down to 0 and chains to the previous handler.
// It runs in whichever program is current, so it keeps its state behind its
// gate bytes in the hooking program's data.
void CountdownTick(hub::pc::GateCall& c) {
  const FarPtr count(c.cs, uint16_t(c.ip + (kTickCount - kTickGate)));
  if (uint16_t n = Peek16(count)) Poke16(count, uint16_t(n - 1));
  const FarPtr previous = PeekFar(FarPtr(c.cs, uint16_t(c.ip + (kTickPrevious - kTickGate))));
  if (!previous.null()) hub::pc::CallHandler(previous, c.regs);
}
HUB_GATE(hub::pc::kGateLibCountdownTick, CountdownTick)

}  // namespace

namespace dos_services_parts {
void ResetCountdown() {
  gTickHooked = false;
  Poke16(TickArea(kTickCount), 0);
}
}  // namespace dos_services_parts

void StartCountdown(uint16_t ticks) {
  Poke16(TickArea(kTickCount), ticks);
  if (gTickHooked) return;
  // Installed again after every StopCountdown, not only on the first call.
  PokeFar(TickArea(kTickPrevious), hub::pc::DosGetVector(0x1C));
  hub::pc::WriteGate(TickArea(kTickGate), hub::pc::kGateLibCountdownTick);
  hub::pc::DosSetVector(0x1C, TickArea(kTickGate));
  gTickHooked = true;
}

uint16_t CountdownValue() { return Peek16(TickArea(kTickCount)); }

void StopCountdown() {
  if (gTickHooked) {
    hub::pc::DosSetVector(0x1C, PeekFar(TickArea(kTickPrevious)));
    gTickHooked = false;
  }
  if (dos_services_parts::LibraryAreaPlaced()) Poke16(TickArea(kTickCount), 0);
}

}  // namespace hub::lib

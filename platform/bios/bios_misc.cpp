// The small BIOS services: equipment list, memory size.
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::pc {
namespace {

void Int11Gate(GateCall& c) { c.regs.ax = Peek16(FarPtr(0x40, 0x10)); }
HUB_GATE(kGateInt11, Int11Gate)
void Int12Gate(GateCall& c) { c.regs.ax = Peek16(FarPtr(0x40, 0x13)); }
HUB_GATE(kGateInt12, Int12Gate)
void IretGate(GateCall&) {}
HUB_GATE(kGateIret, IretGate)

}  // namespace
}  // namespace hub::pc

#include "platform/video/machine_video.h"

#include "platform/machine/gates.h"
#include "platform/machine/machine.h"
#include "platform/video/bios_video.h"

namespace hub::pc::video {
namespace {

static_assert(sizeof(AdapterState) <= RegionSize(StateRegion::Video));
static_assert(kDisplayMemorySize <= hub::pc::kDisplaySize);

void Int10Gate(GateCall& c) {
  Display d = MachineDisplay();
  BiosVideo(c.regs, MachineAdapter(), d);
}
HUB_GATE(kGateInt10, Int10Gate)

}  // namespace

AdapterState& MachineAdapter() { return StateOf<AdapterState>(StateRegion::Video); }

void MachineTeletypeRun(const uint8_t* text, size_t len, uint8_t colour) {
  Display d = MachineDisplay();
  TeletypeRun(MachineAdapter(), d, text, len, colour);
}

Display MachineDisplay() { return Display{Machine::Planes(), Machine::Real()}; }

void PowerOnMachineAdapter() {
  Display d = MachineDisplay();
  PowerOn(MachineAdapter(), d, AdapterKind(Machine::Header().config.adapter));
}

void RenderMachineFrame(Frame& frame) {
  Display d = MachineDisplay();
  RenderFrame(MachineAdapter(), d, frame);
}

}  // namespace hub::pc::video

// The machine's adapter: its registers in the platform state area and its
// display memory in the machine object, shared by every process of a run.
#pragma once
#include "platform/video/adapter.h"
#include "platform/video/renderer.h"

namespace hub::pc::video {

AdapterState& MachineAdapter();
Display MachineDisplay();
// Powers the adapter on (boot): registers reset, the BIOS mode of the card.
void PowerOnMachineAdapter();
// Renders the machine's screen.
void RenderMachineFrame(Frame& frame);

}  // namespace hub::pc::video

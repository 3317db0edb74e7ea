// The machine's adapter: its registers in the platform state area and its
// display memory in the machine object, shared by every process of a run.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/video/adapter.h"
#include "platform/video/renderer.h"

namespace hub::pc::video {

AdapterState& MachineAdapter();
Display MachineDisplay();
// Powers the adapter on (boot): registers reset, the BIOS mode of the card.
void PowerOnMachineAdapter();
// The BIOS teletype for a run of characters on the machine's adapter.
void MachineTeletypeRun(const uint8_t* text, size_t len, uint8_t colour);
// Renders the machine's screen.
void RenderMachineFrame(Frame& frame);

}  // namespace hub::pc::video

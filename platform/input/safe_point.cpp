#include "platform/input/safe_point.h"

#include "platform/clock/clock.h"
#include "platform/input/input_queue.h"
#include "platform/input/input_state.h"
#include "platform/input/bios_keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine/gates.h"
#include "platform/machine/machine.h"

namespace hub::pc::input {
namespace {

void OnSafePoint() {
  if (!InputReady()) return;
  InputState& s = Input();
  // Marks this process as inside the hook: handlers it calls (INT 1Ch, 1Bh,
  // 05h) may poll, but their polls let no time pass.
  s.hookPid = Machine::ProcessId();
  ConsumeInput();
  if (clock::ClockReady()) clock::DeliverTicks();
  while (s.pendingBreaks) {
    --s.pendingBreaks;
    Regs r;
    Int(0x1B, r);
  }
  while (s.pendingPrintScreens) {
    --s.pendingPrintScreens;
    Regs r;
    Int(0x05, r);
  }
  s.hookPid = 0;
}

[[maybe_unused]] const bool gHookInstalled = (SetSafePointHook(OnSafePoint), true);

}  // namespace

void InitClockAndInput() {
  SetSafePointHook(OnSafePoint);
  InputState& s = Input();
  s = InputState{};
  ResetKeyboard();
  ResetMouse();
  s.magic = kInputMagic;
  clock::InitClock();
}

}  // namespace hub::pc::input

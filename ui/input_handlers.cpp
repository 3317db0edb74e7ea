#include "ui/input_handlers.h"

#include "lib/dos_services.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::ui {
namespace {

// Layout of the area: each handler's gate bytes, then its flag byte.
constexpr uint16_t kBreakGate = 0x00;
constexpr uint16_t kBreakFlag = 0x04;
constexpr uint16_t kPrintGate = 0x08;
constexpr uint16_t kPrintFlag = 0x0C;
constexpr uint16_t kFlagAfterGate = 4;
static_assert(kBreakFlag == kBreakGate + kFlagAfterGate && kPrintFlag == kPrintGate + kFlagAfterGate);
static_assert(kPrintFlag < kInputHandlerAreaSize);

FarPtr Area(uint16_t offset) { return lib::LibraryArea() + int(kInputHandlerAreaOffset + offset); }

// Both handlers find their flag behind their own gate bytes.
void SetFlagBehindGate(pc::GateCall& c) { pc::Poke8(FarPtr(c.cs, uint16_t(c.ip + kFlagAfterGate)), 1); }

void BreakGate(pc::GateCall& c) {
  // Carry clear: DOS goes on with the program.
  c.regs.set_carry(false);
  SetFlagBehindGate(c);
}
HUB_GATE(pc::kGateUiBreakHandler, BreakGate)

void PrintScreenGate(pc::GateCall& c) { SetFlagBehindGate(c); }
HUB_GATE(pc::kGateUiPrintScreenHandler, PrintScreenGate)

}  // namespace

FarPtr BreakHandler() {
  pc::WriteGate(Area(kBreakGate), pc::kGateUiBreakHandler);
  return Area(kBreakGate);
}

FarPtr PrintScreenHandler() {
  pc::WriteGate(Area(kPrintGate), pc::kGateUiPrintScreenHandler);
  return Area(kPrintGate);
}

bool BreakSeen() { return pc::Peek8(Area(kBreakFlag)) != 0; }
void ClearBreakSeen() { pc::Poke8(Area(kBreakFlag), 0); }
bool PrintScreenRequested() { return pc::Peek8(Area(kPrintFlag)) != 0; }
void ClearPrintScreenRequested() { pc::Poke8(Area(kPrintFlag), 0); }

}  // namespace hub::ui

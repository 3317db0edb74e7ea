#include "lib/disk_error.h"

#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

// DOS's answers to a critical error (AL).
enum : uint8_t { kIgnore = 0, kRetry = 1, kTerminate = 2, kFail = 3 };

char AnswerFail(uint8_t, uint8_t, uint16_t, pc::FarPtr) { return 'F'; }

pc::FarPtr gSavedVector;
bool gTrapInstalled = false;
int gInitCount = 0;

// The handlers' code: a gate in the ROM slot of its number, the same address
// in every program of the run.
pc::FarPtr HandlerAt(uint16_t gate) {
  const pc::FarPtr at = pc::RomGate(gate);
  pc::WriteGate(at, gate);
  return at;
}

void SetVector24(pc::FarPtr handler) { pc::DosSetVector(0x24, handler); }

pc::FarPtr GetVector24() { return pc::DosGetVector(0x24); }

void CriticalErrorGate(pc::GateCall& call) {
  const pc::Regs saved = call.regs;
  CriticalErrorActionProcType action = CriticalErrorActionProc ? CriticalErrorActionProc : AnswerFail;
  const char letter = action(saved.ah(), saved.al(), saved.di, pc::FarPtr(saved.bp, saved.si));
  call.regs = saved;
  switch (letter) {
    case 'R':
      call.regs.set_al(kRetry);
      break;
    case 'I':
      call.regs.set_al(kIgnore);
      break;
    case 'F':
      // Fail: the interrupted DOS call returns at once with the carry flag set
      // and AX = 13h + the critical-error code, which is how the platform's
      // DOS completes a call whose handler answers fail.
      call.regs.set_al(kFail);
      break;
    default:
      call.regs.set_al(kTerminate);
      break;
  }
}
HUB_GATE(pc::kGateLibCriticalError, CriticalErrorGate)

void DiskErrorTrapGate(pc::GateCall& call) {
  const pc::Regs saved = call.regs;
  LastDiskError = pc::DosExtendedError();
  call.regs = saved;
  call.regs.set_al(kIgnore);
}
HUB_GATE(pc::kGateLibDiskErrorTrap, DiskErrorTrapGate)

}  // namespace

CriticalErrorActionProcType CriticalErrorActionProc = AnswerFail;
uint16_t LastDiskError = 0;

void InitDiskError() {
  if (gInitCount++ > 0) return;
  LastDiskError = 0;
  gTrapInstalled = false;
}

pc::FarPtr CriticalErrorHandler() { return HandlerAt(pc::kGateLibCriticalError); }

void InstallDiskErrorTrap() {
  gSavedVector = GetVector24();
  gTrapInstalled = true;
  SetVector24(HandlerAt(pc::kGateLibDiskErrorTrap));
}

void RemoveDiskErrorTrap() {
  if (!gTrapInstalled) return;
  SetVector24(gSavedVector);
  gTrapInstalled = false;
}

}  // namespace hub::lib

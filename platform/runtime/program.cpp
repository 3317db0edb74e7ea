#include "platform/runtime/program.h"

#include "platform/runtime/dos_calls.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/boot/boot.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/machine.h"

extern "C" const hub::pc::ProgramNote hub_program_note;

namespace hub::pc {
namespace {
uint16_t gPsp = 0;
ProgramExitHook gExitHook = nullptr;

void OnDivideError(int) {
  Regs r;
  Int(0x00, r);
  // A divide-error handler cannot resume native code: the program ends.
  dos::Terminate(0xFF);
}
}  // namespace

ProgramExitHook CurrentExitHook();

uint16_t ProgramPsp() { return gPsp; }
FarPtr ProgramData() { return FarPtr(uint16_t(gPsp + 0x10), 0); }
uint32_t ProgramDataSize() { return hub_program_note.desc.dataSize; }
void SetProgramExitHook(ProgramExitHook hook) { gExitHook = hook; }
ProgramExitHook CurrentExitHook() { return gExitHook; }

}  // namespace hub::pc

int main(int argc, char** argv) {
  using namespace hub::pc;
  BlockHostSignals();
  if (!Machine::AttachInherited()) {
    // Started from a Linux shell: boot a private headless machine with the
    // current folder as C: and run this program in it.
    return RunPrivateMachine(argc, argv, hub_program_note.desc.dosName);
  }
  signal(SIGFPE, OnDivideError);
  gPsp = dos::State().currentPsp;
  // Shrink the DOS block to the PSP and the declared data area.
  if (DosResize(gPsp, uint16_t(16 + (ProgramDataSize() + 15) / 16))) {
    std::string msg = "Not enough memory to run " + std::string(hub_program_note.desc.dosName) + "\r\n";
    dos::ConsoleWrite(msg);
    dos::Terminate(8);
  }
  std::memset(Machine::Real() + ProgramData().linear(), 0, ProgramDataSize());
  int code = HubMain(argc, argv);
  if (ProgramExitHook hook = CurrentExitHook()) hook(uint8_t(code));
  dos::Terminate(uint8_t(code));
}

// CRITTEST.EXE: a program of ours for the critical-error tests. Its INT 24h
// handler answers "terminate"; the program then creates the file named by its
// command tail. It ends through the critical error (termination type 2), or
// with code 1 when the create returned, 2 when it returned an error.
#include <string>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(1024)

using namespace hub::pc;

namespace {

constexpr uint16_t kGateTerminateHandler = kGatePlatformTestBase + 8;

void TerminateHandler(GateCall& c) { c.regs.set_al(2); }
HUB_GATE(kGateTerminateHandler, TerminateHandler)

}  // namespace

int HubMain(int, char**) {
  std::string path = dos::TailOf(ProgramPsp());
  path.erase(0, path.find_first_not_of(' '));
  SetVector(0x24, RomGate(kGateTerminateHandler));
  Scratch name(128);
  Regs r;
  r.ax = 0x3C00;
  r.ds = Scratch::PutString(name, path).seg;
  r.dx = name.ptr().off;
  dos::Dos(r);
  return r.carry() ? 2 : 1;
}

// COREPROB.EXE: a program of ours that the library core's tests run as a
// child, driven by its command tail (one command per run):
//   INIT      initialise the modules (the system-date check runs) and end
//             through the run-time exit with 0
//   DIVIDE    initialise, then divide by zero
//   BREAK     initialise, then Ctrl-Break (INT 23h) before any keyboard hook
//   VECTOR    initialise, print the divide-error vector, end with 0
#include <cstdio>
#include <string>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(256)

using namespace hub;

namespace {

__attribute__((no_sanitize("undefined"))) int Divide(int a, int b) {
  volatile int x = a;
  volatile int y = b;
  return x / y;
}

}  // namespace

int HubMain(int, char**) {
  std::string tail = pc::dos::TailOf(pc::ProgramPsp());
  const size_t start = tail.find_first_not_of(' ');
  const std::string cmd = start == std::string::npos ? "" : tail.substr(start);
  lib::InitExits();
  if (cmd == "DIVIDE") return Divide(1, 0);
  if (cmd == "BREAK") {
    pc::Regs r;
    pc::Int(0x23, r);
    return 1;
  }
  if (cmd == "VECTOR") {
    const pc::FarPtr v = pc::GetVector(0x00);
    char text[32];
    std::snprintf(text, sizeof text, "VECTOR %04X:%04X DATA %04X\r\n", v.seg, v.off, pc::ProgramData().seg);
    lib::WriteConsoleString(text);
  }
  lib::RunTimeExit(0);
}

// TEXTTEST.EXE: a program of ours that the library's tests run as a child.
// Commands (one per run):
//   PRINT text          write text and CR LF to standard output (DOS 02h)
//   ENVIRON             read the environment (fatal error when incomplete) and
//                       print the directory variables
//   CRIT letter code    answer every critical error with letter, make the next
//                       access to C: fail with the INT 24h code (hex), create
//                       C:\CRIT.TXT and print "CRIT <carry> <AX>"
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/disk_error.h"
#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/redirection.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(4096)

using namespace hub;

namespace {

char gAnswer = 'F';
char Answer(uint8_t, uint8_t, uint16_t, pc::FarPtr) { return gAnswer; }

void Line(const std::string& text) { lib::WriteConsoleString(text + "\r\n"); }

}  // namespace

int HubMain(int, char**) {
  lib::InitExits();
  lib::FatalErrorProc = lib::FatalError;
  lib::FatalError2Proc = lib::FatalError2;
  lib::InitRedirection();
  lib::InitDiskError();

  std::string tail = pc::dos::TailOf(pc::ProgramPsp());
  const size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? "" : tail.substr(start);
  const std::string cmd = tail.substr(0, tail.find(' '));
  const std::string rest = tail.size() > cmd.size() ? tail.substr(cmd.size() + 1) : "";

  if (cmd == "PRINT") {
    Line(rest);
    return 0;
  }
  if (cmd == "ENVIRON") {
    lib::ReadEnvironment("");
    Line(std::string("USER [") + lib::UserDirectory() + "] EXE [" + lib::ProgramDirectory() + "] PROJ [" +
         lib::ProjectDirectory() + "] HUB [" + lib::HubDirectory() + "] COMSPEC [" + lib::CommandInterpreter() + "]");
    return 0;
  }
  if (cmd == "CRIT" && rest.size() >= 3) {
    gAnswer = rest[0];
    lib::CriticalErrorActionProc = Answer;
    const pc::FarPtr handler = lib::CriticalErrorHandler();
    pc::Regs v;
    v.ax = 0x2524;
    v.ds = handler.seg;
    v.dx = handler.off;
    pc::dos::Dos(v);
    pc::dos::DosState& s = pc::dos::State();
    s.injectDrive = 3;  // C:
    s.injectCode = uint8_t(std::strtoul(rest.c_str() + 2, nullptr, 16));
    s.injectCount = 1;
    pc::Scratch name(16);
    pc::Regs r;
    r.ax = 0x3C00;
    r.cx = 0;
    r.ds = pc::Scratch::PutString(name, "C:\\CRIT.TXT").seg;
    r.dx = name.ptr().off;
    pc::dos::Dos(r);
    s.injectCount = 0;
    char text[32];
    std::snprintf(text, sizeof text, "CRIT %d %04X", r.carry() ? 1 : 0, unsigned(r.ax));
    Line(text);
    return 0;
  }
  Line("TEXTTEST: unknown command " + cmd);
  return 1;
}

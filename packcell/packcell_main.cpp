// PACKCELL.EXE: the fitter launcher. It optionally runs GAT_C, then the AMD
// fitter with options from its switches, and optionally the pin and node
// update; its exit code says whether the last program it ran ended with 0.
#include <algorithm>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "lib/file_name_parts.h"
#include "packcell/child_programs.h"
#include "packcell/command_line.h"
#include "packcell/error_exits.h"
#include "packcell/fit.h"
#include "platform/machine/memory.h"
#include "platform/runtime/program.h"

#define PACKCELL_VERSION "   V4.10  30-OCT-91"

// The data area is the library's part followed by the child module's; HubMain relies on this order
// when it computes the address for InitChildPrograms.
HUBPC_PROGRAM(hub::lib::kLibraryAreaSize + hub::packcell::kChildAreaSize)
HUBPC_VERSION_MARKER(PACKCELL_VERSION)

using namespace hub;

namespace {

constexpr size_t kMaxTail = 127;

// Reads the tail from the program segment prefix: the length byte at 80h, the text from 81h. The
// length is capped at 127 because the prefix ends at FFh.
std::string CommandTail() {
  const uint16_t psp = pc::ProgramPsp();
  const size_t length = std::min<size_t>(pc::Peek8(pc::FarPtr(psp, 0x80)), kMaxTail);
  return std::string(reinterpret_cast<const char*>(pc::RealAt(pc::FarPtr(psp, 0x81), length)), length);
}

}  // namespace

int HubMain(int, char**) {
  lib::InitExits();
  const pc::FarPtr data = pc::ProgramData();
  // Must come before any RunChild, which builds its exec data at this address.
  packcell::InitChildPrograms(pc::FarPtr(data.seg, uint16_t(data.off + lib::kLibraryAreaSize)));
  const packcell::PackcellCommandLine line = packcell::ParsePackcellCommandLine(CommandTail());

  // The command line is parsed before anything is printed so that /Q can silence the banner.
  if (!line.Has('Q')) {
    lib::WriteConsoleString("PackCell\"" PACKCELL_VERSION "\"\r\n");
    lib::WriteConsoleString("Fitter launcher of the programmable-logic tool set\r\n");
  }
  if (line.Word(1).empty() && !line.Has('C')) packcell::UsageExit(packcell::UsageMissing::Fitter);
  // GAT_C runs before the fitter name and the switch letters are checked, and its exit word is not
  // looked at: only a failed launch stops the program here.
  if (line.Has('C')) {
    const packcell::ChildRun run = packcell::RunChild("GAT_C.EXE", "");
    if (run.error) packcell::ErrorExit("ERROR: Unable to launch GAT_C", lib::ClampDOSCode(run.error));
    if (line.Word(1).empty() && line.Word(2).empty()) lib::ExitProgram(packcell::kExitUsage);
  }

  lib::FileNameParts parts;
  lib::SplitFileName(line.Word(1), parts);
  const std::string name(parts.name, strnlen(parts.name, sizeof parts.name));
  // Parsing has upper-cased the word, so "amd" matches too.
  if (name != "AMDFIT" && name != "AMD") packcell::ErrorExit("ERROR: Unknown fitter type", 1);
  lib::ExitProgram(packcell::RunFit(line));
}

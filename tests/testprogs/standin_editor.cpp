// EDITOR.EXE: a stand-in for the text editor in the end-to-end tests. It
// writes its command tail, exactly as it came, to TAIL.TXT in the current
// directory, says so on the console and ends with 0.
#include <string>

#include "lib/dos_services.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/memory.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(512)

int HubMain(int, char**) {
  namespace lib = hub::lib;
  lib::InitDOSServices();
  const std::string tail = hub::pc::dos::TailOf(hub::pc::ProgramPsp());
  const hub::pc::FarPtr buffer = hub::pc::ProgramData();
  hub::pc::CopyToReal(buffer, tail.data(), tail.size());
  lib::FileRecord f;
  lib::CreateFile(f, "TAIL.TXT");
  lib::WriteFile(f, buffer, uint16_t(tail.size()));
  lib::CloseFile(f);
  std::string said = "editing ";
  said += tail;
  said += "\r\n";
  lib::WriteConsoleString(said);
  return 0;
}

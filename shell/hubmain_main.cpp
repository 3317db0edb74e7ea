// HUBMAIN, the shell: started by the launcher DRELM.
#include "platform/runtime/program.h"
#include "shell/design_plugs.h"
#include "shell/designs/design_internal_commands.h"
#include "shell/screens/shell_startup.h"

HUBPC_PROGRAM(hub::shell::kHubMainDataSize)
HUBPC_VERSION_MARKER("V4.20   11-04-1991")

int HubMain(int, char**) {
  // The design commands are set up before RunHubMain, the last statement here; a command plugged
  // in after it would come too late.
  hub::shell::InitDesignInternalCommands();
  hub::shell::PlugDesignCommands();
  hub::shell::RunHubMain(hub::pc::ProgramPsp(), hub::pc::ProgramData());
}

// DRELM.EXE: the resident launcher. It sets up the shared area, loads the
// display driver, runs the shell HUBMain.EXE with HUBSEG in its environment,
// serves the shell's chains while it runs, and cleans up after it.
#include "launcher/resident_data.h"
#include "launcher/startup.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(hub::launcher::kDrelmDataSize)
HUBPC_VERSION_MARKER("V4.10   09-19-1991")

int HubMain(int, char**) { hub::launcher::RunLauncher(hub::pc::ProgramPsp(), hub::pc::ProgramData().seg); }

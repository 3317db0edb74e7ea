// VIDSETUP.EXE: makes display drivers for other adapter modes from the
// generic VGA template VIDSETUP.DRV, with the mode table VIDSETUP.DAT.
#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/runtime/program.h"
#include "vidsetup/console.h"
#include "vidsetup/setup_run.h"

HUBPC_PROGRAM(1024)
HUBPC_VERSION_MARKER("V4.00 12-25-1990")

int HubMain(int, char**) {
  hub::lib::SelectDosServicesBuild(hub::lib::DosServicesBuild::Vidsetup);
  hub::lib::InitExits();
  hub::vidsetup::InitConsole();
  hub::vidsetup::RunVidsetup();
}

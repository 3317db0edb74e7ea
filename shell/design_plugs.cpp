#include "shell/design_plugs.h"

#include <cstdint>
#include <string_view>

#include "shell/designs/model_libraries.h"
#include "shell/designs/program_version.h"
#include "shell/designs/vendor_commands.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/shell_startup.h"

namespace hub::shell {
namespace {

int gInitCount = 0;

uint8_t EmuClearCommand(const HubDataImage&, FarPtr) { return uint8_t(ClearSimModels()); }
uint8_t GatClearCommand(const HubDataImage&, FarPtr) { return uint8_t(ClearLogicSimModels()); }
void ShowVersionOf(std::string_view programText) { ShowProgramVersion(programText); }

}  // namespace

void PlugDesignCommands() {
  if (gInitCount++ > 0) return;
  InitActionInterpreter();
  InitHubConfig();
  InitVendorCommands(SetDataFileName);
  PlugInternalCommand("EMU_Clear", EmuClearCommand);
  PlugInternalCommand("GAT_Clear", GatClearCommand);
  ProgramVersionCommand = ShowVersionOf;
  WriteVersionFileHook = WriteVersionFile;
}

}  // namespace hub::shell

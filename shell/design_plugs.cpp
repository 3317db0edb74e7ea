#include "shell/design_plugs.h"

#include <cstdint>
#include <string_view>

#include "shell/designs/design_lists.h"
#include "shell/designs/model_libraries.h"
#include "shell/designs/program_version.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/shell_startup.h"

namespace hub::shell {
namespace {

uint8_t EmuClearCommand(const HubDataImage&, FarPtr) { return uint8_t(ClearSimModels()); }
uint8_t GatClearCommand(const HubDataImage&, FarPtr) { return uint8_t(ClearLogicSimModels()); }

void ShowVersionOf(std::string_view programText) { ShowProgramVersion(programText); }

void InitAndPlug() {
  InitDesignLists();
  PlugInternalCommand("EMU_Clear", EmuClearCommand);
  PlugInternalCommand("GAT_Clear", GatClearCommand);
  ProgramVersionCommand = ShowVersionOf;
}

}  // namespace

void PlugDesignCommands() {
  InitDesignModules = InitAndPlug;
  DesignEntered = SetListDesignName;
  VersionFileCommand = WriteVersionFile;
}

}  // namespace hub::shell

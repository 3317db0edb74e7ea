/*
 * Connects the design modules to the action interpreter through small adapters that give each body
 * the signature its table entry or hook expects.
 */
#include "shell/designs/design_internal_commands.h"

#include "shell/designs/design_commands.h"
#include "shell/designs/design_manager.h"
#include "shell/designs/edit_file.h"
#include "shell/designs/suspend_and_simplify.h"
#include "shell/screens/action_interpreter.h"

namespace hub::shell {

namespace {
uint8_t DesignWindow(const HubDataImage& image, FarPtr) { return DesignManager(image); }
uint8_t SuspendToDos(const HubDataImage&, FarPtr) { return SuspendToSystem(); }
void FileWindow(int slot) { EditFile({}, slot); }
}  // namespace

void InitDesignInternalCommands() {
  static int initCount = 0;
  // Later calls return here; the interpreter is initialised before any entry is plugged into it.
  if (initCount++ > 0) return;
  InitActionInterpreter();
  InitDesignCommands();
  PlugInternalCommand("Design_Window", DesignWindow);
  PlugInternalCommand("Suspend_to_DOS", SuspendToDos);
  FileWindowCommand = FileWindow;
}

}  // namespace hub::shell

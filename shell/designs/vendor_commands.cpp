/*
 * Connects the vendor code to the shell by registering an internal command and filling two merge
 * hooks, with a callback that carries a newly chosen data-file name back to the shell.
 */
#include "shell/designs/vendor_commands.h"

#include <string>

#include "shell/designs/vendor_selection.h"
#include "shell/designs/vendor_switches.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/shell_startup.h"

namespace hub::shell {
namespace {

void (*gSetDataFileName)(std::string_view) = nullptr;

uint8_t VendorWindow(const HubDataImage& image, FarPtr) {
  std::string name = DataFileName();
  const uint8_t result = VendorSelection(image, name);
  // name is a local copy, so any other result leaves the shell's data-file name as it was.
  if (result == kVendorChanged) gSetDataFileName(name);
  return result;
}

}  // namespace

void InitVendorCommands(void (*setDataFileName)(std::string_view name)) {
  static int initCount = 0;
  // Later calls do nothing, so the first callback stays in force.
  if (initCount++ > 0) return;
  InitActionInterpreter();
  gSetDataFileName = setDataFileName;
  PlugInternalCommand("Vendor_Window", VendorWindow);
  MergeAllVendorFilesHook = MergeEveryVendorFile;
  MergeVendorFileHook = MergeOneVendorFile;
}

}  // namespace hub::shell

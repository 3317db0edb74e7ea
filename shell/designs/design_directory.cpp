/*
 * Holds the current design's name in two places, the settings and the lists, and turns it into a
 * directory change below the project prefix. EnterDesign does the checking and joining, and the
 * GoToDesign calls build on it.
 */
#include "shell/designs/design_directory.h"

#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/design_paths.h"
#include "shell/screens/hub_config.h"

namespace hub::shell {

namespace {
bool ChangeTo(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    const char drive = path[0] >= 'a' ? char(path[0] - 'a' + 'A') : path[0];
    // The drive goes first, since a DOS directory change does not select it.
    pc::DosSelectDrive(uint8_t(drive - 'A'));
  }
  return pc::DosChangeDirectory(DirectoryForChange(path)) == 0;
}
}  // namespace

std::string CurrentDesign() { return DesignName(); }

void SetCurrentDesign(std::string_view name) {
  SetDesignName(name.substr(0, 8));
  // Both copies must be set together, or the lists would read another design's files.
  SetListDesignName(name);
}

bool EnterDesign(std::string_view name) {
  std::string path;
  if (!IsDesignName(name) || !JoinPath(path, {lib::ProjectDirectory(), name})) return false;
  return ChangeTo(path);
}

bool GoToDesign() { return EnterDesign(CurrentDesign()); }

void GoToDesignOrExit() {
  if (!GoToDesign()) lib::FatalError("Unable to set default directory to current design");
}

bool GoToProject() { return ChangeTo(lib::ProjectDirectory()); }

}  // namespace hub::shell

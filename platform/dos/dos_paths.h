// Resolution of DOS paths against the machine's drives: the current drive and
// directories, devices by name, and the host entry behind a DOS name. Each
// drive's folder is a jail: no DOS path, "..", or host link leads outside it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/host_dir.h"

namespace hub::pc::dos {

struct ResolvedPath {
  uint16_t error = 0;          // 0, or DOS error 2, 3, 0Fh (bad drive), 15h (empty diskette drive)
  uint8_t drive = 0;           // 0 = A:
  std::string dosPath;         // full DOS form, "C:\DIR\NAME.EXT"
  std::vector<std::string> components;  // from the root, upper case
  std::string host;            // host path of the entry, or where a new one goes (upper case)
  DeviceId device = DeviceId::None;
  bool exists = false;         // a visible entry: `entry` describes it
  bool isDir = false;
  bool blocked = false;        // the name is taken by a host entry DOS may not see
  bool wildcard = false;       // the final component is a pattern; only its directory was looked up
  HostEntry entry;
};

// Resolves a DOS path for use (Lookup by default). Every directory on the way
// must exist; the final component need not (exists tells). A device name in
// the final component (Lookup and Create) gives the device once the directory
// before it exists. Wildcards in the final component are refused unless allowed.
ResolvedPath ResolvePath(const std::string& dosPath, bool allowWildcards = false);
ResolvedPath ResolvePath(const std::string& dosPath, PathUse use, bool allowWildcards = false);

// The same for an INT 21h function: before the host is looked at, the drive is
// checked for the access, which may raise a critical error. error is then also
// 13h + the critical code after a "fail" answer; after "ignore" only `ignored`
// and the drive are set.
ResolvedPath ResolveForCall(const std::string& dosPath, PathUse use, bool allowWildcards, DiskAccess access,
                            DiskArea area, bool* ignored);

// The parse alone, against the current drive and directories (no host access).
DosPath ParsePath(const std::string& dosPath, PathUse use, bool allowWildcards = false);

// The host view of a drive with a disk in it.
std::optional<HostDrive> HostDriveOf(uint8_t drive);
bool EmsDeviceOn();

// The host folder of the current directory of the current drive ("" when it
// cannot be reached).
std::string CurrentHostDirectory();
std::string CurrentDosDirectory();  // "C:\DIR"

}  // namespace hub::pc::dos

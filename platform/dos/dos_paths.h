// Resolution of DOS paths against the machine's drives: the current drive and
// directories, devices, and the host file behind a DOS name.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dos/dos_state.h"

namespace hub::pc::dos {

struct ResolvedPath {
  uint16_t error = 0;          // 0, or DOS error 2, 3, 0Fh (bad drive), 15h (not ready)
  uint8_t drive = 0;           // 0 = A:
  std::string dosPath;         // full DOS form, "C:\DIR\NAME.EXT"
  std::string host;            // host path (may not exist yet)
  DeviceId device = DeviceId::None;
  bool exists = false;
  bool isDir = false;
};

// Resolves a DOS path. The parent directory must exist; the final component
// need not (exists tells). Wildcards are refused unless allowed.
ResolvedPath ResolvePath(const std::string& dosPath, bool allowWildcards = false);

// The host folder of the current directory of the current drive.
std::string CurrentHostDirectory();
std::string CurrentDosDirectory();  // "C:\DIR"

}  // namespace hub::pc::dos

#include "lib/redirection.h"

#include <algorithm>
#include <cstring>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "platform/dos/dos_kernel.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

struct RedirectionState {
  char fileName[kRedirectNameSize + 1];
  FileRecord file;
  uint16_t redirectHandle;  // the redirect file's handle while active, else 0
  uint16_t savedStdout;     // duplicate of handle 1 as it was before, else 0
  bool fileOpen;
  bool haveDuplicate;
};

RedirectionState gRedir;
int gInitCount = 0;


}  // namespace

void InitRedirection() {
  if (gInitCount++ > 0) return;
  InitDOSServices();
  InitEnvironment();
  gRedir = RedirectionState{};
}

bool RedirectStdout(std::string_view fileName) {
  RedirectionState& s = gRedir;
  fileName = fileName.substr(0, fileName.find('\0'));
  if (fileName.empty()) fileName = CaptureFileName();
  std::memset(s.fileName, 0, sizeof s.fileName);
  std::copy_n(fileName.data(), std::min<size_t>(fileName.size(), kRedirectNameSize), s.fileName);
  if (s.redirectHandle != 0) return false;

  CreateFile(s.file, s.fileName);
  if (s.file.result != 0) return false;
  s.fileOpen = true;
  uint16_t duplicate = 0;
  if (pc::DosDuplicate(1, &duplicate)) {
    CloseFile(s.file);
    s.fileOpen = false;
    return false;
  }
  s.savedStdout = duplicate;
  s.haveDuplicate = true;
  s.redirectHandle = s.file.handle;
  if (pc::DosForceDuplicate(s.file.handle, 1)) {
    RestoreStdout();
    return false;
  }
  return true;
}

bool RestoreStdout() {
  RedirectionState& s = gRedir;
  if (pc::DosForceDuplicate(s.savedStdout, 1)) return false;
  if (s.fileOpen) {
    CloseFile(s.file);
    if (s.file.result != 0) return false;
    s.fileOpen = false;
  }
  // Only a duplicate this module made is closed: without one, handle 0 is
  // standard input and stays open.
  if (s.haveDuplicate) {
    if (pc::DosClose(s.savedStdout)) return false;
    s.haveDuplicate = false;
  }
  s.savedStdout = 0;
  s.redirectHandle = 0;
  return true;
}

}  // namespace hub::lib

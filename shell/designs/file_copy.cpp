/*
 * Copies a file by filling a new one next to the destination and swapping it in at the end.
 * BesideFileName picks the temporary name, and the data then passes block by block through one
 * heap buffer. The source's time stamp is set while the copy is still open, and the old
 * destination is deleted only after the copy has closed without error.
 */
#include "shell/designs/file_copy.h"

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/heaps.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/directory_scan.h"

namespace hub::shell {

namespace {
constexpr uint16_t kCopyBuffer = 16384;
}  // namespace

// The dot is looked for only behind the last backslash or colon, so one in a directory name is not
// taken for the extension: "C:\A.B\X.CFG" gives "C:\A.B\X.$$$".
std::string BesideFileName(std::string_view path) {
  const size_t slash = path.find_last_of("\\:");
  const size_t dot = path.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  for (const char last : std::string_view("$0123456789")) {
    std::string name(path.substr(0, dot));
    name += ".$$";
    name += last;
    std::vector<FoundEntry> found;
    if (ScanDirectory(name, kAttrAll, found) != 0 || found.empty()) return name;
  }
  return {};
}

bool CopyFileKeepDate(std::string_view source, std::string_view destination) {
  lib::FileRecord in;
  lib::OpenFile(in, source, 0);
  if (in.result) return false;
  lib::FileDateTime stamp;
  lib::GetFileDateTime(in, stamp);
  const std::string temp = BesideFileName(destination);
  lib::FileRecord out;
  if (!temp.empty()) lib::CreateFile(out, temp);
  if (temp.empty() || out.result) {
    lib::CloseFile(in);
    ShowDesignMessage(400, 85, "Unable to open destination file", "Possibly a bad path was specified");
    return false;
  }
  uint8_t status = 0;
  const pc::FarPtr buffer = lib::HeapAllocate(kCopyBuffer, status);
  bool ok = true;
  for (;;) {
    const uint16_t got = lib::ReadFile(in, buffer, kCopyBuffer);
    if (in.result) {
      ok = false;
      break;
    }
    if (got == 0) break;
    lib::WriteFile(out, buffer, got);  // a short write is result 14
    if (out.result) {
      ok = false;
      break;
    }
  }
  if (ok) lib::SetFileDateTime(out, stamp);
  lib::CloseFile(out);
  // Tested after the close, so an error reported there discards the copy too.
  ok = ok && out.result == 0;
  lib::HeapFree(buffer, status);
  lib::CloseFile(in);
  lib::FileRecord gone;
  if (!ok) {
    lib::DeleteFile(temp, gone);
    return false;
  }
  // This result is ignored: there may be no old file, and one that stays makes the rename fail.
  lib::DeleteFile(destination, gone);
  uint8_t result = 0;
  lib::RenameFile(temp, destination, result);
  // A destination that could not be replaced keeps its old contents alone.
  if (result != 0) lib::DeleteFile(temp, gone);
  return result == 0;
}

}  // namespace hub::shell

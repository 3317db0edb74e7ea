#include "platform/command/dir_command.h"

#include <vector>

#include "platform/command/builtins.h"
#include "platform/command/dir_format.h"
#include "platform/command/interpreter_services.h"
#include "platform/command/path_text.h"
#include "platform/command/text_util.h"
#include "platform/runtime/dos_calls.h"

namespace hub::pc::command {

void DirCommand(Shell&, const std::string& args) {
  std::vector<std::string> p = Params(args);
  std::string wanted = p.empty() ? "" : p[0];
  if (IsDirectory(wanted)) {
    wanted = JoinPath(wanted, "*.*");
  } else {
    // A name without an extension lists every extension: DIR X is DIR X.*.
    PathParts parts = SplitPathName(wanted);
    if (parts.name.find('.') == std::string::npos) wanted += ".*";
    else if (parts.name.front() == '.') wanted = parts.dir + "*" + parts.name;
  }
  PathParts parts = SplitPathName(wanted);
  uint8_t drive = DosCurrentDrive();
  if (parts.dir.size() >= 2 && parts.dir[1] == ':') drive = uint8_t(UpperChar(parts.dir[0]) - 'A');
  std::string cwd;
  if (drive >= 26 || GetCurrentDirectory(drive, &cwd) != 0) return Err("Invalid drive specification\r\n");
  std::optional<std::string> dir =
      FullPath(parts.dir, char('A' + DosCurrentDrive()), [](char d) -> std::optional<std::string> {
        std::string s;
        if (GetCurrentDirectory(uint8_t(d - 'A'), &s) != 0) return std::nullopt;
        return s;
      });
  if (!dir) return Err("Invalid drive specification\r\n");

  const char letter = char('A' + drive);
  std::vector<ListedFile> found;
  std::string label;
  if (FindFiles(std::string(1, letter) + ":\\*.*", kAttrVolume, &found) == 0) {
    for (const ListedFile& f : found) {
      if (!(f.attributes & kAttrVolume)) continue;
      for (char c : f.name)
        if (c != '.') label.push_back(c);
      break;
    }
  }
  Out(std::string("\r\n Volume in drive ") + letter + (label.empty() ? " has no label" : " is " + label) + "\r\n");
  Out(" Directory of " + *dir + "\r\n\r\n");

  unsigned count = 0;
  uint64_t bytes = 0;
  if (FindFiles(wanted, kAttrDirectory, &found) == 0) {
    for (const ListedFile& f : found) {
      if (f.attributes & (kAttrVolume | kAttrHidden | kAttrSystem)) continue;
      Out(FormatDirLine(f) + "\r\n");
      ++count;
      if (!(f.attributes & kAttrDirectory)) bytes += f.size;
    }
  }
  if (count == 0) return Err("File not found\r\n");
  Out(FormatFileCount(count, bytes) + "\r\n");
  uint64_t free = 0;
  if (FreeSpace(drive, &free)) Out(FormatBytesFree(free) + "\r\n");
}

}  // namespace hub::pc::command

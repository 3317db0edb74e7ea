/*
 * Runs the vendor merge from the command line, for one named file or for every *.VDT file of the
 * hub directory. Both workers delete the version file first, then pass each vendor file to
 * MergeVendorFile with an output path derived from its name. The two switch functions call a
 * worker and then end the program, so code placed after a call to them does not run.
 */
#include "shell/designs/vendor_switches.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/file_name_parts.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/directory_scan.h"
#include "shell/designs/program_version.h"
#include "shell/designs/vendor_merge.h"

namespace hub::shell {
namespace {

void WriteLine(std::string_view a, std::string_view b = {}) {
  std::string line(a);
  line += b;
  line += "\r\n";
  lib::WriteConsoleString(line);
}

}  // namespace

std::string SwitchWord(std::string_view tail, size_t position) {
  // A position past the tail is clamped, since substr throws beyond the end; the word is then
  // empty.
  size_t start = std::min(position, tail.size());
  while (start < tail.size() && tail[start] == ' ') ++start;
  size_t end = start;
  while (end < tail.size() && tail[end] != ' ' && tail[end] != '\0' && end - start < kMaxVendorNameLength) ++end;
  return std::string(tail.substr(start, end - start));
}

std::string VendorOutputPath(std::string_view vendorPath) {
  lib::FileNameParts parts{};
  lib::SplitFileName(vendorPath, parts);
  std::string path = lib::ProjectDirectory();
  path += "TEMPLATE\\";
  // strnlen stops at the array's end, as a full field may hold no NUL.
  path.append(parts.name, strnlen(parts.name, sizeof parts.name));
  path += ".DAT";
  return path;
}

void MergeSwitchM(std::string_view tail, size_t position) {
  MergeOneVendorFile(SwitchWord(tail, position));
  lib::ExitProgram(lib::kExitNormal);
}

void MergeSwitchA() {
  MergeEveryVendorFile();
  lib::ExitProgram(lib::kExitNormal);
}

void MergeOneVendorFile(std::string_view word) {
  DeleteVersionFile();
  const std::string_view name = word.substr(0, kMaxVendorNameLength);
  if (name.size() < 2)
    WriteLine("/M switch must be follwed with a vendor .DAT file name");
  else
    WriteLine("Merging DRELMHUB.DAT and ", name);
  MergeVendorFile(name, VendorOutputPath(name));
  WriteLine("Done.");
}

void MergeEveryVendorFile() {
  DeleteVersionFile();
  std::string pattern;
  std::vector<FoundEntry> found;
  // If the pattern cannot be joined, found stays empty and only "Done." is written.
  if (JoinPath(pattern, {lib::HubDirectory(), "*.VDT"})) ScanDirectory(pattern, 0, found);
  for (const FoundEntry& entry : found) {
    std::string vendorPath = lib::HubDirectory();
    vendorPath += entry.name;
    WriteLine("Merging DRELMHUB.DAT and ", vendorPath);
    MergeVendorFile(vendorPath, VendorOutputPath(entry.name));
  }
  WriteLine("Done.");
}

}  // namespace hub::shell

// The restore disk-file parser and the entry checks on any disk file.
// Asserts beyond no crash: the entries parsed never exceed the header's count
// nor the bytes given; and every path the checks let through lies inside the
// new design, fits a path whole, has no "..", ":" or wildcard below the
// design, and names a directory only after its parent was made.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "shell/designs/backup_disk_file.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/restore_plan.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::shell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  const ParsedDiskFile p = ParseBackupDiskFile(hub::fuzz::AsText(data, size));
  FUZZ_CHECK(p.entries.size() <= p.header.entries);
  size_t bytes = 0;
  for (const ParsedEntry& e : p.entries) bytes += e.data.size();
  FUZZ_CHECK(bytes <= size);
  const std::string destination = "C:\\PROJ\\NEW\\";
  RestorePlan plan(destination, "SET", "NEW");
  plan.StartDisk(data[0] & 1);
  std::set<std::string> made = {destination};
  for (const ParsedEntry& e : p.entries) {
    const RestoreAction a = plan.Next(e.name, e.nameTerminated, e.directory, e.size);
    if (a.step == RestoreStep::Refuse) break;
    FUZZ_CHECK(plan.SubPath().size() + destination.size() <= kMaxPathLength);
    if (a.step == RestoreStep::CloseDirectory) continue;
    FUZZ_CHECK(a.path.size() <= kMaxPathLength);
    FUZZ_CHECK(a.path.compare(0, destination.size(), destination) == 0);
    const std::string below = a.path.substr(destination.size());
    FUZZ_CHECK(below.find("..") == std::string::npos);
    FUZZ_CHECK(below.find_first_of(":*?") == std::string::npos);
    const std::string parent = a.path.substr(0, a.path.rfind('\\') + 1);
    FUZZ_CHECK(made.count(parent) == 1);
    if (a.step == RestoreStep::MakeDirectory) made.insert(a.path + "\\");
  }
  return 0;
}

/*
 * Turns backup entries, one at a time, into a step and a composed path, without touching the disk.
 * StartDisk must come before a disk's first entry and entries must arrive in set order, because
 * the open subdirectory and the last file's path carry over between calls.
 */
#include "shell/designs/restore_plan.h"

#include <utility>

#include "shell/designs/backup_disk_file.h"
#include "shell/designs/design_paths.h"

namespace hub::shell {

RestorePlan::RestorePlan(std::string destination, std::string oldName, std::string newName)
    : destination_(std::move(destination)), old_(std::move(oldName)), new_(std::move(newName)) {}

void RestorePlan::StartDisk(bool previousContinued) {
  first_ = true;
  continuing_ = previousContinued;
}

RestoreAction RestorePlan::Next(std::string_view name, bool nameTerminated, bool directory, uint32_t size) {
  const bool first = first_;
  first_ = false;
  RestoreAction a;
  // Emptied on every call, so a directory or a refused entry leaves no file to append to.
  const std::string previous = std::exchange(lastFile_, std::string());
  if (!nameTerminated) return a;
  if (directory) {
    if (size != 0) return a;
    if (name == "..") {
      if (sub_.empty()) return a;
      sub_.pop_back();
      // sub_ keeps its final backslash: "A\B\" becomes "A\", and "A\" becomes empty.
      sub_.resize(sub_.rfind('\\') == std::string::npos ? 0 : sub_.rfind('\\') + 1);
      a.step = RestoreStep::CloseDirectory;
      return a;
    }
    if (!IsDosFileName(name) || !JoinPath(a.path, {destination_, sub_, name})) return a;
    // Everything inside must still fit: a directory whose own path leaves no
    // room for "\" and a name is refused here.
    std::string inside;
    if (!JoinPath(inside, {a.path, "\\X"})) return a;
    sub_ += name;
    sub_ += '\\';
    a.step = RestoreStep::MakeDirectory;
    return a;
  }
  if (!IsDosFileName(name)) return a;
  std::string mapped(name);
  if (!old_.empty()) {
    const size_t at = mapped.find(old_);
    if (at != std::string::npos) mapped.replace(at, old_.size(), new_);
  }
  if (!IsDosFileName(mapped) || !JoinPath(a.path, {destination_, sub_, mapped})) return a;
  // StartDisk leaves lastFile_ alone, so a disk's first entry can be matched with the file that
  // ended the disk before.
  a.step = first && continuing_ && a.path == previous ? RestoreStep::AppendFile : RestoreStep::CreateFile;
  lastFile_ = a.path;
  return a;
}

}  // namespace hub::shell

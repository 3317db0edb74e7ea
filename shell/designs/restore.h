// Restore of a backup set into a new design under the project directory.
// The set is outside input: its entries are checked before they touch
// anything (restore_plan.h), a disk is the one asked for only when its header
// names the set and the disk, and a file ending early is a read failure.
//
// As for the backup, the callers install the diskette trap around this work,
// and every diskette operation counts LastDiskError as its failure.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hub::shell {

// A set the source directory offers: the base name of its disk-1 file and
// the number of disks its header gives (every count from 1).
struct BackupSet {
  std::string name;
  uint16_t disks = 0;
};
constexpr size_t kMaxBackupSets = 150;
std::vector<BackupSet> FindBackupSets(std::string_view prefix);

// TRUE when the whole set was restored as the design newName; its configuration
// files are then checked for the old name (CheckRestoredDesignHook).
bool RestoreDesign(std::string_view prefix, std::string_view oldName, std::string_view newName);

// "Recover incomplete commands" after a failed restore: the new design's
// directory emptied and removed, only when the last restore made it (a
// restore refused over an existing design leaves that design alone).
void RemoveRestoredDesign(std::string_view newName);

// The "Restoring" value: the file being written ("" when the restore ends).
using RestoreProgressProcedure = void (*)(std::string_view path);
extern RestoreProgressProcedure RestoreProgressHook;
// Rewrites references to the old design name in the restored configuration
// files, run in the new design's directory; nothing until set.
using CheckRestoredDesignProcedure = void (*)(std::string_view oldName, std::string_view newName);
extern CheckRestoredDesignProcedure CheckRestoredDesignHook;

}  // namespace hub::shell

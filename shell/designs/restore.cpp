/*
 * Copies a backup set, disk by disk, into a newly made design directory. RestoreDesign makes the
 * directory and starts a RestoreRun, which asks for each disk, checks its header and passes every
 * entry to a RestorePlan; the plan's answer decides whether a directory is made, a file is created
 * or continued, or the restore stops. File data goes through the shared transfer buffer, which
 * must be allocated before the run and freed after it. A failed run leaves its partial design in
 * place, and gMadeDesign remembers the name so that RemoveRestoredDesign can delete it.
 */
#include "shell/designs/restore.h"

#include <cstring>

#include "lib/disk_error.h"
#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/backup.h"
#include "shell/designs/backup_disk_file.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/directory_scan.h"
#include "shell/designs/restore_plan.h"
#include "ui/driver_slots.h"

namespace hub::shell {

RestoreProgressProcedure RestoreProgressHook = nullptr;
CheckRestoredDesignProcedure CheckRestoredDesignHook = nullptr;

namespace {

// The design directory the last restore made; empty when it made none.
std::string gMadeDesign;

void Progress(std::string_view path) {
  if (RestoreProgressHook) RestoreProgressHook(path);
}

// Begin and Failed go around a diskette operation. LastDiskError keeps its value until it is
// cleared, so without Begin an old error would fail the next good operation.
void Begin() { lib::LastDiskError = 0; }
bool Failed(const lib::FileRecord& f) { return f.result != 0 || lib::LastDiskError != 0; }

// Exactly count bytes into host memory; false on a failure or an early end.
bool ReadExact(lib::FileRecord& f, void* data, uint16_t count) {
  // The read goes through a scratch block because ReadFile takes a far pointer; data is left
  // untouched unless all count bytes arrived.
  pc::Scratch s(count);
  Begin();
  const uint16_t got = lib::ReadFile(f, s.ptr(), count);
  if (Failed(f) || got != count) return false;
  std::memcpy(data, s.host(), count);
  return true;
}

// Tells whether the file can be opened for reading; any open error counts as absent.
bool Exists(const std::string& path) {
  lib::FileRecord f;
  lib::OpenFile(f, path, 0);
  if (f.result) return false;
  lib::CloseFile(f);
  return true;
}

void ChangeToCurrentDesign() {
  std::string dir;
  if (JoinPath(dir, {lib::ProjectDirectory(), ListDesignName()})) pc::DosChangeDirectory(DirectoryForChange(dir));
}

// Deletes the contents first, because DOS removes only empty directories. The entries are
// collected before the first delete, so the search never runs over a directory that is changing.
// Single failures are passed over, and whatever remains keeps its directory in place.
void RemoveTree(const std::string& dir) {
  std::vector<FoundEntry> found;
  ScanDirectory(dir + "\\*.*", kAttrAll, found);
  for (const FoundEntry& e : found) {
    // Without this the "." and ".." entries would send the recursion back into the same directory
    // or up into its parent.
    if (e.name.empty() || e.name[0] == '.') continue;
    const std::string path = dir + "\\" + e.name;
    if (e.IsDirectory()) {
      RemoveTree(path);
    } else {
      lib::FileRecord f;
      lib::DeleteFile(path, f);
    }
  }
  pc::DosRemoveDirectory(dir);
}

// One restore: the set's disks read one after the other.
class RestoreRun {
 public:
  RestoreRun(std::string prefix, std::string oldName, std::string newName, std::string destination)
      : prefix_(std::move(prefix)), old_(std::move(oldName)), new_(std::move(newName)),
        plan_(std::move(destination), old_, new_) {}

  // Reads disks until a header says that nothing follows; the disk count in the header plays no
  // part. The loop has no step of its own, so n advances only through PromptNextDisk.
  bool Run() {
    bool previousContinued = false;
    for (uint16_t n = 0;;) {
      if (!PromptNextDisk(n)) return false;
      lib::FileRecord in;
      BackupDiskHeader header{};
      bool current = false;
      if (!OpenDisk(n, in, header, current)) return false;
      plan_.StartDisk(previousContinued);
      const bool ok = Entries(in, header, current);
      Begin();
      // The file is closed before the next prompt, since the user may then change the diskette.
      lib::CloseFile(in);
      if (!ok) return false;
      if (header.continued == 0) return true;
      previousContinued = true;
    }
  }

 private:
  // The disk file of disk n with a header naming this set and this disk;
  // another file (or none) is "not the correct one" and disk n is asked for again.
  bool OpenDisk(uint16_t n, lib::FileRecord& in, BackupDiskHeader& header, bool& current) {
    std::string name;
    if (!BackupFileName(prefix_, old_, n, name)) {
      ShowDesignMessage(370, 65, "Unable to open source file ");
      return false;
    }
    for (;;) {
      Begin();
      lib::OpenFile(in, name, 0);
      if (!Failed(in)) {
        std::string design;
        const bool read = ReadExact(in, &header, sizeof header);
        // The header must hold a terminated design name equal to the old name and the number of
        // the disk asked for. A wrong diskette therefore leads to another prompt and not to a
        // failed restore.
        if (read && TerminatedText(header.design, sizeof header.design, design) && design == old_ &&
            header.disk == n) {
          uint16_t word = 0;
          // The word after the header tells the two layouts apart. When it is not the current
          // format version, the file is taken as the older layout and reading moves to where its
          // entries start.
          current = ReadExact(in, &word, 2) && word == kBackupFormatVersion;
          if (!current) {
            Begin();
            uint32_t at = 0;
            lib::SeekFile(in, uint32_t(kOldEntriesOffset), 0, at);
            if (Failed(in)) {
              lib::CloseFile(in);
              ShowDesignMessage(500, 55, "Unable to read from source");
              return false;
            }
          }
          return true;
        }
        // This file opened but is the wrong one, so its handle must be released before the next
        // attempt.
        lib::CloseFile(in);
      } else if (in.result == 0) {
        lib::CloseFile(in);
      }
      ShowDesignMessage(500, 55, "The disk inserted is not the correct one");
      std::string ask = "Insert disk : ";
      ask += std::to_string(n);
      if (!AskContinue(254, 65, ask)) return false;
    }
  }

  bool Entries(lib::FileRecord& in, const BackupDiskHeader& header, bool current) {
    for (uint16_t i = 0; i < header.entries; ++i) {
      BackupEntry e{};
      // An older entry is shorter and fills only the front of e; the rest stays zero from the
      // initialisation. This relies on OldBackupEntry having the same leading fields as
      // BackupEntry.
      if (!ReadExact(in, &e, current ? sizeof(BackupEntry) : sizeof(OldBackupEntry))) {
        ShowDesignMessage(500, 55, "Unable to read from source");
        return false;
      }
      std::string name;
      const bool terminated = TerminatedText(e.name, sizeof e.name, name);
      const bool directory = current && e.directory == 1;
      // The plan sees the raw facts of the entry, including a missing terminator, before any path
      // from the set is used.
      const RestoreAction a = plan_.Next(name, terminated, directory, e.size);
      switch (a.step) {
        case RestoreStep::Refuse:
          ShowDesignMessage(500, 55, "Unable to create destination file");
          return false;
        case RestoreStep::CloseDirectory:
          break;
        case RestoreStep::MakeDirectory:
          if (pc::DosMakeDirectory(a.path) != 0) {
            ShowDesignMessage(500, 55, "Cannot restore - cannot create the design");
            return false;
          }
          break;
        case RestoreStep::CreateFile:
        case RestoreStep::AppendFile:
          if (!File(in, a, e, current)) return false;
          break;
      }
    }
    return true;
  }

  bool File(lib::FileRecord& in, const RestoreAction& a, const BackupEntry& e, bool current) {
    lib::FileRecord out;
    if (a.step == RestoreStep::AppendFile) {
      // A file split over two disks is continued: it is opened for writing and positioned at its
      // end, so the new part follows what the previous disk supplied.
      lib::OpenFile(out, a.path, 1);
      if (out.result == 0) {
        uint32_t end = 0;
        lib::SeekFile(out, uint32_t(0), 2, end);
      }
    } else if (Exists(a.path)) {
      ShowDesignMessage(500, 55, "Unable to create destination file");
      return false;
    } else {
      lib::CreateFile(out, a.path);
    }
    if (out.result) {
      lib::ShowDOSError(out.result);
      ShowDesignMessage(500, 55, "Unable to create destination file");
      return false;
    }
    Progress(a.path);
    const pc::FarPtr buffer = TransferBuffer();
    for (uint32_t left = e.size; left > 0;) {
      // The smaller value is chosen before the cast. With 70000 bytes left and a buffer of 32768,
      // the blocks are 32768, 32768 and 4464; casting first would turn 70000 into 4464 at once.
      const uint16_t ask = uint16_t(left < TransferBufferSize() ? left : TransferBufferSize());
      Begin();
      const uint16_t got = lib::ReadFile(in, buffer, ask);
      if (Failed(in) || got != ask) {
        lib::CloseFile(out);
        ShowDesignMessage(500, 55, "Unable to read from source");
        return false;
      }
      Begin();
      lib::WriteFile(out, buffer, got);
      if (Failed(out)) {
        lib::CloseFile(out);
        ShowDesignMessage(500, 55, "Unable to write to disk/Disk Full");
        return false;
      }
      left -= got;
    }
    // The date is set after the last write, because a later write would replace it with the
    // current time.
    if (current) lib::SetFileDateTime(out, StampOf(e));
    Begin();
    lib::CloseFile(out);
    // A full disk may show only when the file is closed, so the close is checked like a write.
    if (Failed(out)) {
      ShowDesignMessage(500, 55, "Unable to write to disk/Disk Full");
      return false;
    }
    return true;
  }

  // The order of these members matters: plan_ is built from old_ and new_, which must already hold
  // the moved names.
  std::string prefix_, old_, new_;
  RestorePlan plan_;
};

}  // namespace

// Lists the sets by reading the header of each plain file. The offered name comes from the file
// name up to its first dot, and the scan stops at kMaxBackupSets.
std::vector<BackupSet> FindBackupSets(std::string_view prefix) {
  std::vector<BackupSet> sets;
  std::string pattern;
  std::vector<FoundEntry> found;
  if (!JoinPath(pattern, {prefix, "*.*"})) return sets;
  ScanDirectory(pattern, kAttrAll, found);
  for (const FoundEntry& e : found) {
    if (sets.size() >= kMaxBackupSets) break;
    if (e.name.empty() || e.name[0] == '.' || e.IsDirectory()) continue;
    std::string path;
    if (!JoinPath(path, {prefix, e.name})) continue;
    lib::FileRecord f;
    Begin();
    lib::OpenFile(f, path, 0);
    if (Failed(f)) {
      // An open can succeed and still count as failed through LastDiskError; the handle must then
      // be closed.
      if (f.result == 0) lib::CloseFile(f);
      continue;
    }
    BackupDiskHeader h{};
    const bool read = ReadExact(f, &h, sizeof h);
    lib::CloseFile(f);
    // Only the first disk stands for a set, so with disks 1 to 3 in one directory the set is
    // listed once.
    if (!read || h.disk != 1 || h.disks < 1) continue;
    sets.push_back(BackupSet{e.name.substr(0, e.name.find('.')), h.disks});
  }
  return sets;
}

bool RestoreDesign(std::string_view prefix, std::string_view oldName, std::string_view newName) {
  gMadeDesign.clear();
  if (!AllocTransferBuffer()) {
    ShowDesignMessage(370, 65, "Unable to allocate buffer for restore");
    return false;
  }
  std::string dir, destination;
  const bool named = IsDesignName(newName) && IsDosFileName(oldName) && oldName.find('.') == std::string_view::npos &&
                     JoinPath(dir, {lib::ProjectDirectory(), newName}) && JoinPath(destination, {dir, "\\"});
  // Changing into the directory is the test for an existing design. When it succeeds the current
  // directory has moved, so it is set back before returning.
  if (named && pc::DosChangeDirectory(dir) == 0) {
    ShowDesignMessage(500, 55, "Cannot restore - design already exists");
    ChangeToCurrentDesign();
    FreeTransferBuffer();
    return false;
  }
  if (!named || pc::DosMakeDirectory(dir) != 0) {
    ShowDesignMessage(500, 55, "Cannot restore - cannot create the design");
    FreeTransferBuffer();
    return false;
  }
  // Recorded only once the directory has been made, and before the run, so a failed run can be
  // cleaned up while a design that was there before can never match.
  gMadeDesign = std::string(newName);
  RestoreRun run{std::string(prefix), std::string(oldName), std::string(newName), destination};
  const bool ok = run.Run();
  FreeTransferBuffer();
  Progress("");
  if (!ok) return false;
  // The hook works on the files of the current directory, so it must run between this change and
  // the return to the current design.
  pc::DosChangeDirectory(dir);
  if (CheckRestoredDesignHook) CheckRestoredDesignHook(oldName, newName);
  ChangeToCurrentDesign();
  ui::slots::SetOrigin(0, 0);
  ui::slots::ClearRectangle(0, 0, 300, 9);
  ui::slots::SetOrigin(0, 10);
  return true;
}

void RemoveRestoredDesign(std::string_view newName) {
  std::string dir;
  if (gMadeDesign.empty() || newName != gMadeDesign) return;
  if (!IsDesignName(newName) || !JoinPath(dir, {lib::ProjectDirectory(), newName})) return;
  gMadeDesign.clear();
  // DOS does not remove the current directory, so the program leaves it before the tree is
  // deleted.
  ChangeToCurrentDesign();
  RemoveTree(dir);
}

}  // namespace hub::shell

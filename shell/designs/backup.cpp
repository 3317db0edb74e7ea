/*
 * Stores one design directory tree as a numbered series of disk files and asks for another disk
 * between them. BackupDesign takes the shared transfer buffer and drives a BackupRun: Start opens
 * disk 1, Walk stores the tree depth first, and Finish completes the last header. File data passes
 * from the source through the DOS buffer to end_, the running write position. Counts and sizes are
 * not known in advance, so headers and entries are first written provisionally and rewritten in
 * place later. A failed write is taken as a full disk and moves the run on to the next file.
 */
#include "shell/designs/backup.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "lib/disk_error.h"
#include "lib/environment_settings.h"
#include "lib/record_fields.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/backup_disk_file.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/directory_scan.h"

namespace hub::shell {

BackupProgressProcedure BackupProgressHook = nullptr;

namespace {

// Bytes per disk, indexed by disk type. Type 0 has the hard disk's figure, so an unrecognised
// drive still gives a usable divisor in DisksRequired.
constexpr uint32_t kCapacities[kDiskTypes] = {33000000, 360000, 720000, 1200000, 1440000, 33000000};

// Size 0 means that no block is held; FreeTransferBuffer decides by the size, not by the pointer.
struct Buffer {
  pc::FarPtr block = lib::kNilPtr;
  uint16_t size = 0;
} gBuffer;

void Progress(std::string_view path) {
  if (BackupProgressHook) BackupProgressHook(path);
}

// Starts one diskette operation: the trap's record cleared.
void Begin() { lib::LastDiskError = 0; }
// The operation failed: a DOS error, a short count, or an error the trap met.
bool Failed(const lib::FileRecord& f) { return f.result != 0 || lib::LastDiskError != 0; }

// Writes count bytes at an absolute position. The data is copied to scratch memory first, because
// DOS needs a far pointer that it can address.
bool WriteAt(lib::FileRecord& f, uint32_t position, const void* data, uint16_t count) {
  Begin();
  uint32_t now = 0;
  lib::SeekFile(f, position, 0, now);
  // A seek that lands elsewhere counts as a failure, otherwise the write would overwrite other
  // stored bytes.
  if (Failed(f) || now != position) return false;
  pc::Scratch s(count);
  std::memcpy(s.host(), data, count);
  Begin();
  lib::WriteFile(f, s.ptr(), count);
  return !Failed(f);
}

// Tells a disk file of this set from a design file when the prefix points into the design itself.
// With the stem "C:\SETS\ALPHA.", "C:\SETS\ALPHA.12" matches, while "C:\SETS\ALPHA.SCH" and the
// bare stem do not. Both arguments must come from AbsolutePath, since the comparison is exact.
bool IsOwnDiskFile(const std::string& absolute, const std::string& ownStem) {
  if (absolute.size() <= ownStem.size() || absolute.compare(0, ownStem.size(), ownStem) != 0) return false;
  for (size_t i = ownStem.size(); i < absolute.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(absolute[i]))) return false;
  return true;
}

// One backup run: the disk file being written and where it stands.
class BackupRun {
 public:
  BackupRun(std::string_view prefix, std::string_view design, uint16_t disks)
      : prefix_(prefix), design_(design), disks_(disks) {
    ownStem_ = AbsolutePath(prefix_ + design_ + ".");
  }

  bool Start() {
    // disk_ is 0 here, so the prompt makes it 1 without asking.
    if (!PromptNextDisk(disk_)) return false;
    return Open();
  }

  // The design's entries that are stored: no "." names, not the set's own files.
  std::vector<FoundEntry> Entries(const std::string& dir) {
    std::vector<FoundEntry> found, kept;
    std::string pattern;
    // A pattern that cannot be joined leaves the list empty, and the directory then counts as
    // having no entries.
    if (JoinPath(pattern, {dir, "*.*"})) ScanDirectory(pattern, kAttrAll, found);
    for (FoundEntry& e : found) {
      // Skipping "." and ".." also keeps Walk from descending into the same directory for ever.
      if (e.name.empty() || e.name[0] == '.') continue;
      if (!e.IsDirectory() && IsOwnDiskFile(AbsolutePath(dir + e.name), ownStem_)) continue;
      kept.push_back(std::move(e));
    }
    return kept;
  }

  // Walks a directory (its path with "\"); false when the run must end.
  bool Walk(const std::string& dir) {
    // The list is complete before the first entry is stored, so disk files created during the walk
    // do not change it.
    for (const FoundEntry& e : Entries(dir)) {
      std::string path;
      // A path that does not fit is left out and the walk goes on, but the run can no longer
      // report success.
      if (!JoinPath(path, {dir, e.name})) {
        success_ = false;
        continue;
      }
      if (e.IsDirectory()) {
        Progress(path + " <Dir>");
        // A directory is stored as an entry without data, then its contents, then a ".." entry
        // that leads back up. SUB holding PART.NET gives SUB, PART.NET, "..".
        BackupEntry entry = EntryFor(e.name, e, 1);
        uint32_t at = 0;
        if (!PutEntry(entry, at)) return false;
        if (!Walk(path + "\\")) return false;
        BackupEntry up = EntryFor("..", e, 1);
        if (!PutEntry(up, at)) return false;
      } else {
        Progress(path);
        switch (StoreFile(path, e)) {
          case Stored::Ok:
            break;
          case Stored::SourceFailed:
            ShowDesignMessage(500, 55, "Internal Error. Unable to open source file");
            success_ = false;
            // Returning true lets the caller still write the ".." entry, so the nesting in the set
            // stays balanced.
            return true;  // this directory's walk stops; the backup goes on
          case Stored::End:
            return false;
        }
      }
    }
    return true;
  }

  // The last disk's header with its counts, and the file closed.
  bool Finish() {
    // The header is written before the close and its result kept, so the file is closed even when
    // that write fails.
    const bool written = WriteHeader(0);
    return Close() && written;
  }

  bool success() const { return success_; }
  void Abandon() {
    // NextDisk may already have closed the file; open_ prevents a second close.
    if (open_) Close();
  }

 private:
  enum class Stored { Ok, SourceFailed, End };

  bool Open() {
    if (!CreateBackupFile(prefix_, design_, disk_, out_)) return false;
    open_ = true;
    // Entry count and write position belong to one disk and start again with each file. Entries
    // begin behind the header and the format word.
    entries_ = 0;
    end_ = kEntriesOffset;
    return true;
  }

  bool Close() {
    Begin();
    lib::CloseFile(out_);
    // Cleared even when the close fails, so the file is not closed again.
    open_ = false;
    return !Failed(out_);
  }

  bool WriteHeader(uint16_t continued) {
    BackupDiskHeader h{};
    lib::SetFieldText(h.design, design_);
    h.disk = disk_;
    h.disks = disks_;
    h.entries = entries_;
    h.continued = continued;
    // Replaces the provisional header at position 0. The format word lies directly behind it and
    // is left as it was.
    return WriteAt(out_, 0, &h, sizeof h);
  }

  // The disk full (or any failed write): this disk's header says the set
  // goes on, and the next disk's file is made. False when the run ends.
  bool NextDisk() {
    // Both steps run before either result is tested, so a failed header write does not leave the
    // file open.
    const bool header = WriteHeader(1);
    const bool closed = Close();
    if (!header || !closed) {
      success_ = false;
      return false;
    }
    if (!PromptNextDisk(disk_) || !Open()) {
      success_ = false;
      return false;
    }
    return true;
  }

  static BackupEntry EntryFor(std::string_view name, const FoundEntry& e, uint16_t directory) {
    BackupEntry entry{};
    // Twelve characters hold a full DOS name: eight, the dot and three.
    lib::SetFieldText(entry.name, name.substr(0, 12));
    entry.size = 0;
    SetStamp(entry, FromDos(e.date, e.time));
    entry.directory = directory;
    return entry;
  }

  // Writes and counts an entry at the end of the stored bytes; one that does
  // not fit moves to the next disk, uncounted here. at: where it went.
  bool PutEntry(const BackupEntry& entry, uint32_t& at) {
    for (;;) {
      // An entry is never split between disks. When the write fails, end_ and entries_ keep their
      // values, so a partly written entry lies beyond the counted data.
      if (WriteAt(out_, end_, &entry, sizeof entry)) {
        at = end_;
        end_ += sizeof entry;
        ++entries_;
        return true;
      }
      if (!NextDisk()) return false;
    }
  }

  // Puts an entry with size 0 first, appends the data behind it, then rewrites the entry at its
  // place with the size reached. A file that spans disks has one such entry on each, holding the
  // size of that part.
  Stored StoreFile(const std::string& path, const FoundEntry& e) {
    lib::FileRecord in;
    Begin();
    lib::OpenFile(in, path, 0);
    if (Failed(in)) return Stored::SourceFailed;
    BackupEntry entry = EntryFor(e.name, e, 0);
    uint32_t at = 0;
    if (!PutEntry(entry, at)) {
      lib::CloseFile(in);
      return Stored::End;
    }
    uint32_t read = 0;  // source bytes stored so far, on every disk
    for (;;) {
      Begin();
      uint32_t now = 0;
      // Seeking on every pass lets a chunk that did not fit be read again for the next disk,
      // because read advances only after a successful write. With a 16384-byte buffer and a
      // 40000-byte file, a failure on the third chunk leaves 32768 bytes on this disk and 7232 for
      // the next.
      lib::SeekFile(in, read, 0, now);
      const uint16_t got = lib::ReadFile(in, gBuffer.block, gBuffer.size);
      if (Failed(in) || now != read) {
        lib::CloseFile(in);
        return Stored::SourceFailed;
      }
      if (got == 0) break;
      Begin();
      uint32_t pos = 0;
      lib::SeekFile(out_, end_, 0, pos);
      bool written = !Failed(out_) && pos == end_;
      if (written) {
        Begin();
        lib::WriteFile(out_, gBuffer.block, got);
        written = !Failed(out_);
      }
      if (written) {
        entry.size += got;
        end_ += got;
        read += got;
        continue;
      }
      // Not stored: this disk keeps what it holds of the file, and the next
      // disk begins with an entry of the same name for the rest.
      if (!WriteAt(out_, at, &entry, sizeof entry) || !NextDisk()) {
        success_ = false;
        lib::CloseFile(in);
        return Stored::End;
      }
      entry.size = 0;
      if (!PutEntry(entry, at)) {
        lib::CloseFile(in);
        return Stored::End;
      }
    }
    lib::CloseFile(in);
    if (!WriteAt(out_, at, &entry, sizeof entry)) {
      success_ = false;
      return Stored::End;
    }
    return Stored::Ok;
  }

  std::string prefix_, design_, ownStem_;
  // disks_ is the caller's estimate and is merely copied into the headers; disk_ counts the files
  // really begun and may pass it.
  uint16_t disks_ = 0, disk_ = 0, entries_ = 0;
  uint32_t end_ = 0;
  lib::FileRecord out_;
  bool open_ = false;
  bool success_ = true;
};

}  // namespace

// A type outside the table is treated as type 0.
uint32_t DiskCapacity(uint8_t type) { return kCapacities[type < kDiskTypes ? type : 0]; }

// The result indexes kCapacities: 0xF0 gives type 4 and so 1440000 bytes.
uint8_t DiskTypeOfMedia(uint8_t media) {
  switch (media) {
    case 0xFD:
      return 1;
    case 0xFC:
      return 2;
    case 0xF9:
      return 3;
    case 0xF0:
      return 4;
    case 0xF8:
      return kHardDiskType;
    default:
      return 0;
  }
}

bool DetectDiskType(std::string_view prefix, uint8_t& type) {
  // Drives count from 0 for A, so "b:" gives 1.
  const uint8_t drive = prefix.size() >= 2 && prefix[1] == ':'
                            ? uint8_t(std::toupper(static_cast<unsigned char>(prefix[0])) - 'A')
                            : pc::DosCurrentDrive();
  for (;;) {
    Begin();
    uint8_t media = 0;
    const bool known = pc::DosDriveMedia(drive, &media);
    if (lib::LastDiskError == 0) {
      // A drive that answers without a known media byte is no error: the type becomes 0 and the
      // result is still true.
      type = known ? DiskTypeOfMedia(media) : 0;
      return true;
    }
    if (!AskContinue(500, 65, "Insert a FORMATTED diskette in selected drive")) return false;
  }
}

// 370000 bytes at 360000 per disk give 1 + 1 = 2. An exact multiple gets one more: 720000 gives 3.
uint16_t DisksRequired(uint32_t total, uint8_t type) { return uint16_t(total / DiskCapacity(type) + 1); }

uint32_t DesignBackupSize(std::string_view design) {
  std::string pattern;
  std::vector<FoundEntry> found;
  if (JoinPath(pattern, {lib::ProjectDirectory(), design, "\\*.*"})) ScanDirectory(pattern, kAttrAll, found);
  // Entries of 0, 0 and 370000 bytes give 31 + 0, nothing for the second, then 370031, less 2:
  // 370060. An empty list gives 29.
  int64_t total = 31;
  bool first = true;
  for (const FoundEntry& e : found) {
    if (first) {
      total += e.size;
      first = false;
    } else if (e.size > 0) {
      total += int64_t(e.size) + 31;
    }
  }
  total -= 2;
  return total < 0 ? 0 : uint32_t(total);
}

bool AllocTransferBuffer() {
  // Releases an earlier block first, so repeated calls do not leak DOS memory.
  FreeTransferBuffer();
  for (uint32_t size = 16384; size >= 2048; size -= 1024) {
    uint8_t status = 0;
    const pc::FarPtr block = lib::AllocateDOSMemory(size, status);
    if (status == 0) {
      gBuffer = Buffer{block, uint16_t(size)};
      return true;
    }
  }
  return false;
}

void FreeTransferBuffer() {
  if (gBuffer.size) {
    uint8_t status = 0;
    lib::FreeDOSMemory(gBuffer.block, status);
  }
  gBuffer = Buffer{};
}

// The pointer holds until the next AllocTransferBuffer or FreeTransferBuffer.
pc::FarPtr TransferBuffer() { return gBuffer.block; }
uint16_t TransferBufferSize() { return gBuffer.size; }

bool PromptNextDisk(uint16_t& n) {
  // The number advances before the question, so it stays advanced after Cancel.
  ++n;
  if (n == 1) return true;
  std::string text = "Insert disk : ";
  text += std::to_string(n);
  return AskContinue(254, 65, text);
}

bool CreateBackupFile(std::string_view prefix, std::string_view design, uint16_t n, lib::FileRecord& f) {
  std::string name;
  if (!BackupFileName(prefix, design, n, name)) {
    // A name that would not fit is never cut: it cannot be created.
    AskContinue(500, 65, "Unable to create destination.", "Check that disk is in drive.");
    return false;
  }
  {
    lib::FileRecord probe;
    Begin();
    lib::OpenFile(probe, name, 0);
    const bool exists = !Failed(probe);
    // The trap can record an error although the open returned 0; the file is then open and must be
    // closed all the same.
    if (probe.result == 0) lib::CloseFile(probe);
    if (exists) {
      std::string warning = "WARNING:  Old backup of ";
      warning += design;
      warning += " will be overwritten.";
      if (!AskContinue(440, 65, warning)) return false;
    }
  }
  for (;;) {
    Begin();
    lib::CreateFile(f, name);
    if (Failed(f)) {
      if (f.result == 0) lib::CloseFile(f);
      if (!AskContinue(500, 65, "Unable to create destination.", "Check that disk is in drive.")) return false;
      continue;
    }
    // This provisional header has zero entries and shows that the disk takes data; BackupRun later
    // writes the real one over it.
    BackupDiskHeader h{};
    lib::SetFieldText(h.design, design.substr(0, 8));
    h.disk = n;
    const uint16_t format = kBackupFormatVersion;
    if (WriteAt(f, 0, &h, sizeof h) && WriteAt(f, sizeof h, &format, 2)) return true;
    Begin();
    lib::CloseFile(f);
    if (!AskContinue(500, 65, "Unable to put header on header on disk.", "Possibly not enough space on disk."))
      return false;
  }
}

bool BackupDesign(std::string_view prefix, std::string_view design, uint16_t disks) {
  if (!AllocTransferBuffer()) {
    ShowDesignMessage(370, 65, "Unable to allocate buffer for BACKUP");
    return false;
  }
  bool success = false;
  std::string dir;
  if (IsDesignName(design) && JoinPath(dir, {lib::ProjectDirectory(), design, "\\"})) {
    BackupRun run(prefix, design, disks);
    if (run.Start()) {
      if (run.Entries(dir).empty()) {
        // The disk file already exists at this point, so it is completed with zero entries. The
        // user sees this message and then the "NOT completed" box.
        run.Finish();
        ShowDesignMessage(500, 55, "Design has no files to backup");
      } else if (run.Walk(dir)) {
        // Finish must come first. success() then adds the files that were skipped or unreadable
        // although the walk went on.
        success = run.Finish() && run.success();
      } else {
        run.Abandon();
      }
    }
  }
  // Reached on every path after the allocation, so the buffer does not outlive the run.
  FreeTransferBuffer();
  Progress("");
  ShowDesignMessage(500, 55, success ? "Backup successfully completed" : "Backup NOT completed");
  return success;
}

std::string CompletePrefix(std::string_view prefix) {
  std::string p(prefix);
  const bool bareDrive = p.size() == 2 && p[1] == ':';
  // "A:" stays as it is, because a backslash would turn the drive's current directory into its
  // root. "C:\SETS" becomes "C:\SETS\".
  if (!p.empty() && !bareDrive && p.back() != '\\') p += '\\';
  return p;
}

std::string AbsolutePath(std::string_view path) {
  std::string p(path);
  for (char& c : p) c = char(std::toupper(static_cast<unsigned char>(c)));
  uint8_t drive = pc::DosCurrentDrive();
  if (p.size() >= 2 && p[1] == ':') {
    drive = uint8_t(p[0] - 'A');
    p.erase(0, 2);
  }
  if (p.empty() || p[0] != '\\') {
    std::string cwd;
    // DOS keeps a current directory for each drive, so the drive named in the path is asked. With
    // SETS current on A, "a:alpha.1" becomes "A:\SETS\ALPHA.1".
    pc::DosCurrentDirectory(drive, &cwd);
    std::string base = "\\";
    base += cwd;
    // In the root directory base is already "\", and a second backslash would spoil comparisons of
    // the result.
    if (base.back() != '\\') base += '\\';
    p = base + p;
  }
  std::string out(1, char('A' + drive));
  out += ':';
  out += p;
  return out;
}

}  // namespace hub::shell

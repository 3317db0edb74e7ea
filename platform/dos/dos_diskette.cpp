#include "platform/dos/dos_diskette.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_file_state.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/host_dir.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {

constexpr uint16_t kSectorBytes = 512;
constexpr uint32_t kDirEntryBytes = 32;
constexpr int kMaxDepth = 32;  // deeper host trees are not counted further

struct DisketteFormat {
  uint16_t kb;
  uint8_t media;
  uint8_t sectorsPerCluster;
  uint16_t clusters;  // data clusters of a freshly formatted diskette
};

// The media bytes follow the backup's disk-type table (720 KB reads as FCh).
constexpr DisketteFormat kFormats[] = {
    {360, 0xFD, 2, 354},
    {720, 0xFC, 2, 713},
    {1200, 0xF9, 1, 2371},
    {1440, 0xF0, 1, 2847},
};

const DisketteFormat* FormatOf(uint16_t kb) {
  for (const DisketteFormat& f : kFormats) {
    if (f.kb == kb) return &f;
  }
  return nullptr;
}

int DriveIndex(char letter) {
  const int d = (letter | 0x20) - 'a';
  return d == 0 || d == 1 ? d : -1;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

uint64_t RoundUp(uint64_t bytes, uint32_t unit) { return (bytes + unit - 1) / unit; }

// Clusters that the files and subdirectories under a folder take up. The root
// directory has its own fixed area; a subdirectory takes at least one cluster
// for its entries, "." and ".." included. Links are not followed.
uint64_t ClustersUsed(int dirFd, uint32_t clusterBytes, bool root, int depth) {
  std::unique_ptr<DIR, DirCloser> dir(fdopendir(dirFd));
  if (!dir) {
    close(dirFd);
    return 0;
  }
  uint64_t clusters = 0;
  uint64_t entries = 0;
  while (const dirent* e = readdir(dir.get())) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st {};
    if (fstatat(dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    ++entries;
    if (S_ISREG(st.st_mode)) {
      clusters += RoundUp(uint64_t(st.st_size), clusterBytes);
    } else if (S_ISDIR(st.st_mode) && depth < kMaxDepth) {
      const int sub = openat(dirfd(dir.get()), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) clusters += ClustersUsed(sub, clusterBytes, false, depth + 1);
    }
  }
  if (!root) {
    const uint64_t own = RoundUp((entries + 2) * kDirEntryBytes, clusterBytes);
    clusters += own > 0 ? own : 1;
  }
  return clusters;
}

// Free clusters of an inserted diskette.
uint32_t DisketteFreeClusters(const DriveEntry& d, const DisketteFormat& f) {
  const int fd = open(d.host, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const uint64_t used = ClustersUsed(fd, uint32_t(f.sectorsPerCluster) * kSectorBytes, true, 0);
  return used >= f.clusters ? 0 : uint32_t(f.clusters - used);
}

bool FixedDriveSpace(const DriveEntry& d, DriveSpace* space) {
  struct statvfs vfs {};
  if (statvfs(d.host, &vfs) != 0) return false;
  const uint64_t total = uint64_t(vfs.f_blocks) * vfs.f_frsize;
  const uint64_t avail = uint64_t(vfs.f_bavail) * vfs.f_frsize;
  // Clusters of up to 64 sectors (32 KB) as DOS 5 has them; beyond that the
  // counts stop at 65535, so a cluster count times the cluster size stays below 2 GB.
  uint32_t spc = 1;
  while (spc < 64 && total / (uint64_t(spc) * kSectorBytes) > 0xFFFF) spc *= 2;
  const uint64_t clusterBytes = uint64_t(spc) * kSectorBytes;
  const uint64_t clusters = std::min<uint64_t>(total / clusterBytes, 0xFFFF);
  space->sectorsPerCluster = uint16_t(spc);
  space->bytesPerSector = kSectorBytes;
  space->totalClusters = uint16_t(clusters);
  space->freeClusters = uint16_t(std::min<uint64_t>(avail / clusterBytes, clusters));
  space->media = d.mediaDescriptor ? d.mediaDescriptor : 0xF8;
  return true;
}

// The drive of DL: 0 the current drive, 1 A:, ...; -1 when there is no such drive.
int DriveOfDl(uint8_t dl) {
  const int drive = dl == 0 ? State().currentDrive : dl - 1;
  return drive < 26 && DriveExists(uint8_t(drive)) ? drive : -1;
}

FarPtr MediaByteSlot(int drive) { return FarPtr(kDosDataSegment, uint16_t(kMediaBytesOffset + drive)); }

// 1Bh/1Ch: AL sectors per cluster, CX bytes per sector, DX clusters, DS:BX the
// media descriptor byte; AL = FFh for a bad drive or a disk that cannot be read.
void AllocationInfo(Regs& r, int drive) {
  // DS:BX always points at a byte, so a caller that reads it after an error reads 0.
  const FarPtr slot = MediaByteSlot(drive < 0 ? State().currentDrive : drive);
  r.ds = slot.seg;
  r.bx = slot.off;
  DriveSpace space;
  if (drive < 0 || CheckDiskAccess(uint8_t(drive), DiskAccess::Read, DiskArea::Fat) != 0 ||
      !DriveSpaceOf(uint8_t(drive), &space)) {
    Poke8(slot, 0);
    r.set_al(0xFF);
    return;
  }
  Poke8(slot, space.media);
  r.set_al(uint8_t(space.sectorsPerCluster));
  r.cx = space.bytesPerSector;
  r.dx = space.totalClusters;
}

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn1BDefaultDriveInfo(Regs& r) { AllocationInfo(r, DriveOfDl(0)); }
void Fn1CDriveInfo(Regs& r) { AllocationInfo(r, DriveOfDl(r.dl())); }

// 36h: AX sectors per cluster (FFFFh for a bad drive), BX free clusters, CX bytes per sector, DX clusters.
void Fn36FreeSpace(Regs& r) {
  const int drive = DriveOfDl(r.dl());
  DriveSpace space;
  if (drive < 0 || CheckDiskAccess(uint8_t(drive), DiskAccess::Read, DiskArea::Fat) != 0 ||
      !DriveSpaceOf(uint8_t(drive), &space)) {
    r.ax = 0xFFFF;
    return;
  }
  r.ax = space.sectorsPerCluster;
  r.bx = space.freeClusters;
  r.cx = space.bytesPerSector;
  r.dx = space.totalClusters;
}

// 0Dh: DOS writes its buffers back; files here are written through at once.
void Fn0DDiskReset(Regs&) {}


bool IsDisketteCapacity(uint16_t kb) { return FormatOf(kb) != nullptr; }

uint8_t DisketteMediaByte(uint16_t kb) {
  const DisketteFormat* f = FormatOf(kb);
  return f ? f->media : 0;
}

bool InsertDiskette(char letter, const std::string& hostDir, uint16_t kb, bool readOnly, std::string* error) {
  const int d = DriveIndex(letter);
  if (d < 0) {
    *error = std::string("diskette drives are A: and B:, not ") + letter + ":";
    return false;
  }
  const DisketteFormat* f = FormatOf(kb);
  if (!f) {
    *error = "diskette capacity " + std::to_string(kb) + " KB: use 360, 720, 1200 or 1440";
    return false;
  }
  std::string message;
  const std::optional<HostDrive> host = HostDrive::Open(hostDir, false, &message);
  if (!host) {
    *error = message;
    return false;
  }
  if (host->root().size() >= size_t(kMaxHostPath)) {
    *error = "diskette folder path too long: " + hostDir;
    return false;
  }
  DriveEntry& e = State().drives[d];
  std::memset(&e, 0, sizeof e);
  e.present = 1;
  e.floppy = 1;
  e.diskIn = 1;
  e.writeProtect = readOnly ? 1 : 0;
  e.mediaDescriptor = f->media;
  e.capacityKB = kb;
  std::strcpy(e.host, host->root().c_str());
  std::strcpy(e.cwd, "\\");
  return true;
}

void EjectDiskette(char letter) {
  const int d = DriveIndex(letter);
  if (d < 0) return;
  DriveEntry& e = State().drives[d];
  std::memset(&e, 0, sizeof e);
  e.present = 1;
  e.floppy = 1;
  std::strcpy(e.cwd, "\\");
}

void InitDisketteDrives() {
  for (int d = 0; d < 2; ++d) {
    if (!State().drives[d].present) EjectDiskette(char('A' + d));
  }
}

bool IsDisketteDrive(uint8_t drive) {
  if (drive > 1) return false;
  const DriveEntry& e = State().drives[drive];
  return !e.present || e.floppy;
}

bool DriveExists(uint8_t drive) { return drive < 26 && (State().drives[drive].present || IsDisketteDrive(drive)); }

bool DriveSpaceOf(uint8_t drive, DriveSpace* space) {
  if (!DriveExists(drive)) return false;
  const DriveEntry& d = State().drives[drive];
  if (!IsDisketteDrive(drive)) return FixedDriveSpace(d, space);
  const DisketteFormat* f = d.diskIn ? FormatOf(d.capacityKB) : nullptr;
  if (!f) return false;
  space->sectorsPerCluster = f->sectorsPerCluster;
  space->bytesPerSector = kSectorBytes;
  space->totalClusters = f->clusters;
  space->freeClusters = uint16_t(DisketteFreeClusters(d, *f));
  space->media = f->media;
  return true;
}

size_t WritableBytes(uint8_t drive, uint64_t size, uint64_t pos, size_t len) {
  if (len == 0 || !IsDisketteDrive(drive)) return len;
  const DriveEntry& d = State().drives[drive];
  const DisketteFormat* f = d.diskIn ? FormatOf(d.capacityKB) : nullptr;
  if (!f) return len;
  const uint32_t clusterBytes = uint32_t(f->sectorsPerCluster) * kSectorBytes;
  const uint64_t allocated = RoundUp(size, clusterBytes) * clusterBytes;
  if (pos + len <= allocated) return len;
  const uint64_t limit = allocated + uint64_t(DisketteFreeClusters(d, *f)) * clusterBytes;
  if (pos >= limit) return 0;
  return size_t(std::min<uint64_t>(len, limit - pos));
}

bool RoomForDirectory(uint8_t drive) {
  if (!IsDisketteDrive(drive)) return true;
  DriveSpace space;
  return DriveSpaceOf(drive, &space) && space.freeClusters > 0;
}

}  // namespace hub::pc::dos

// Directories: make (39h), remove (3Ah), change (3Bh) and get the current
// directory (47h).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_paths.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {

std::string PathArg(uint16_t seg, uint16_t off) { return PeekString(FarPtr(seg, off), 128); }

bool ReadOnlyDrive(uint8_t drive) { return State().drives[drive].readOnly != 0; }

ResolvedPath DirectoryPath(Regs& r, bool* ignored) {
  return ResolveForCall(PathArg(r.ds, r.dx), PathUse::Directory, false, DiskAccess::Read, DiskArea::Directory,
                        ignored);
}

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn39MakeDirectory(Regs& r) {
  bool ignored = false;
  const ResolvedPath p = DirectoryPath(r, &ignored);
  if (ignored) return Succeed(r);
  if (p.error) return Fail(r, p.error);
  if (p.components.empty() || p.exists || p.blocked || ReadOnlyDrive(p.drive)) return Fail(r, kErrAccessDenied);
  const uint16_t check = CheckDiskWritable(p.drive, DiskArea::Directory);
  if (check == kAccessIgnored) return Succeed(r);
  if (check) return Fail(r, check);
  if (!RoomForDirectory(p.drive)) return Fail(r, kErrAccessDenied);
  if (mkdir(p.host.c_str(), 0755) != 0) return Fail(r, errno == ENOENT ? kErrPathNotFound : kErrAccessDenied);
  Succeed(r);
}

void Fn3ARemoveDirectory(Regs& r) {
  bool ignored = false;
  const ResolvedPath p = DirectoryPath(r, &ignored);
  if (ignored) return Succeed(r);
  if (p.error) return Fail(r, p.error);
  if (!p.isDir) return Fail(r, kErrPathNotFound);
  if (p.dosPath.substr(2) == State().drives[p.drive].cwd) return Fail(r, kErrRemoveCurrentDir);
  if (p.components.empty() || ReadOnlyDrive(p.drive)) return Fail(r, kErrAccessDenied);
  const uint16_t check = CheckDiskWritable(p.drive, DiskArea::Directory);
  if (check == kAccessIgnored) return Succeed(r);
  if (check) return Fail(r, check);
  // A host entry DOS cannot see still keeps the directory from being empty.
  if (rmdir(p.host.c_str()) != 0) return Fail(r, errno == ENOENT ? kErrPathNotFound : kErrAccessDenied);
  Succeed(r);
}

void Fn3BChangeDirectory(Regs& r) {
  bool ignored = false;
  const ResolvedPath p = DirectoryPath(r, &ignored);
  if (ignored) return Fail(r, kErrPathNotFound);
  if (p.error) return Fail(r, p.error);
  if (!p.isDir) return Fail(r, kErrPathNotFound);
  DriveEntry& d = State().drives[p.drive];
  const std::string dir = p.dosPath.substr(2);
  if (dir.size() >= sizeof d.cwd) return Fail(r, kErrPathNotFound);
  std::strcpy(d.cwd, dir.c_str());
  Succeed(r);
}

// 47h: DL the drive (0 current, 1 A:), DS:SI a 64-byte buffer for the path
// without drive and leading backslash.
void Fn47CurrentDirectory(Regs& r) {
  const int drive = r.dl() == 0 ? State().currentDrive : r.dl() - 1;
  if (drive >= 26 || !DriveExists(uint8_t(drive))) return Fail(r, kErrInvalidDrive);
  const char* cwd = State().drives[drive].cwd;
  PokeString(FarPtr(r.ds, r.si), std::string(cwd[0] == '\\' ? cwd + 1 : cwd).substr(0, 63));
  r.ax = 0x0100;
  Succeed(r);
}

}  // namespace hub::pc::dos

// Directory entries by name: delete (41h), get and set attributes (43h),
// rename (56h).
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_paths.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {

std::string PathArg(uint16_t seg, uint16_t off) { return PeekString(FarPtr(seg, off), 128); }

bool ReadOnlyDrive(uint8_t drive) { return State().drives[drive].readOnly != 0; }

// The write that follows the directory read: write protection, a read-only drive.
// 0 to go on, kAccessIgnored, or a DOS error.
uint16_t WriteCheck(uint8_t drive) {
  if (ReadOnlyDrive(drive)) return kErrAccessDenied;
  return CheckDiskWritable(drive, DiskArea::Directory);
}

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn41Delete(Regs& r) {
  bool ignored = false;
  const ResolvedPath p =
      ResolveForCall(PathArg(r.ds, r.dx), PathUse::Lookup, false, DiskAccess::Read, DiskArea::Directory, &ignored);
  if (ignored) return Succeed(r);
  if (p.error) return Fail(r, p.error);
  if (p.device != DeviceId::None) return Fail(r, kErrAccessDenied);
  if (!p.exists) return Fail(r, kErrFileNotFound);
  if (p.isDir || (p.entry.attributes & attr::kReadOnly)) return Fail(r, kErrAccessDenied);
  const uint16_t check = WriteCheck(p.drive);
  if (check == kAccessIgnored) return Succeed(r);
  if (check) return Fail(r, check);
  if (unlink(p.host.c_str()) != 0) return Fail(r, errno == ENOENT ? kErrFileNotFound : kErrAccessDenied);
  Succeed(r);
}

// 4300h: CX = attributes; 4301h: sets them. The host keeps only read-only
// (the owner's write bit); hidden, system and archive are accepted and not kept.
void Fn43Attributes(Regs& r) {
  const uint8_t sub = r.al();
  if (sub > 1) return Fail(r, kErrInvalidFunction);
  if (sub == 1 && (r.cx & (attr::kVolume | attr::kDirectory))) return Fail(r, kErrAccessDenied);
  bool ignored = false;
  const ResolvedPath p =
      ResolveForCall(PathArg(r.ds, r.dx), PathUse::Lookup, false, DiskAccess::Read, DiskArea::Directory, &ignored);
  if (ignored) {
    if (sub == 0) return Fail(r, kErrFileNotFound);
    return Succeed(r);
  }
  if (p.error) return Fail(r, p.error);
  if (!p.exists) return Fail(r, kErrFileNotFound);
  if (sub == 0) {
    r.cx = p.entry.attributes;
    return Succeed(r);
  }
  if (p.isDir) return Succeed(r);
  const bool readOnly = (r.cx & attr::kReadOnly) != 0;
  if (readOnly == ((p.entry.attributes & attr::kReadOnly) != 0)) return Succeed(r);
  const uint16_t check = WriteCheck(p.drive);
  if (check == kAccessIgnored) return Succeed(r);
  if (check) return Fail(r, check);
  // Through a descriptor of the file itself, so that no link is followed.
  const int fd = open(p.host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(r, errno == ENOENT ? kErrFileNotFound : kErrAccessDenied);
  struct stat st {};
  uint16_t error = 0;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = kErrFileNotFound;
  } else {
    const mode_t mode = readOnly ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    if (fchmod(fd, mode & 07777) != 0) error = kErrAccessDenied;
  }
  close(fd);
  if (error) return Fail(r, error);
  Succeed(r);
}

namespace {

// Renames without replacing an entry that appeared meanwhile.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from.c_str(), to.c_str());
}

}  // namespace

// 56h: DS:DX the old name, ES:DI the new one, on the same drive. Files may
// move to another directory; a directory is renamed where it is, unless it
// holds the current directory of its drive.
void Fn56Rename(Regs& r) {
  const std::string oldText = PathArg(r.ds, r.dx);
  const std::string newText = PathArg(r.es, r.di);
  const DosPath oldParsed = ParsePath(oldText, PathUse::Lookup);
  if (oldParsed.error != NameError::None) return Fail(r, uint16_t(oldParsed.error));
  const DosPath newParsed = ParsePath(newText, PathUse::Create);
  if (newParsed.error != NameError::None) return Fail(r, uint16_t(newParsed.error));
  if (oldParsed.drive != newParsed.drive) return Fail(r, kErrNotSameDevice);

  bool ignored = false;
  const ResolvedPath from =
      ResolveForCall(oldText, PathUse::Lookup, false, DiskAccess::Read, DiskArea::Directory, &ignored);
  if (ignored) return Succeed(r);
  if (from.error) return Fail(r, from.error);
  if (from.device != DeviceId::None) return Fail(r, kErrAccessDenied);
  if (!from.exists) return Fail(r, kErrFileNotFound);
  const ResolvedPath to = ResolvePath(newText, PathUse::Create);
  if (to.error) return Fail(r, to.error);
  if (to.device != DeviceId::None || to.exists || to.blocked) return Fail(r, kErrAccessDenied);
  if (from.isDir) {
    const std::vector<std::string> a(from.components.begin(), from.components.end() - 1);
    const std::vector<std::string> b(to.components.begin(), to.components.end() - 1);
    if (a != b) return Fail(r, kErrAccessDenied);
    // The drive's current directory must stay where its name says.
    const std::string dir = from.dosPath.substr(2);
    const std::string cwd = State().drives[from.drive].cwd;
    if (cwd == dir || cwd.rfind(dir + "\\", 0) == 0) return Fail(r, kErrAccessDenied);
  }
  const uint16_t check = WriteCheck(from.drive);
  if (check == kAccessIgnored) return Succeed(r);
  if (check) return Fail(r, check);
  if (RenameNoReplace(from.host, to.host) != 0) return Fail(r, errno == ENOENT ? kErrFileNotFound : kErrAccessDenied);
  Succeed(r);
}

}  // namespace hub::pc::dos

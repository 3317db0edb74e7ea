#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_char_io.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_file_state.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/file_time.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {


long ReadDevice(DeviceId device, uint8_t* buf, size_t len) {
  if (device == DeviceId::Con) return ReadConsole(buf, len);
  return 0;  // NUL and the other devices have nothing to read
}

// The drive behind a file entry, checked for the access (critical error).
// 0 to go on, kAccessIgnored, or a DOS error.
uint16_t CheckEntryDrive(const SftEntry& e, DiskAccess access) {
  return CheckDiskAccess(e.drive, access, DiskArea::Data);
}

}  // namespace

void FinishClose(SftEntry& e) {
  if (e.kind == kSftFile && e.hostFd >= 0) {
    if (e.dateSet) {
      const std::optional<std::time_t> t = UnpackDosDateTime(DosDateTime{e.setDate, e.setTime});
      if (t) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {*t, 0}};
        futimens(e.hostFd, times);
      }
    }
    close(e.hostFd);
  }
  e.hostFd = -1;
}

int OpenDevice(DeviceId device) {
  int i = AllocSft();
  if (i < 0) return -1;
  SftEntry& e = Sft(i);
  e.kind = kSftDevice;
  e.device = device;
  e.accessMode = 2;
  return i;
}

bool EntryWritten(int index) { return FileState().written[index] != 0; }

long ReadEntry(int index, uint8_t* buf, size_t len) {
  SftEntry& e = Sft(index);
  if (e.kind == kSftDevice) return ReadDevice(e.device, buf, len);
  const uint16_t check = CheckEntryDrive(e, DiskAccess::Read);
  if (check == kAccessIgnored) return 0;
  if (check) return -long(check);
  if (e.hostFd < 0) return 0;  // a file "created" after an ignored critical error
  size_t done = 0;
  while (done < len) {
    const ssize_t n = read(e.hostFd, buf + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? long(done) : -long(kErrAccessDenied);
    if (n == 0) break;
    done += size_t(n);
  }
  return long(done);
}

long WriteEntry(int index, const uint8_t* buf, size_t len) {
  SftEntry& e = Sft(index);
  if (e.kind == kSftDevice) {
    if (e.device == DeviceId::Con) ConsoleWrite(buf, len);
    return long(len);
  }
  const uint16_t check = CheckEntryDrive(e, DiskAccess::Write);
  if (check == kAccessIgnored) return long(len);
  if (check) return -long(check);
  if (e.hostFd < 0) return long(len);
  FileState().written[index] = 1;
  if (len == 0) {
    // A write of no bytes makes the position the end of the file.
    const off_t pos = lseek(e.hostFd, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(e.hostFd, pos) != 0) return -long(kErrAccessDenied);
    return 0;
  }
  size_t room = len;
  if (IsDisketteDrive(e.drive)) {
    struct stat st {};
    const off_t pos = lseek(e.hostFd, 0, SEEK_CUR);
    if (pos < 0 || fstat(e.hostFd, &st) != 0) return -long(kErrAccessDenied);
    room = WritableBytes(e.drive, uint64_t(st.st_size), uint64_t(pos), len);
  }
  size_t done = 0;
  while (done < room) {
    const ssize_t n = write(e.hostFd, buf + done, room - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a full host disk: the write is short, as on DOS
    done += size_t(n);
  }
  return long(done);
}

namespace {

std::string PathArg(uint16_t seg, uint16_t off) { return PeekString(FarPtr(seg, off), 128); }

// Installs a new SFT entry under the lowest free handle of the current PSP.
void GiveHandle(Regs& r, int entry) {
  uint16_t psp = State().currentPsp;
  int h = FreeHandle(psp);
  if (h < 0) {
    Release(entry);
    return Fail(r, kErrTooManyOpen);
  }
  SetHandleEntry(psp, uint16_t(h), uint8_t(entry));
  r.ax = uint16_t(h);
  Succeed(r);
}

void GiveDevice(Regs& r, DeviceId device, uint8_t mode) {
  const int e = OpenDevice(device);
  if (e < 0) return Fail(r, kErrTooManyOpen);
  Sft(e).accessMode = mode;
  GiveHandle(r, e);
}

// A file entry for a host descriptor (-1: a file that only seems to exist,
// after an ignored critical error).
void GiveFile(Regs& r, int fd, uint8_t drive, uint8_t mode, bool noInherit, const std::string& name) {
  const int e = AllocSft();
  if (e < 0) {
    if (fd >= 0) close(fd);
    return Fail(r, kErrTooManyOpen);
  }
  SftEntry& s = Sft(e);
  s.kind = kSftFile;
  s.hostFd = fd;
  s.accessMode = mode;
  s.drive = drive;
  s.noInherit = noInherit ? 1 : 0;
  std::strncpy(s.name, name.c_str(), sizeof s.name - 1);
  FileState().written[e] = 0;
  GiveHandle(r, e);
}

// Opens a host file found by a lookup; -1 with errno when it is no plain file any more.
int OpenHost(const std::string& host, int flags) {
  const int fd = open(host.c_str(), flags | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string FinalName(const ResolvedPath& p) { return p.components.empty() ? std::string() : p.components.back(); }

bool ReadOnlyDrive(uint8_t drive) { return State().drives[drive].readOnly != 0; }

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn3CCreate(Regs& r) {
  if (r.cx & (attr::kVolume | attr::kDirectory)) return Fail(r, kErrAccessDenied);
  bool ignored = false;
  const ResolvedPath p =
      ResolveForCall(PathArg(r.ds, r.dx), PathUse::Create, false, DiskAccess::Read, DiskArea::Directory, &ignored);
  if (ignored) return GiveFile(r, -1, p.drive, 2, false, "");
  if (p.error) return Fail(r, p.error);
  if (p.device != DeviceId::None) return GiveDevice(r, p.device, 2);
  if (p.blocked || p.isDir || ReadOnlyDrive(p.drive)) return Fail(r, kErrAccessDenied);
  if (p.exists && (p.entry.attributes & attr::kReadOnly)) return Fail(r, kErrAccessDenied);
  const uint16_t writable = CheckDiskWritable(p.drive, DiskArea::Directory);
  if (writable == kAccessIgnored) return GiveFile(r, -1, p.drive, 2, false, FinalName(p));
  if (writable) return Fail(r, writable);
  const int fd = OpenHost(p.host, p.exists ? (O_RDWR | O_TRUNC) : (O_RDWR | O_CREAT | O_EXCL));
  if (fd < 0) return Fail(r, errno == ENOENT ? kErrPathNotFound : kErrAccessDenied);
  if (r.cx & attr::kReadOnly) fchmod(fd, 0444);
  GiveFile(r, fd, p.drive, 2, false, FinalName(p));
}

void Fn3DOpen(Regs& r) {
  const uint8_t mode = uint8_t(r.al() & 0x07);
  if (mode > 2) return Fail(r, kErrInvalidAccess);
  bool ignored = false;
  const ResolvedPath p =
      ResolveForCall(PathArg(r.ds, r.dx), PathUse::Lookup, false, DiskAccess::Read, DiskArea::Directory, &ignored);
  if (ignored) return Fail(r, kErrFileNotFound);  // the directory read as empty
  if (p.error) return Fail(r, p.error);
  if (p.device != DeviceId::None) return GiveDevice(r, p.device, mode);
  if (!p.exists) return Fail(r, kErrFileNotFound);
  if (p.isDir) return Fail(r, kErrAccessDenied);
  if (mode != 0 && (ReadOnlyDrive(p.drive) || (p.entry.attributes & attr::kReadOnly)))
    return Fail(r, kErrAccessDenied);
  const int fd = OpenHost(p.host, mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR);
  if (fd < 0) return Fail(r, errno == ENOENT ? kErrFileNotFound : kErrAccessDenied);
  GiveFile(r, fd, p.drive, mode, (r.al() & 0x80) != 0, FinalName(p));
}

void Fn3EClose(Regs& r) {
  if (!CloseHandle(State().currentPsp, r.bx)) return Fail(r, kErrInvalidHandle);
  Succeed(r);
}

void Fn3FRead(Regs& r) {
  const int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  if (Sft(e).accessMode == 1) return Fail(r, kErrAccessDenied);
  const long n = ReadEntry(e, RealAt(FarPtr(r.ds, r.dx), r.cx), r.cx);
  if (n < 0) return Fail(r, uint16_t(-n));
  r.ax = uint16_t(n);
  Succeed(r);
}

void Fn40Write(Regs& r) {
  const int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  if (Sft(e).accessMode == 0) return Fail(r, kErrAccessDenied);
  const long n = WriteEntry(e, RealAt(FarPtr(r.ds, r.dx), r.cx), r.cx);
  if (n < 0) return Fail(r, uint16_t(-n));
  r.ax = uint16_t(n);
  Succeed(r);
}

void Fn42Seek(Regs& r) {
  const int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  if (r.al() > 2) return Fail(r, kErrInvalidFunction);
  SftEntry& s = Sft(e);
  if (s.kind == kSftDevice || s.hostFd < 0) {
    r.ax = 0;
    r.dx = 0;
    return Succeed(r);
  }
  const int32_t delta = int32_t((uint32_t(r.cx) << 16) | r.dx);
  const off_t base = r.al() == 0 ? 0 : lseek(s.hostFd, 0, r.al() == 1 ? SEEK_CUR : SEEK_END);
  const int64_t target = r.al() == 0 ? int64_t(uint32_t(delta)) : int64_t(base) + delta;
  if (base < 0 || target < 0) return Fail(r, kErrInvalidFunction);
  const off_t pos = lseek(s.hostFd, off_t(target), SEEK_SET);
  if (pos < 0) return Fail(r, kErrInvalidFunction);
  r.ax = uint16_t(pos);
  r.dx = uint16_t(uint32_t(pos) >> 16);
  Succeed(r);
}

void Fn45Duplicate(Regs& r) {
  const int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  AddRef(e);
  GiveHandle(r, e);
}

void Fn46ForceDuplicate(Regs& r) {
  const uint16_t psp = State().currentPsp;
  const int e = CurrentEntry(r.bx);
  if (e < 0 || r.cx >= JftSize(psp)) return Fail(r, kErrInvalidHandle);
  if (r.cx == r.bx) return Succeed(r);
  CloseHandle(psp, r.cx);
  AddRef(e);
  SetHandleEntry(psp, r.cx, uint8_t(e));
  Succeed(r);
}

// 5700h: CX time, DX date of the file (a date set by 5701h and not yet
// applied counts); 5701h: the date and time the file gets when it is closed.
void Fn57FileDate(Regs& r) {
  const int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  SftEntry& s = Sft(e);
  if (r.al() > 1 || s.kind != kSftFile) return Fail(r, kErrInvalidFunction);
  if (r.al() == 1) {
    s.dateSet = 1;
    s.setTime = r.cx;
    s.setDate = r.dx;
    return Succeed(r);
  }
  DosDateTime stamp = kEarliestDosDateTime;
  struct stat st {};
  if (s.dateSet) {
    stamp = DosDateTime{s.setDate, s.setTime};
  } else if (s.hostFd >= 0 && fstat(s.hostFd, &st) == 0) {
    stamp = PackDosDateTime(st.st_mtime);
  }
  r.cx = stamp.time;
  r.dx = stamp.date;
  Succeed(r);
}

}  // namespace hub::pc::dos

#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_console.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_paths.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {

void FinishClose(SftEntry& e) {
  if (e.kind == 1 && e.hostFd >= 0) {
    close(e.hostFd);
  }
  e.hostFd = -1;
}

int OpenDevice(DeviceId device) {
  int i = AllocSft();
  if (i < 0) return -1;
  SftEntry& e = Sft(i);
  e.kind = 2;
  e.device = device;
  e.accessMode = 2;
  return i;
}

long ReadEntry(int index, uint8_t* buf, size_t len) {
  SftEntry& e = Sft(index);
  if (e.kind == 2) {
    switch (e.device) {
      case DeviceId::Nul:
        return 0;
      default:
        return 0;
    }
  }
  ssize_t n = read(e.hostFd, buf, len);
  if (n < 0) return -long(kErrAccessDenied);
  return long(n);
}

long WriteEntry(int index, const uint8_t* buf, size_t len) {
  SftEntry& e = Sft(index);
  if (e.kind == 2) {
    if (e.device == DeviceId::Con) ConsoleWrite(buf, len);
    return long(len);
  }
  if (len == 0) {
    off_t pos = lseek(e.hostFd, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(e.hostFd, pos) != 0) return -long(kErrAccessDenied);
    return 0;
  }
  size_t done = 0;
  while (done < len) {
    ssize_t n = write(e.hostFd, buf + done, len - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  return long(done);
}

namespace {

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

void OpenCommon(Regs& r, bool create) {
  ResolvedPath p = ResolvePath(PeekString(FarPtr(r.ds, r.dx), 128));
  if (p.error) return Fail(r, p.error);
  uint8_t mode = create ? 2 : uint8_t(r.al() & 0x07);
  if (mode > 2) return Fail(r, kErrInvalidAccess);
  if (p.device != DeviceId::None) {
    int e = OpenDevice(p.device);
    if (e < 0) return Fail(r, kErrTooManyOpen);
    Sft(e).accessMode = mode;
    return GiveHandle(r, e);
  }
  const DriveEntry& d = State().drives[p.drive];
  if (p.isDir) return Fail(r, kErrAccessDenied);
  if (!create && !p.exists) return Fail(r, kErrFileNotFound);
  if ((create || mode != 0) && d.readOnly) return Fail(r, kErrAccessDenied);
  int flags = create ? (O_RDWR | O_CREAT | O_TRUNC) : mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
  int fd = open(p.host.c_str(), flags | O_NOFOLLOW, 0644);
  if (fd < 0) return Fail(r, errno == ENOENT ? kErrFileNotFound : kErrAccessDenied);
  if (create && (r.cx & 0x01)) fchmod(fd, 0444);
  int e = AllocSft();
  if (e < 0) {
    close(fd);
    return Fail(r, kErrTooManyOpen);
  }
  SftEntry& s = Sft(e);
  s.kind = 1;
  s.hostFd = fd;
  s.accessMode = mode;
  s.drive = p.drive;
  s.noInherit = create ? 0 : uint8_t(r.al() >> 7);
  std::string name = p.dosPath.substr(p.dosPath.rfind('\\') + 1);
  std::strncpy(s.name, name.c_str(), sizeof s.name - 1);
  GiveHandle(r, e);
}

void Fn3CCreate(Regs& r) { OpenCommon(r, true); }
void Fn3DOpen(Regs& r) { OpenCommon(r, false); }
void Fn3EClose(Regs& r) {
  if (!CloseHandle(State().currentPsp, r.bx)) return Fail(r, kErrInvalidHandle);
  Succeed(r);
}
void Fn3FRead(Regs& r) {
  int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  if (Sft(e).accessMode == 1) return Fail(r, kErrAccessDenied);
  long n = ReadEntry(e, RealAt(FarPtr(r.ds, r.dx), r.cx), r.cx);
  if (n < 0) return Fail(r, uint16_t(-n));
  r.ax = uint16_t(n);
  Succeed(r);
}
void Fn40Write(Regs& r) {
  int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  if (Sft(e).accessMode == 0) return Fail(r, kErrAccessDenied);
  long n = WriteEntry(e, RealAt(FarPtr(r.ds, r.dx), r.cx), r.cx);
  if (n < 0) return Fail(r, uint16_t(-n));
  r.ax = uint16_t(n);
  Succeed(r);
}
void Fn42Seek(Regs& r) {
  int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  if (r.al() > 2) return Fail(r, kErrInvalidFunction);
  SftEntry& s = Sft(e);
  if (s.kind == 2) {
    r.ax = 0;
    r.dx = 0;
    return Succeed(r);
  }
  int32_t delta = int32_t((uint32_t(r.cx) << 16) | r.dx);
  off_t base = r.al() == 0 ? 0 : lseek(s.hostFd, 0, r.al() == 1 ? SEEK_CUR : SEEK_END);
  int64_t target = r.al() == 0 ? int64_t(uint32_t(delta)) : int64_t(base) + delta;
  if (target < 0) return Fail(r, kErrInvalidFunction);
  off_t pos = lseek(s.hostFd, off_t(target), SEEK_SET);
  if (pos < 0) return Fail(r, kErrInvalidFunction);
  r.ax = uint16_t(pos);
  r.dx = uint16_t(uint32_t(pos) >> 16);
  Succeed(r);
}

void Fn45Duplicate(Regs& r) {
  int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  AddRef(e);
  GiveHandle(r, e);
}
void Fn46ForceDuplicate(Regs& r) {
  uint16_t psp = State().currentPsp;
  int e = CurrentEntry(r.bx);
  if (e < 0 || r.cx >= JftSize(psp)) return Fail(r, kErrInvalidHandle);
  if (r.cx == r.bx) return Succeed(r);
  CloseHandle(psp, r.cx);
  AddRef(e);
  SetHandleEntry(psp, r.cx, uint8_t(e));
  Succeed(r);
}

struct Registrar {
  Registrar() {
    RegisterInt21(0x3C, Fn3CCreate);
    RegisterInt21(0x3D, Fn3DOpen);
    RegisterInt21(0x3E, Fn3EClose);
    RegisterInt21(0x3F, Fn3FRead);
    RegisterInt21(0x40, Fn40Write);
    RegisterInt21(0x42, Fn42Seek);
    RegisterInt21(0x45, Fn45Duplicate);
    RegisterInt21(0x46, Fn46ForceDuplicate);
  }
} gRegistrar;

}  // namespace
}  // namespace hub::pc::dos

#include "platform/runtime/dos_calls.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::pc {

namespace {

constexpr size_t kMaxPathChars = 127;

// The registers of a call: AX and DX, then DS:DX at p, DS:SI at p, or a handle in BX.
Regs WithAx(uint16_t ax, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.dx = dx;
  return r;
}

Regs WithPointer(uint16_t ax, FarPtr p) {
  Regs r = WithAx(ax, p.off);
  r.ds = p.seg;
  return r;
}

Regs WithSource(uint16_t ax, FarPtr p, uint16_t dx = 0) {
  Regs r = WithAx(ax, dx);
  r.ds = p.seg;
  r.si = p.off;
  return r;
}

Regs WithHandle(uint16_t ax, uint16_t handle) {
  Regs r = WithAx(ax);
  r.bx = handle;
  return r;
}

// A host name as DOS reads it: up to its first NUL, at most 127 characters,
// NUL-terminated in the transfer area.
class NameArg {
 public:
  explicit NameArg(std::string_view name) : s_(kMaxPathChars + 1) {
    name = name.substr(0, std::min({name.find('\0'), name.size(), kMaxPathChars}));
    std::memcpy(s_.host(), name.data(), name.size());
    s_.host()[name.size()] = 0;
  }
  FarPtr ptr() const { return s_.ptr(); }

 private:
  Scratch s_;
};

// An EMS handle name in the transfer area: 8 bytes, NUL-padded.
class EmsNameArg {
 public:
  explicit EmsNameArg(std::string_view name) : s_(kEmsNameSize) {
    std::memset(s_.host(), 0, kEmsNameSize);
    std::memcpy(s_.host(), name.data(), std::min<size_t>(name.size(), kEmsNameSize));
  }
  FarPtr ptr() const { return s_.ptr(); }

 private:
  Scratch s_;
};

uint16_t AnswerAx(Regs& r, uint16_t* out) {
  const uint16_t err = DosCall(r);
  if (!err && out) *out = r.ax;
  return err;
}

}  // namespace

uint16_t DosCall(Regs& r) {
  r.set_carry(true);
  dos::Dos(r);
  if (!r.carry()) return 0;
  return r.ax ? r.ax : uint16_t(dos::kErrInvalidFunction);
}

void DosPrint(FarPtr p) {
  Regs r = WithPointer(0x0900, p);
  DosCall(r);
}

void DosPutChar(char c) {
  Regs r = WithAx(0x0200, uint8_t(c));
  DosCall(r);
}

uint8_t DosReadRaw() {
  Regs r = WithAx(0x0700);
  DosCall(r);
  return r.al();
}

uint8_t DosReadNoEcho() {
  Regs r = WithAx(0x0800);
  DosCall(r);
  return r.al();
}

bool DosDirectInput(uint8_t* c) {
  Regs r = WithAx(0x0600, 0x00FF);
  DosCall(r);
  if (r.zero()) return false;
  *c = r.al();
  return true;
}

bool DosInputReady() {
  Regs r = WithAx(0x0B00);
  DosCall(r);
  return r.al() == 0xFF;
}

void DosBufferedInput(FarPtr p) {
  Regs r = WithPointer(0x0A00, p);
  DosCall(r);
}

void DosSetBreakCheck(bool on) {
  Regs r = WithAx(0x3301, on ? 1 : 0);
  DosCall(r);
}

uint16_t DosCreate(FarPtr name, uint16_t* handle) {
  Regs r = WithPointer(0x3C00, name);
  r.cx = 0;
  return AnswerAx(r, handle);
}

uint16_t DosCreate(std::string_view name, uint16_t* handle) { return DosCreate(NameArg(name).ptr(), handle); }

uint16_t DosOpen(FarPtr name, uint8_t mode, uint16_t* handle) {
  Regs r = WithPointer(uint16_t(0x3D00 | mode), name);
  return AnswerAx(r, handle);
}

uint16_t DosOpen(std::string_view name, uint8_t mode, uint16_t* handle) {
  return DosOpen(NameArg(name).ptr(), mode, handle);
}

uint16_t DosClose(uint16_t handle) {
  Regs r = WithHandle(0x3E00, handle);
  return DosCall(r);
}

namespace {

// 3Fh or 40h: count bytes between the handle and the buffer.
uint16_t Transfer(uint16_t ax, uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done) {
  Regs r = WithPointer(ax, buffer);
  r.bx = handle;
  r.cx = count;
  uint16_t err = DosCall(r);
  *done = err ? 0 : r.ax;
  return err;
}

}  // namespace

uint16_t DosRead(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done) {
  return Transfer(0x3F00, handle, buffer, count, done);
}

uint16_t DosWrite(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done) {
  return Transfer(0x4000, handle, buffer, count, done);
}

uint16_t DosWriteThrough(FarPtr handler, uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done) {
  Regs r = WithPointer(0x4000, buffer);
  r.bx = handle;
  r.cx = count;
  CallHandler(handler, r);
  if (r.carry()) {
    *done = 0;
    return r.ax;
  }
  *done = r.ax;
  return 0;
}

uint16_t DosSeek(uint16_t handle, uint8_t origin, uint32_t offset, uint32_t* position) {
  Regs r = WithHandle(uint16_t(0x4200 | origin), handle);
  r.cx = uint16_t(offset >> 16);
  r.dx = uint16_t(offset);
  uint16_t err = DosCall(r);
  if (!err && position) *position = (uint32_t(r.dx) << 16) | r.ax;
  return err;
}

uint16_t DosFileSize(uint16_t handle, uint32_t* size) { return DosSeek(handle, 2, 0, size); }

uint16_t DosSeekStart(uint16_t handle) { return DosSeek(handle, 0, 0); }

uint16_t DosDelete(FarPtr name) {
  Regs r = WithPointer(0x4100, name);
  return DosCall(r);
}

uint16_t DosDelete(std::string_view name) { return DosDelete(NameArg(name).ptr()); }

uint16_t DosRename(std::string_view from, std::string_view to) {
  NameArg a(from), b(to);
  Regs r = WithPointer(0x5600, a.ptr());
  r.es = b.ptr().seg;
  r.di = b.ptr().off;
  return DosCall(r);
}

uint16_t DosDuplicate(uint16_t handle, uint16_t* copy) {
  Regs r = WithHandle(0x4500, handle);
  return AnswerAx(r, copy);
}

uint16_t DosForceDuplicate(uint16_t handle, uint16_t target) {
  Regs r = WithHandle(0x4600, handle);
  r.cx = target;
  return DosCall(r);
}

uint16_t DosDeviceInfo(uint16_t handle, uint16_t* info) {
  Regs r = WithHandle(0x4400, handle);
  uint16_t err = DosCall(r);
  if (!err) *info = r.dx;
  return err;
}

uint16_t DosOutputStatus(uint16_t handle, uint8_t* ready) {
  Regs r = WithHandle(0x4407, handle);
  uint16_t err = DosCall(r);
  if (!err) *ready = r.al();
  return err;
}

uint16_t DosGetFileTime(uint16_t handle, uint16_t* date, uint16_t* time) {
  Regs r = WithHandle(0x5700, handle);
  uint16_t err = DosCall(r);
  if (!err) {
    *date = r.dx;
    *time = r.cx;
  }
  return err;
}

uint16_t DosSetFileTime(uint16_t handle, uint16_t date, uint16_t time) {
  Regs r = WithHandle(0x5701, handle);
  r.cx = time;
  r.dx = date;
  return DosCall(r);
}

uint16_t DosMakeDirectory(std::string_view path) {
  Regs r = WithPointer(0x3900, NameArg(path).ptr());
  return DosCall(r);
}

uint16_t DosRemoveDirectory(std::string_view path) {
  Regs r = WithPointer(0x3A00, NameArg(path).ptr());
  return DosCall(r);
}

uint16_t DosChangeDirectory(std::string_view path) {
  Regs r = WithPointer(0x3B00, NameArg(path).ptr());
  return DosCall(r);
}

uint16_t DosCurrentDirectory(uint8_t drive, std::string* dir) {
  constexpr size_t kDirBytes = 64;
  Scratch s(kDirBytes);
  std::memset(s.host(), 0, kDirBytes);
  Regs r = WithAx(0x4700);
  r.set_dl(uint8_t(drive + 1));
  r.ds = s.ptr().seg;
  r.si = s.ptr().off;
  uint16_t err = DosCall(r);
  if (!err) *dir = PeekString(s.ptr(), kDirBytes);
  return err;
}

uint8_t DosCurrentDrive() {
  Regs r = WithAx(0x1900);
  DosCall(r);
  return r.al();
}

uint8_t DosSelectDrive(uint8_t drive) {
  Regs r = WithAx(0x0E00);
  r.set_dl(drive);
  DosCall(r);
  return r.al();
}

bool DosDriveMedia(uint8_t drive, uint8_t* media) {
  Regs r = WithAx(0x1C00);
  r.set_dl(uint8_t(drive + 1));
  DosCall(r);
  *media = Peek8(FarPtr(r.ds, r.bx));
  return r.al() != 0xFF;
}

bool DosFreeSpace(uint8_t drive, DiskSpace* space) {
  Regs r = WithAx(0x3600);
  r.set_dl(uint8_t(drive + 1));
  DosCall(r);
  // FFFFh is DOS's answer for an invalid drive; an unchanged AH is no answer.
  if (r.ax == 0xFFFF || r.ah() == 0x36) return false;
  *space = DiskSpace{r.ax, r.bx, r.cx, r.dx};
  return true;
}

void DosSetDta(FarPtr dta) {
  Regs r = WithPointer(0x1A00, dta);
  DosCall(r);
}

uint16_t DosFindFirst(std::string_view pattern, uint8_t attributes) {
  Regs r = WithPointer(0x4E00, NameArg(pattern).ptr());
  r.cx = attributes;
  return DosCall(r);
}

uint16_t DosFindNext() {
  Regs r = WithAx(0x4F00);
  return DosCall(r);
}

uint16_t DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
  Regs r = WithAx(0x4800);
  r.bx = paragraphs;
  uint16_t err = DosCall(r);
  if (!err) *segment = r.ax;
  if (largest) *largest = r.bx;
  return err;
}

uint16_t DosFree(uint16_t segment) {
  Regs r = WithAx(0x4900);
  r.es = segment;
  return DosCall(r);
}

uint16_t DosResize(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
  Regs r = WithAx(0x4A00);
  r.es = segment;
  r.bx = paragraphs;
  uint16_t err = DosCall(r);
  if (largest) *largest = r.bx;
  return err;
}

uint16_t DosExec(FarPtr path, FarPtr block) {
  Regs r = WithPointer(0x4B00, path);
  r.es = block.seg;
  r.bx = block.off;
  return DosCall(r);
}

uint16_t DosLoadOverlay(FarPtr path, uint16_t loadSegment, uint16_t relocation) {
  Scratch block(4);  // the overlay parameter block: load segment, relocation factor
  Poke16(block.ptr(), loadSegment);
  Poke16(block.ptr() + 2, relocation);
  Regs r = WithPointer(0x4B03, path);
  r.es = block.ptr().seg;
  r.bx = block.ptr().off;
  return DosCall(r);
}

uint16_t DosLoadOverlay(std::string_view path, uint16_t loadSegment, uint16_t relocation) {
  return DosLoadOverlay(NameArg(path).ptr(), loadSegment, relocation);
}

uint16_t DosReturnWord() {
  Regs r = WithAx(0x4D00);
  DosCall(r);
  return r.ax;
}

void DosExit(uint8_t code) {
  Regs r = WithAx(uint16_t(0x4C00 | code));
  DosCall(r);
  dos::Terminate(code);  // 4Ch does not return; this ends the process should a hook return
}

namespace {

uint16_t PspCall(uint16_t ax) {
  Regs r;
  r.ax = ax;
  r.bx = 0;
  DosCall(r);
  return r.bx;
}

}  // namespace

uint16_t DosCurrentPsp() { return PspCall(0x6200); }

uint16_t DosCurrentPspDos2() { return PspCall(0x5100); }

FarPtr DosGetVector(uint8_t n) {
  Regs r = WithAx(uint16_t(0x3500 | n));
  DosCall(r);
  return FarPtr(r.es, r.bx);
}

void DosSetVector(uint8_t n, FarPtr handler) {
  Regs r = WithPointer(uint16_t(0x2500 | n), handler);
  DosCall(r);
}

void DosVersion(uint8_t* major, uint8_t* minor) {
  Regs r = WithAx(0x3000);
  DosCall(r);
  *major = r.al();
  *minor = r.ah();
}

DosDate DosGetDate() {
  Regs r = WithAx(0x2A00);
  DosCall(r);
  return {r.cx, r.dh(), r.dl(), r.al()};
}

DosTime DosGetTime() {
  Regs r = WithAx(0x2C00);
  DosCall(r);
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

bool DosDesqviewPresent() {
  Regs r = WithAx(0x2B01);
  r.cx = 0x4445;
  r.dx = 0x5351;
  DosCall(r);
  return r.al() != 0xFF;
}

uint16_t DosExtendedError() {
  Regs r = WithAx(0x5900);
  r.bx = 0;
  DosCall(r);
  return r.ax;
}

void DosWriteText(uint16_t handle, std::string_view text) {
  constexpr size_t kPiece = 1024;
  while (!text.empty()) {
    const size_t n = std::min(text.size(), kPiece);
    Scratch s(n);
    std::memcpy(s.host(), text.data(), n);
    uint16_t done = 0;
    if (DosWrite(handle, s.ptr(), uint16_t(n), &done) || done == 0) return;
    text.remove_prefix(std::min<size_t>(n, done));
  }
}

uint16_t EmsCall(Regs& r) {
  Int(0x67, r);
  return r.ax;
}

uint16_t EmsGetStatus() {
  Regs r = WithAx(0x4000);
  return EmsCall(r);
}

uint16_t EmsPageFrame(uint16_t* segment) {
  Regs r = WithAx(0x4100);
  const uint16_t ax = EmsCall(r);
  if (EmsStatus(ax) == 0) *segment = r.bx;
  return ax;
}

uint16_t EmsUnallocatedPages(uint16_t* pages) {
  Regs r = WithAx(0x4200);
  const uint16_t ax = EmsCall(r);
  if (EmsStatus(ax) == 0) *pages = r.bx;
  return ax;
}

uint16_t EmsAllocate(uint16_t pages, uint16_t* handle) {
  Regs r = WithAx(0x4300);
  r.bx = pages;
  const uint16_t ax = EmsCall(r);
  if (EmsStatus(ax) == 0) *handle = r.dx;
  return ax;
}

uint16_t EmsMapPage(uint16_t handle, uint16_t logical, uint8_t physical) {
  Regs r = WithAx(uint16_t(0x4400 | physical), handle);
  r.bx = logical;
  return EmsCall(r);
}

uint16_t EmsFree(uint16_t handle) {
  Regs r = WithAx(0x4500, handle);
  return EmsCall(r);
}

uint16_t EmsVersion() {
  Regs r = WithAx(0x4600);
  return EmsCall(r);
}

uint16_t EmsHandlePages(uint16_t handle, uint16_t* pages) {
  Regs r = WithAx(0x4C00, handle);
  const uint16_t ax = EmsCall(r);
  if (EmsStatus(ax) == 0) *pages = r.bx;
  return ax;
}

uint16_t EmsSavePartialMap(FarPtr list, FarPtr save) {
  Regs r = WithSource(0x4F00, list);
  r.es = save.seg;
  r.di = save.off;
  return EmsCall(r);
}

uint16_t EmsRestorePartialMap(FarPtr save) {
  Regs r = WithSource(0x4F01, save);
  return EmsCall(r);
}

uint16_t EmsPartialMapSize(uint16_t pages) {
  Regs r = WithAx(0x4F02);
  r.bx = pages;
  return EmsCall(r);
}

uint16_t EmsSetHandleName(uint16_t handle, FarPtr name) {
  Regs r = WithSource(0x5301, name, handle);
  return EmsCall(r);
}

uint16_t EmsSetHandleName(uint16_t handle, std::string_view name) {
  return EmsSetHandleName(handle, EmsNameArg(name).ptr());
}

uint16_t EmsFindHandle(FarPtr name, uint16_t* handle) {
  Regs r = WithSource(0x5401, name);
  const uint16_t ax = EmsCall(r);
  if (EmsStatus(ax) == 0) *handle = r.dx;
  return ax;
}

uint16_t EmsFindHandle(std::string_view name, uint16_t* handle) {
  return EmsFindHandle(EmsNameArg(name).ptr(), handle);
}

uint16_t EmsHandleDirectory(FarPtr directory) {
  Regs r = WithAx(0x5400);
  r.es = directory.seg;
  r.di = directory.off;
  return EmsCall(r);
}

void EmsFreeNamedHandle(FarPtr name) {
  uint16_t handle = 0;
  if (EmsStatus(EmsFindHandle(name, &handle)) == 0) EmsFree(handle);
}

void EmsFreeNamedHandle(std::string_view name) { EmsFreeNamedHandle(EmsNameArg(name).ptr()); }

uint16_t EmsFreeHandlesNamed(FarPtr directory, unsigned entries, std::string_view prefix, bool* failedList) {
  *failedList = false;
  const uint16_t ax = EmsHandleDirectory(directory);
  if (EmsStatus(ax)) {
    *failedList = true;
    return ax;
  }
  const unsigned count = std::min<unsigned>(ax & 0xFF, entries);
  for (unsigned i = 0; i < count; ++i) {
    const FarPtr entry = directory + int(kEmsDirectoryEntryBytes * i);
    if (std::memcmp(RealAt(entry + 2, prefix.size()), prefix.data(), prefix.size()) != 0) continue;
    if (const uint16_t status = EmsFree(Peek16(entry)); EmsStatus(status)) return status;
  }
  return 0;
}

}  // namespace hub::pc

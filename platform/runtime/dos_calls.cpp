#include "platform/runtime/dos_calls.h"

#include "platform/dos/dos_kernel.h"
#include "platform/machine/regs.h"
#include "platform/machine/scratch.h"

#include <algorithm>
#include <cstring>

namespace hub::pc {

namespace {

uint16_t Call(Regs& r) {
  dos::Dos(r);
  return r.carry() ? r.ax : 0;
}

Regs WithName(uint16_t ax, FarPtr name) {
  Regs r;
  r.ax = ax;
  r.ds = name.seg;
  r.dx = name.off;
  return r;
}

}  // namespace

void DosPrint(FarPtr p) {
  Regs r = WithName(0x0900, p);
  dos::Dos(r);
}

uint16_t DosCreate(FarPtr name, uint16_t* handle) {
  Regs r = WithName(0x3C00, name);
  r.cx = 0;
  uint16_t err = Call(r);
  if (!err) *handle = r.ax;
  return err;
}

uint16_t DosOpen(FarPtr name, uint8_t mode, uint16_t* handle) {
  Regs r = WithName(uint16_t(0x3D00 | mode), name);
  uint16_t err = Call(r);
  if (!err) *handle = r.ax;
  return err;
}

uint16_t DosClose(uint16_t handle) {
  Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  return Call(r);
}

uint16_t DosRead(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done) {
  Regs r = WithName(0x3F00, buffer);
  r.bx = handle;
  r.cx = count;
  uint16_t err = Call(r);
  *done = err ? 0 : r.ax;
  return err;
}

uint16_t DosWrite(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done) {
  Regs r = WithName(0x4000, buffer);
  r.bx = handle;
  r.cx = count;
  uint16_t err = Call(r);
  *done = err ? 0 : r.ax;
  return err;
}

uint16_t DosFileSize(uint16_t handle, uint32_t* size) {
  Regs r;
  r.ax = 0x4202;
  r.bx = handle;
  uint16_t err = Call(r);
  if (!err) *size = (uint32_t(r.dx) << 16) | r.ax;
  return err;
}

uint16_t DosSeekStart(uint16_t handle) {
  Regs r;
  r.ax = 0x4200;
  r.bx = handle;
  return Call(r);
}

uint16_t DosDelete(FarPtr name) {
  Regs r = WithName(0x4100, name);
  return Call(r);
}

uint16_t DosDuplicate(uint16_t handle, uint16_t* copy) {
  Regs r;
  r.ax = 0x4500;
  r.bx = handle;
  uint16_t err = Call(r);
  if (!err) *copy = r.ax;
  return err;
}

uint16_t DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
  Regs r;
  r.ax = 0x4800;
  r.bx = paragraphs;
  uint16_t err = Call(r);
  if (!err) *segment = r.ax;
  if (largest) *largest = r.bx;
  return err;
}

uint16_t DosFree(uint16_t segment) {
  Regs r;
  r.ax = 0x4900;
  r.es = segment;
  return Call(r);
}

uint16_t DosResize(uint16_t segment, uint16_t paragraphs) {
  Regs r;
  r.ax = 0x4A00;
  r.es = segment;
  r.bx = paragraphs;
  return Call(r);
}

uint16_t DosExec(FarPtr path, FarPtr block) {
  Regs r = WithName(0x4B00, path);
  r.es = block.seg;
  r.bx = block.off;
  return Call(r);
}

uint16_t DosReturnWord() {
  Regs r;
  r.ax = 0x4D00;
  dos::Dos(r);
  return r.ax;
}

void DosExit(uint8_t code) {
  Regs r;
  r.ax = uint16_t(0x4C00 | code);
  dos::Dos(r);
  __builtin_unreachable();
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

}  // namespace hub::pc

#include "platform/dos/dos_handles.h"

#include <unistd.h>

#include <cstring>

#include "platform/dos/dos_files.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {

int AllocSft() {
  DosState& s = State();
  for (int i = 0; i < kSftSize; ++i) {
    if (s.sft[i].refs == 0) {
      SftEntry& e = s.sft[i];
      std::memset(&e, 0, sizeof e);
      e.hostFd = -1;
      e.refs = 1;
      return i;
    }
  }
  return -1;
}

SftEntry& Sft(int index) { return State().sft[index]; }

void AddRef(int index) { ++State().sft[index].refs; }

void Release(int index, bool closeHost) {
  SftEntry& e = State().sft[index];
  if (e.refs == 0) return;
  if (--e.refs > 0) return;
  if (closeHost) FinishClose(e);
  e.kind = kSftFree;
  e.hostFd = -1;
}

uint16_t JftSize(uint16_t psp) { return Peek16(FarPtr(psp, 0x32)); }

static FarPtr JftAt(uint16_t psp) { return PeekFar(FarPtr(psp, 0x34)); }

int HandleEntry(uint16_t psp, uint16_t handle) {
  if (handle >= JftSize(psp)) return -1;
  uint8_t v = Peek8(JftAt(psp) + handle);
  if (v == kJftUnused || v >= kSftSize || State().sft[v].refs == 0) return -1;
  return v;
}

void SetHandleEntry(uint16_t psp, uint16_t handle, uint8_t index) { Poke8(JftAt(psp) + handle, index); }

int FreeHandle(uint16_t psp) {
  uint16_t n = JftSize(psp);
  for (uint16_t h = 0; h < n; ++h) {
    if (Peek8(JftAt(psp) + h) == kJftUnused) return h;
  }
  return -1;
}

bool CloseHandle(uint16_t psp, uint16_t handle, bool closeHost) {
  int e = HandleEntry(psp, handle);
  if (e < 0) return false;
  SetHandleEntry(psp, handle, kJftUnused);
  Release(e, closeHost);
  return true;
}

void CloseAllHandles(uint16_t psp, bool closeHost) {
  uint16_t n = JftSize(psp);
  for (uint16_t h = 0; h < n; ++h) CloseHandle(psp, h, closeHost);
}

}  // namespace hub::pc::dos

// The system file table and the job file tables in the PSPs.
#pragma once
#include <cstdint>

#include "platform/dos/dos_state.h"

namespace hub::pc::dos {

constexpr uint8_t kJftUnused = 0xFF;

// A free system file table entry with one reference, or -1 (DOS error 4).
int AllocSft();
SftEntry& Sft(int index);
// Adds a reference (a handle copied by 45h/46h or inherited by a child).
void AddRef(int index);
// Drops a reference; the last one closes the host descriptor when closeHost.
void Release(int index, bool closeHost = true);

uint16_t JftSize(uint16_t psp);
// The SFT index of a handle of a PSP, or -1 when the handle is not open.
int HandleEntry(uint16_t psp, uint16_t handle);
void SetHandleEntry(uint16_t psp, uint16_t handle, uint8_t index);
// The lowest unused handle of the PSP, or -1.
int FreeHandle(uint16_t psp);
// Closes a handle; false when it was not open.
bool CloseHandle(uint16_t psp, uint16_t handle, bool closeHost = true);
// Closes every handle of the PSP (program end).
void CloseAllHandles(uint16_t psp, bool closeHost);

// The current program's handle, or -1.
inline int CurrentEntry(uint16_t handle) { return HandleEntry(State().currentPsp, handle); }

}  // namespace hub::pc::dos

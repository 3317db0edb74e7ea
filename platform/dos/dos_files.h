// DOS file and directory services (3Ch-47h, 4Eh/4Fh, 56h, 57h and others) and
// the device I/O behind handles.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_state.h"

namespace hub::pc::dos {

// The last reference of a file entry went away: applies a pending 5701h date
// and closes the host descriptor.
void FinishClose(SftEntry& e);

// Reads or writes through an SFT entry (file or device). Return the byte count
// or a negative DOS error code.
long ReadEntry(int index, uint8_t* buf, size_t len);
long WriteEntry(int index, const uint8_t* buf, size_t len);

// A device entry with one reference (for the standard handles).
int OpenDevice(DeviceId device);

}  // namespace hub::pc::dos

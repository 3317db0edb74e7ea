// DOS handle services (3Ch-3Fh, 40h, 42h, 45h, 46h, 57h) and the I/O behind
// system file table entries, devices included.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_state.h"

namespace hub::pc::dos {

// The last reference of an entry went away: applies a pending 5701h date and
// closes the host descriptor.
void FinishClose(SftEntry& e);

// Reads or writes through an SFT entry (file or device). Return the byte count
// or a negative DOS error code. A file on a drive that cannot be reached raises
// the critical error first; a write that meets a full diskette is short.
long ReadEntry(int index, uint8_t* buf, size_t len);
long WriteEntry(int index, const uint8_t* buf, size_t len);

// A device entry with one reference (for the standard handles).
int OpenDevice(DeviceId device);

// Whether the entry's file was written since it was opened (IOCTL 4400h).
bool EntryWritten(int index);

}  // namespace hub::pc::dos

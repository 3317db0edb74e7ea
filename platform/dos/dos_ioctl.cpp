// IOCTL (44h): device information (00h), input and output status (06h, 07h)
// and whether a drive's media is removable (08h).
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {

// Device information words as DOS 5 reports them: bit 7 a device, bit 6 not
// at end of input, bit 4 special (INT 29h), bits 0-3 standard input, standard
// output, NUL, clock; the high byte is the driver's attribute byte.
uint16_t DeviceWord(DeviceId device) {
  switch (device) {
    case DeviceId::Con: return 0x80D3;
    case DeviceId::Nul: return 0x8084;
    case DeviceId::Prn: return 0xA8C0;
    case DeviceId::Aux: return 0x80C0;
    case DeviceId::Clock: return 0x80C8;
    case DeviceId::Emm: return 0xC080;
    case DeviceId::None: break;
  }
  return 0x80C0;
}

// A key waits in the BIOS keyboard buffer (head and tail differ).
bool KeyWaiting() { return Peek16(FarPtr(0x40, 0x1A)) != Peek16(FarPtr(0x40, 0x1C)); }

bool AtEndOfFile(const SftEntry& e) {
  if (e.hostFd < 0) return true;
  struct stat st {};
  const off_t pos = lseek(e.hostFd, 0, SEEK_CUR);
  return pos < 0 || fstat(e.hostFd, &st) != 0 || pos >= st.st_size;
}

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn44Ioctl(Regs& r) {
  const uint8_t sub = r.al();
  if (sub == 0x08) {
    // BL: 0 the current drive, 1 A:; AX 0 removable, 1 fixed.
    const int drive = r.bl() == 0 ? State().currentDrive : r.bl() - 1;
    if (drive >= 26 || !DriveExists(uint8_t(drive))) return Fail(r, kErrInvalidDrive);
    r.ax = IsDisketteDrive(uint8_t(drive)) ? 0 : 1;
    return Succeed(r);
  }
  if (sub != 0x00 && sub != 0x06 && sub != 0x07) return Fail(r, kErrInvalidFunction);
  const int e = CurrentEntry(r.bx);
  if (e < 0) return Fail(r, kErrInvalidHandle);
  const SftEntry& s = Sft(e);
  const bool device = s.kind == kSftDevice;
  switch (sub) {
    case 0x00:
      r.dx = device ? DeviceWord(s.device) : uint16_t((s.drive & 0x3F) | (EntryWritten(e) ? 0 : 0x40));
      break;
    case 0x06: {
      bool ready;
      if (!device) ready = s.accessMode != 1 && !AtEndOfFile(s);
      else if (s.device == DeviceId::Con) ready = KeyWaiting();
      else ready = s.device != DeviceId::Nul;
      r.set_al(ready ? 0xFF : 0x00);
      break;
    }
    default:  // 07h: output is always accepted
      r.set_al(0xFF);
      break;
  }
  Succeed(r);
}

}  // namespace hub::pc::dos

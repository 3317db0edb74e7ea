#include "platform/dos/dos_critical.h"

#include <unistd.h>

#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_file_state.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {

constexpr uint16_t kCallErrorBase = 0x13;  // DOS error of a failed call = 13h + critical code

// The critical error an access to the drive meets now, or -1. An injected
// fault is used up by the access it meets.
int FaultOf(uint8_t drive, DiskAccess access, bool injected) {
  DosState& s = State();
  if (injected && s.injectCount > 0 && s.injectDrive == drive + 1) {
    --s.injectCount;
    return s.injectCode;
  }
  if (IsDisketteDrive(drive)) {
    const DriveEntry& d = s.drives[drive];
    if (!d.present || !d.diskIn) return kCritNotReady;
    if (access == DiskAccess::Write && d.writeProtect) return kCritWriteProtect;
  }
  return -1;
}

}  // namespace

FarPtr BlockDeviceHeader() {
  const FarPtr header(kDosDataSegment, kBlockDeviceHeaderOffset);
  uint8_t units = 0;
  for (const DriveEntry& d : State().drives) units = uint8_t(units + (d.present ? 1 : 0));
  PokeFar(header, FarPtr(0xFFFF, 0xFFFF));  // last driver of the chain
  Poke16(header + 4, 0x0842);               // block device: removable media, generic IOCTL, 32-bit sectors
  Poke16(header + 6, 0);
  Poke16(header + 8, 0);
  Poke8(header + 10, units);
  for (int i = 11; i < 18; ++i) Poke8(header + i, 0);
  return header;
}

uint8_t RaiseCriticalError(uint8_t drive, uint8_t code, DiskAccess access, DiskArea area) {
  DosState& s = State();
  FileLayerState& f = FileState();
  SetExtendedErrorFor(uint16_t(kCallErrorBase + code));
  // The handler's own DOS calls must not call it again.
  const int32_t pid = int32_t(Machine::ProcessId());
  if (s.inCriticalError && f.criticalPid == pid) return kAnswerFail;

  Regs r;
  // Disk error (bit 7 clear); fail, retry and ignore allowed; the area; write in bit 0.
  const uint8_t flags = uint8_t(0x38 | (uint8_t(area) << 1) | uint8_t(access));
  r.ax = uint16_t((flags << 8) | drive);
  r.di = code;
  const FarPtr header = BlockDeviceHeader();
  r.bp = header.seg;
  r.si = header.off;
  s.inCriticalError = 1;
  f.criticalPid = pid;
  Int(0x24, r);
  s.inCriticalError = 0;
  f.criticalPid = 0;

  const uint8_t answer = r.al();
  if (answer == kAnswerTerminate) Terminate(0, kTermCritical);
  if (answer == kAnswerIgnore || answer == kAnswerRetry) return answer;
  return kAnswerFail;  // fail, and any answer DOS does not know
}

namespace {

// Raises the critical error until the fault is gone or the handler gives up.
uint16_t Check(uint8_t drive, DiskAccess access, DiskArea area, bool injected) {
  for (;;) {
    const int code = FaultOf(drive, access, injected);
    if (code < 0) return 0;
    const uint8_t answer = RaiseCriticalError(drive, uint8_t(code), access, area);
    if (answer == kAnswerIgnore) return kAccessIgnored;
    if (answer == kAnswerFail) {
      const uint16_t error = uint16_t(kCallErrorBase + code);
      SetExtendedErrorFor(error);
      return error;
    }
  }
}

}  // namespace

uint16_t CheckDiskAccess(uint8_t drive, DiskAccess access, DiskArea area) { return Check(drive, access, area, true); }

uint16_t CheckDiskWritable(uint8_t drive, DiskArea area) { return Check(drive, DiskAccess::Write, area, false); }

}  // namespace hub::pc::dos

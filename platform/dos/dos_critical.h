// Critical errors: a drive that cannot do what a DOS call asks (an empty
// diskette drive, a write-protected diskette, a fault injected by a test)
// raises INT 24h through the vector with DOS's registers, and the handler's
// answer decides how the call goes on.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::pc::dos {

enum class DiskAccess : uint8_t { Read = 0, Write = 1 };
// The disk area named in AH bits 1-2.
enum class DiskArea : uint8_t { System = 0, Fat = 1, Directory = 2, Data = 3 };

// INT 24h error codes (DI low byte); a failed call returns 13h + the code.
enum CriticalCode : uint8_t {
  kCritWriteProtect = 0x00,
  kCritUnknownUnit = 0x01,
  kCritNotReady = 0x02,
  kCritGeneralFailure = 0x0C,
};

// The handler's answers (AL).
enum CriticalAnswer : uint8_t { kAnswerIgnore = 0, kAnswerRetry = 1, kAnswerTerminate = 2, kAnswerFail = 3 };

// CheckDiskAccess's result when the handler answered ignore.
constexpr uint16_t kAccessIgnored = 0xFFFF;

// Whether the drive can be accessed now; a fault raises the critical error.
// Retry checks again, terminate ends the program with termination type 2.
// Returns 0 to go on, kAccessIgnored after ignore, or the DOS error of the
// failed call (13h + code, extended error set) after fail.
uint16_t CheckDiskAccess(uint8_t drive, DiskAccess access, DiskArea area);

// The same for the write that follows a successful read of the directory in
// the same call (create, delete, rename...): only the disk itself and its
// write-protect tab are checked, not an injected fault.
uint16_t CheckDiskWritable(uint8_t drive, DiskArea area);

// Calls the INT 24h handler once for a disk error and returns its answer
// (ignore, retry or fail; terminate does not return). The extended error is
// 13h + code while the handler runs. A critical error raised while the
// program's handler is already running is answered fail without a call.
uint8_t RaiseCriticalError(uint8_t drive, uint8_t code, DiskAccess access, DiskArea area);

// The block device header in machine memory that BP:SI points at.
FarPtr BlockDeviceHeader();

}  // namespace hub::pc::dos

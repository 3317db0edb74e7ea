// The two interrupt 24h handlers: the critical-error handler that the keyboard
// module installs (it asks for an answer letter), and the disk-error trap
// used around diskette work (it records the error and ignores it).
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::lib {

// The answer procedure the critical-error handler asks: the AH flags, the AL
// drive, the DI error code and the BP:SI device header that DOS passed. "R"
// retry, "I" ignore, "F" fail the DOS call, any other letter terminate.
using CriticalErrorActionProcType = char (*)(uint8_t flags, uint8_t drive, uint16_t errorCode,
                                             pc::FarPtr deviceHeader);
// Set by the keyboard module to its CriticalErrorAction; answers "F" until then.
extern CriticalErrorActionProcType CriticalErrorActionProc;

// The DOS extended error of the last critical error met while the disk-error
// trap was installed; the callers clear it before the operations they test.
extern uint16_t LastDiskError;

void InitDiskError();

// The far address of the critical-error handler, for DOS function 25h.
pc::FarPtr CriticalErrorHandler();

void InstallDiskErrorTrap();
void RemoveDiskErrorTrap();

}  // namespace hub::lib

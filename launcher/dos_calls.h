// The DOS and EMS calls the launcher makes, each one INT 21h or INT 67h
// through the vector table with its buffers in machine memory. A DOS call
// answers 0 or the DOS error code; an EMS call answers the AX of INT 67h
// (status in the high byte).
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {

using pc::DosPrint;
using pc::DosCreate;
using pc::DosOpen;
using pc::DosClose;
using pc::DosRead;
using pc::DosWrite;
using pc::DosFileSize;
using pc::DosSeekStart;
using pc::DosDelete;
using pc::DosDuplicate;
using pc::DosAllocate;
using pc::DosFree;
using pc::DosResize;
using pc::DosExec;
using pc::DosReturnWord;
using pc::DosExit;

// INT 67h with AX and the other registers as given; the AX it answers.
struct EmsRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
};
uint16_t Ems(EmsRegs& r);

}  // namespace hub::launcher

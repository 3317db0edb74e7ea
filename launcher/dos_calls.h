// The DOS and EMS calls the launcher makes, each one INT 21h or INT 67h
// through the vector table with its buffers in machine memory. A DOS call
// answers 0 or the DOS error code; an EMS call answers the AX of INT 67h
// (status in the high byte).
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::launcher {

// 09h: prints the "$"-terminated text at p.
void DosPrint(pc::FarPtr p);
// 3Ch create (normal attributes), 3Dh open with the access mode in AL.
uint16_t DosCreate(pc::FarPtr name, uint16_t* handle);
uint16_t DosOpen(pc::FarPtr name, uint8_t mode, uint16_t* handle);
uint16_t DosClose(uint16_t handle);
// 3Fh, 40h: the byte count in *done.
uint16_t DosRead(uint16_t handle, pc::FarPtr buffer, uint16_t count, uint16_t* done);
uint16_t DosWrite(uint16_t handle, pc::FarPtr buffer, uint16_t count, uint16_t* done);
// 4202h: the file's size (the position is left at the end).
uint16_t DosFileSize(uint16_t handle, uint32_t* size);
uint16_t DosSeekStart(uint16_t handle);
uint16_t DosDelete(pc::FarPtr name);
// 45h: a second handle of the same file.
uint16_t DosDuplicate(uint16_t handle, uint16_t* copy);
// 48h, 49h, 4Ah. On error 8, *largest receives BX (the largest block or size).
uint16_t DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest);
uint16_t DosFree(uint16_t segment);
uint16_t DosResize(uint16_t segment, uint16_t paragraphs);
// 4B00h with the parameter block at block.
uint16_t DosExec(pc::FarPtr path, pc::FarPtr block);
// 4Dh: the return word of the last child.
uint16_t DosReturnWord();
// 4Ch: ends the current program.
[[noreturn]] void DosExit(uint8_t code);

// INT 67h with AX and the other registers as given; the AX it answers.
struct EmsRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
};
uint16_t Ems(EmsRegs& r);

}  // namespace hub::launcher

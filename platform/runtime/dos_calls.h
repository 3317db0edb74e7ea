// The plain DOS calls of a program of ours: each one INT 21h through the
// vector table with its buffers in machine memory, answering 0 or the DOS
// error code.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::pc {

// 09h: prints the "$"-terminated text at p.
void DosPrint(FarPtr p);
// 3Ch create (normal attributes), 3Dh open with the access mode in AL.
uint16_t DosCreate(FarPtr name, uint16_t* handle);
uint16_t DosOpen(FarPtr name, uint8_t mode, uint16_t* handle);
uint16_t DosClose(uint16_t handle);
// 3Fh, 40h: the byte count in *done.
uint16_t DosRead(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done);
uint16_t DosWrite(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done);
// 4202h: the file's size (the position is left at the end).
uint16_t DosFileSize(uint16_t handle, uint32_t* size);
uint16_t DosSeekStart(uint16_t handle);
uint16_t DosDelete(FarPtr name);
// 45h: a second handle of the same file.
uint16_t DosDuplicate(uint16_t handle, uint16_t* copy);
// 48h, 49h, 4Ah. On error 8, *largest receives BX (the largest block or size).
uint16_t DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest);
uint16_t DosFree(uint16_t segment);
uint16_t DosResize(uint16_t segment, uint16_t paragraphs);
// 4B00h with the parameter block at block.
uint16_t DosExec(FarPtr path, FarPtr block);
// 4Dh: the return word of the last child.
uint16_t DosReturnWord();
// 4Ch: ends the current program.
[[noreturn]] void DosExit(uint8_t code);

// 40h in pieces through the transfer area until the text is written or a
// write fails or takes nothing.
void DosWriteText(uint16_t handle, std::string_view text);

}  // namespace hub::pc

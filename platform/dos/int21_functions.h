// The INT 21h functions, each defined in the file of its service and called
// only through the dispatch table in int21_table.cpp. A handler reads AL
// (the subfunction) itself and answers in the registers.
#pragma once

#include "platform/machine/regs.h"

namespace hub::pc::dos {

// Programs: exit, stay resident, EXEC, return code (dos_process.cpp).
void Fn00Exit(Regs& r);
void Fn31Resident(Regs& r);
void Fn4BExec(Regs& r);
void Fn4CExit(Regs& r);
void Fn4DReturnCode(Regs& r);

// Character I/O (dos_char_io.cpp).
void Fn01ReadEcho(Regs& r);
void Fn02Write(Regs& r);
void Fn06Direct(Regs& r);
void Fn07Raw(Regs& r);
void Fn08NoEcho(Regs& r);
void Fn09WriteString(Regs& r);
void Fn0ABufferedInput(Regs& r);
void Fn0BStatus(Regs& r);
void Fn0CFlushAndRead(Regs& r);

// Disk reset, drive data and free space (dos_diskette.cpp).
void Fn0DDiskReset(Regs& r);
void Fn1BDefaultDriveInfo(Regs& r);
void Fn1CDriveInfo(Regs& r);
void Fn36FreeSpace(Regs& r);

// Vectors, version, PSP, DTA, BREAK, verify, drive, extended error (dos_kernel.cpp).
void Fn0ESelectDrive(Regs& r);
void Fn19GetDrive(Regs& r);
void Fn1ASetDta(Regs& r);
void Fn25SetVector(Regs& r);
void Fn2ESetVerify(Regs& r);
void Fn2FGetDta(Regs& r);
void Fn30Version(Regs& r);
void Fn33Break(Regs& r);
void Fn35GetVector(Regs& r);
void Fn50SetPsp(Regs& r);
void Fn51GetPsp(Regs& r);
void Fn54GetVerify(Regs& r);
void Fn59ExtError(Regs& r);

// Directories (dos_dirs.cpp).
void Fn39MakeDirectory(Regs& r);
void Fn3ARemoveDirectory(Regs& r);
void Fn3BChangeDirectory(Regs& r);
void Fn47CurrentDirectory(Regs& r);

// Handles: create, open, close, read, write, seek, duplicate, date and time (dos_files.cpp).
void Fn3CCreate(Regs& r);
void Fn3DOpen(Regs& r);
void Fn3EClose(Regs& r);
void Fn3FRead(Regs& r);
void Fn40Write(Regs& r);
void Fn42Seek(Regs& r);
void Fn45Duplicate(Regs& r);
void Fn46ForceDuplicate(Regs& r);
void Fn57FileDate(Regs& r);

// Directory entries: delete, attributes, rename (dos_entries.cpp).
void Fn41Delete(Regs& r);
void Fn43Attributes(Regs& r);
void Fn56Rename(Regs& r);

// IOCTL (dos_ioctl.cpp).
void Fn44Ioctl(Regs& r);

// Memory blocks (dos_memory.cpp).
void Fn48Allocate(Regs& r);
void Fn49Free(Regs& r);
void Fn4AResize(Regs& r);

// Find first and next (dos_find.cpp).
void Fn4EFindFirst(Regs& r);
void Fn4FFindNext(Regs& r);

}  // namespace hub::pc::dos

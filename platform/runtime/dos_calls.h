// The call layer of a program of ours: the only code that fills Regs for
// INT 21h (DOS) and INT 67h (EMS). Each call goes through the vector table,
// so hooks see it (DosWriteThrough alone names its handler), with its buffers
// in machine memory.
//
// DOS calls answer 0 or the DOS error code. DosCall sets the carry flag
// before the call, so a function nobody answers counts as failed; a carry with
// AX 0 is reported as 1 (invalid function).
//
// Names given as host text are taken up to their first NUL, cut at 127
// characters (DOS reads at most 128 bytes of a path) and bounced through the
// transfer area.
//
// EMS calls answer the AX the memory manager gave: its status is the high
// byte (EmsStatus), 0 for success.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"
#include "platform/machine/regs.h"

namespace hub::pc {

// INT 21h with the registers as given; 0 or the DOS error code.
uint16_t DosCall(Regs& r);

// 09h: prints the "$"-terminated text at p.
void DosPrint(FarPtr p);
// 02h: one character to standard output.
void DosPutChar(char c);
// 07h: waits for a character and answers it without echo or Ctrl-C check.
uint8_t DosReadRaw();
// 08h: waits for a character and answers it without echo.
uint8_t DosReadNoEcho();
// 06h with DL FFh: the waiting character, false when none waits.
bool DosDirectInput(uint8_t* c);
// 0Bh: whether a character waits.
bool DosInputReady();
// 0Ah: buffered input into the buffer at p (size byte, count, characters).
void DosBufferedInput(FarPtr p);
// 3301h: BREAK on or off.
void DosSetBreakCheck(bool on);

// 3Ch create (with attributes), 3Dh open with the access mode in AL.
uint16_t DosCreate(FarPtr name, uint16_t* handle);
uint16_t DosCreate(std::string_view name, uint16_t* handle);
uint16_t DosOpen(FarPtr name, uint8_t mode, uint16_t* handle);
uint16_t DosOpen(std::string_view name, uint8_t mode, uint16_t* handle);
uint16_t DosClose(uint16_t handle);
// 3Fh, 40h: the byte count in *done (0 on error).
uint16_t DosRead(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done);
uint16_t DosWrite(uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done);
// 42h: origin 0 start, 1 current position, 2 end; the new position in *position.
uint16_t DosSeek(uint16_t handle, uint8_t origin, uint32_t offset, uint32_t* position = nullptr);
// 4202h with offset 0: the file's size (the position is left at the end).
uint16_t DosFileSize(uint16_t handle, uint32_t* size);
uint16_t DosSeekStart(uint16_t handle);
uint16_t DosDelete(FarPtr name);
uint16_t DosDelete(std::string_view name);
// 56h.
uint16_t DosRename(std::string_view from, std::string_view to);
// 45h: a second handle of the same file; 46h: target made a copy of handle.
uint16_t DosDuplicate(uint16_t handle, uint16_t* copy);
uint16_t DosForceDuplicate(uint16_t handle, uint16_t target);
// 4400h: the device information word; 4407h: output status (AL nonzero: ready).
uint16_t DosDeviceInfo(uint16_t handle, uint16_t* info);
uint16_t DosOutputStatus(uint16_t handle, uint8_t* ready);
// 5700h, 5701h: the file's date and time words.
uint16_t DosGetFileTime(uint16_t handle, uint16_t* date, uint16_t* time);
uint16_t DosSetFileTime(uint16_t handle, uint16_t date, uint16_t time);

// 39h, 3Ah, 3Bh.
uint16_t DosMakeDirectory(std::string_view path);
uint16_t DosRemoveDirectory(std::string_view path);
uint16_t DosChangeDirectory(std::string_view path);
// 47h: the current directory of a drive (0 = A:) without its leading "\".
uint16_t DosCurrentDirectory(uint8_t drive, std::string* dir);
// 19h (0 = A:); 0Eh selects a drive and answers the number of drive letters.
uint8_t DosCurrentDrive();
uint8_t DosSelectDrive(uint8_t drive);
// 1Ch: the media descriptor byte of a drive (0 = A:) as DS:BX points at it
// after the call; false when AL is FFh (no such drive or no disk).
bool DosDriveMedia(uint8_t drive, uint8_t* media);
// 36h: false for a drive DOS does not know.
struct DiskSpace {
  uint16_t sectorsPerCluster = 0, freeClusters = 0, bytesPerSector = 0, totalClusters = 0;
};
bool DosFreeSpace(uint8_t drive, DiskSpace* space);
// 1Ah; 4Eh and 4Fh fill the DTA.
void DosSetDta(FarPtr dta);
uint16_t DosFindFirst(std::string_view pattern, uint8_t attributes);
uint16_t DosFindNext();

// 48h, 49h, 4Ah. On error 8, *largest receives BX (the largest block or size).
uint16_t DosAllocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largest = nullptr);
uint16_t DosFree(uint16_t segment);
uint16_t DosResize(uint16_t segment, uint16_t paragraphs, uint16_t* largest = nullptr);
// 4B00h with the parameter block at block.
uint16_t DosExec(FarPtr path, FarPtr block);
// 4B03h: loads an MZ image as an overlay at loadSegment, its segment words
// relocated by `relocation`.
uint16_t DosLoadOverlay(FarPtr path, uint16_t loadSegment, uint16_t relocation);
uint16_t DosLoadOverlay(std::string_view path, uint16_t loadSegment, uint16_t relocation);
// 4Dh: the return word of the last child.
uint16_t DosReturnWord();
// 4Ch: ends the current program.
[[noreturn]] void DosExit(uint8_t code);
// 62h, and 51h (its DOS 2 form): the current PSP; 0 when DOS gives none.
uint16_t DosCurrentPsp();
uint16_t DosCurrentPspDos2();

// 35h, 25h.
FarPtr DosGetVector(uint8_t n);
void DosSetVector(uint8_t n, FarPtr handler);
// 30h: AL major, AH minor.
void DosVersion(uint8_t* major, uint8_t* minor);
// 2Ah, 2Ch.
struct DosDate {
  unsigned year = 0, month = 0, day = 0, weekday = 0;  // weekday 0 = Sunday
};
struct DosTime {
  unsigned hour = 0, minute = 0, second = 0, hundredths = 0;
};
DosDate DosGetDate();
DosTime DosGetTime();
// 2B01h with CX 4445h and DX 5351h: the DESQview presence test (AL not FFh).
bool DosDesqviewPresent();
// 59h: the extended error (AX).
uint16_t DosExtendedError();

// 40h through a given handler instead of the vector (a hook writing past itself).
uint16_t DosWriteThrough(FarPtr handler, uint16_t handle, FarPtr buffer, uint16_t count, uint16_t* done);

// 40h in pieces through the transfer area until the text is written or a
// write fails or takes nothing.
void DosWriteText(uint16_t handle, std::string_view text);

// INT 67h with the registers as given; the AX it answers.
uint16_t EmsCall(Regs& r);
constexpr uint8_t EmsStatus(uint16_t ax) { return uint8_t(ax >> 8); }
constexpr uint16_t kEmsNameSize = 8;

uint16_t EmsGetStatus();                                            // 40h
uint16_t EmsPageFrame(uint16_t* segment);                           // 41h (outputs set on success only)
uint16_t EmsUnallocatedPages(uint16_t* pages);                      // 42h: the free page count
uint16_t EmsAllocate(uint16_t pages, uint16_t* handle);             // 43h
uint16_t EmsMapPage(uint16_t handle, uint16_t logical, uint8_t physical);  // 44h
uint16_t EmsFree(uint16_t handle);                                  // 45h
uint16_t EmsVersion();                                              // 46h: the version in AL
uint16_t EmsHandlePages(uint16_t handle, uint16_t* pages);          // 4Ch
// 4F00h, 4F01h with the map list at list and the save area at save; 4F02h
// answers the save area's size for `pages` pages in AL.
uint16_t EmsSavePartialMap(FarPtr list, FarPtr save);
uint16_t EmsRestorePartialMap(FarPtr save);
uint16_t EmsPartialMapSize(uint16_t pages);
// 5301h with the 8-byte name at name; 5401h finds the handle of that name.
uint16_t EmsSetHandleName(uint16_t handle, FarPtr name);
uint16_t EmsSetHandleName(uint16_t handle, std::string_view name);
uint16_t EmsFindHandle(FarPtr name, uint16_t* handle);
uint16_t EmsFindHandle(std::string_view name, uint16_t* handle);
// 5400h: the handle directory (a handle word and 8 name bytes per entry) into
// the buffer at directory; the entry count in AL.
uint16_t EmsHandleDirectory(FarPtr directory);
constexpr uint16_t kEmsDirectoryEntryBytes = 10;

// Frees the handle of that name when there is one (its result unchecked).
void EmsFreeNamedHandle(FarPtr name);
void EmsFreeNamedHandle(std::string_view name);
// Reads the handle directory into the buffer at directory (room for
// `entries` entries) and frees every handle whose name begins with prefix.
// The AX of the first failing call, with *failedList telling whether it was
// the directory; else 0.
uint16_t EmsFreeHandlesNamed(FarPtr directory, unsigned entries, std::string_view prefix, bool* failedList);

}  // namespace hub::pc

// The interpreter's DOS services: every file, directory, console, memory and
// program operation goes through INT 21h (and INT 10h for CLS) with buffers in
// the program's data area or the platform's transfer area, as a DOS program's
// would. Functions that can fail return 0 or the DOS error code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command/dir_format.h"
#include "platform/machine/farptr.h"

namespace hub::pc::command {

// Size of the interpreter's data area (DTA, line input buffer, copy buffer).
constexpr uint32_t kDataAreaSize = 0x2200;
constexpr uint16_t kCopyBufferSize = 0x2000;

// The buffer COPY and TYPE move file data through.
FarPtr CopyBuffer();
// Points the DTA at the interpreter's own (DOS's default DTA is the command tail).
void UseOwnDta();

// Text to handle 1 (output) or 2 (messages).
void WriteText(uint16_t handle, std::string_view text);
inline void Out(std::string_view text) { WriteText(1, text); }
inline void Err(std::string_view text) { WriteText(2, text); }

constexpr uint8_t kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2;
uint16_t OpenFile(const std::string& path, uint8_t mode, uint16_t* handle);
uint16_t CreateFile(const std::string& path, uint16_t* handle);
void CloseFile(uint16_t handle);
uint16_t ReadFile(uint16_t handle, FarPtr buffer, uint16_t length, uint16_t* got);
uint16_t WriteFile(uint16_t handle, FarPtr buffer, uint16_t length, uint16_t* written);
// origin: 0 start, 1 current position, 2 end.
uint16_t SeekFile(uint16_t handle, uint8_t origin, int32_t offset);
uint16_t DuplicateHandle(uint16_t handle, uint16_t* copy);
uint16_t ForceDuplicate(uint16_t handle, uint16_t target);
// The IOCTL device information word (bit 7: a device; bit 0: console input;
// bit 1: console output); false when DOS gives none.
bool DeviceInfo(uint16_t handle, uint16_t* info);
uint16_t GetFileTime(uint16_t handle, uint16_t* date, uint16_t* time);
uint16_t SetFileTime(uint16_t handle, uint16_t date, uint16_t time);

uint16_t MakeDirectory(const std::string& path);
uint16_t RemoveDirectory(const std::string& path);
uint16_t ChangeDirectory(const std::string& path);
// The current directory of a drive (0 = A:) as "\" or "\DIR\SUB".
uint16_t GetCurrentDirectory(uint8_t drive, std::string* dir);
uint8_t CurrentDrive();  // 0 = A:
// Selects a drive; false when DOS kept the old one (no such drive).
bool SelectDrive(uint8_t drive);
uint16_t DeleteFile(const std::string& path);
uint16_t RenameFile(const std::string& from, const std::string& to);
// Every entry find first/next gives for the pattern and attribute mask;
// 0 when there was at least one, else the error of find first.
uint16_t FindFiles(const std::string& pattern, uint8_t attributes, std::vector<ListedFile>* found);
// Whether a path names an existing directory (by its form, or by find first).
bool IsDirectory(const std::string& path);
// Free bytes of a drive (0 = A:); false for a drive DOS does not know.
bool FreeSpace(uint8_t drive, uint64_t* bytes);

// Runs a program with EXEC 4B00h and the interpreter's environment; on
// success the 4Dh return word is stored.
uint16_t ExecProgram(const std::string& path, const std::string& tail, uint16_t* returnWord);

uint16_t AllocateMemory(uint16_t paragraphs, uint16_t* segment);
uint16_t FreeMemory(uint16_t segment);
uint16_t ResizeMemory(uint16_t segment, uint16_t paragraphs);

// Interrupt vectors through 35h and 25h.
FarPtr GetInterruptVector(uint8_t n);
void SetInterruptVector(uint8_t n, FarPtr handler);

// One line of console input through DOS buffered input (0Ah); false when DOS
// gives no line.
bool ReadConsoleLine(std::string* line);

struct DosDate {
  unsigned year = 0, month = 0, day = 0, weekday = 0;
};
struct DosTime {
  unsigned hour = 0, minute = 0, second = 0, hundredths = 0;
};
DosDate GetDate();
DosTime GetTime();
void GetVersion(unsigned* major, unsigned* minor);

// Clears the screen by setting the current video mode again.
void ClearScreen();

}  // namespace hub::pc::command

// What the interpreter builds on the call layer: its data area (DTA, line
// input buffer, copy buffer), text output, directory listings, running a
// program with a command tail, console line input and clearing the screen.
// Functions that can fail return 0 or the DOS error code.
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

// The current directory of a drive (0 = A:) as "\" or "\DIR\SUB".
uint16_t GetCurrentDirectory(uint8_t drive, std::string* dir);
// Selects a drive; false when DOS kept the old one (no such drive).
bool SelectDrive(uint8_t drive);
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

// One line of console input through DOS buffered input (0Ah); false when DOS
// gives no line.
bool ReadConsoleLine(std::string* line);

// Clears the screen by setting the current video mode again.
void ClearScreen();

}  // namespace hub::pc::command

// DOS services and file records: the one place through which the programs
// reach DOS for files, memory blocks, date and time, character output, the
// keyboard status, Ctrl-Break checking, the mouse driver and the timer tick.
//
// File routines report in the record's result byte and never end the program
// themselves; the OrExit forms and ExitOnError turn a failure into the
// "MSDOS Error #" line and an exit with that code.
#pragma once
#include <concepts>
#include <cstdint>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::lib {

using hub::pc::FarPtr;

// A NIL far pointer: offset FFFFh (only the offset is tested).
constexpr FarPtr kNilPtr{0, 0xFFFF};
constexpr bool IsNil(FarPtr p) { return p.off == 0xFFFF; }

constexpr int kFileNameSize = 67;

struct FileRecord {
  uint8_t result = 0;       // 0 or a clamped DOS code; 13 invalid name, 14 short write
  uint8_t atEnd = 0;        // the last ReadFile returned fewer bytes than asked
  uint16_t handle = 0;      // DOS handle; 1 for the console record
  uint16_t bufferedIO = 0;  // non-zero: owned by a buffered-file layer
  char name[kFileNameSize] = {};  // as given, cut to 67 and zero-filled; "stdout" for the console
};

// Year 1980..2107, month, day, hour, minute, second (even: two-second units).
struct FileDateTime {
  uint16_t year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

struct DateRecord {
  uint16_t day = 0, month = 0, year = 0, dayOfWeek = 0;  // 0 = Sunday
};
struct TimeRecord {
  uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The two builds of the module. VIDSETUP carries the earlier one: ShowDOSError
// never asks DOS for the extended error, and the SeekFile messages begin with
// "Error: " instead of "ERROR: ". Every other program (PACKCELL included,
// which uses only the file and error part) runs the current build.
enum class DosServicesBuild : uint8_t { Current, Vidsetup };
void SelectDosServicesBuild(DosServicesBuild build);

// The library's hook area: machine memory that holds the interrupt hooks'
// gate bytes and the data the gates find through their code segment (the
// countdown word, saved vectors). A program of the system has it at the start
// of its data area, so its declared data size must include kLibraryAreaSize
// bytes before its own data. A host without a data area (a unit test) places
// it before the first module initialisation. Bytes 0-15 belong to this
// module's tick countdown, bytes 16-31 to the run-time core's hooks.
constexpr uint16_t kLibraryAreaSize = 32;
void PlaceLibraryArea(FarPtr area);
FarPtr LibraryArea();

// Module initialisation (once): the timer hook marked as not installed, the
// countdown 0, then the system-date check, which ends the program with exit
// code 10 when the year is below 1985.
void InitDOSServices();

// The DOS code as the file record keeps it: codes of 20 and above become 19.
uint8_t ClampDOSCode(uint16_t code);

// Files. Names are taken up to their first NUL.
void OpenFile(FileRecord& f, std::string_view name, uint8_t mode);
void CreateFile(FileRecord& f, std::string_view name);
uint16_t ReadFile(FileRecord& f, FarPtr buffer, uint16_t count);
uint16_t WriteFile(FileRecord& f, FarPtr buffer, uint16_t count);
void CloseFile(FileRecord& f);
void DeleteFile(std::string_view name, FileRecord& f);
void RenameFile(std::string_view oldName, std::string_view newName, uint8_t& result);
void ReadFileOrExit(FileRecord& f, FarPtr buffer, uint16_t count);
void WriteFileOrExit(FileRecord& f, FarPtr buffer, uint16_t count);
void GetFileDateTime(FileRecord& f, FileDateTime& stamp);
void SetFileDateTime(FileRecord& f, const FileDateTime& stamp);
bool ValidFileNameChars(std::string_view name);

// SeekFile's position and new position are each one word (uint16_t) or two
// words (uint32_t, low word first). A one-word position is zero-extended from
// the start (mode 0) and sign-extended from the current position or the end
// (modes 1 and 2). A one-word new position beyond 65535 ends the program (13).
template <class T>
concept SeekWords = std::same_as<T, uint16_t> || std::same_as<T, uint32_t>;

// SeekFile's work: the position and the new position with their word counts.
void SeekFileWords(FileRecord& f, uint32_t position, bool positionTwoWords, uint8_t mode, uint32_t& newPosition,
                   bool newTwoWords);

template <SeekWords P, SeekWords N>
void SeekFile(FileRecord& f, P position, uint8_t mode, N& newPosition) {
  uint32_t next = newPosition;
  SeekFileWords(f, position, sizeof(P) == 4, mode, next, sizeof(N) == 4);
  newPosition = N(next);
}

// Memory blocks, date and errors.
FarPtr AllocateDOSMemory(uint32_t bytes, uint8_t& status);
void FreeDOSMemory(FarPtr block, uint8_t& status);
void GetDateTime(DateRecord& date, TimeRecord& time);
void ShowDOSError(uint8_t code);
void ExitOnError(uint8_t code);
// StopCountdown, claim every free DOS block, then the run-time exit.
[[noreturn]] void ExitProgram(uint8_t code);

// Console, keyboard, mouse and timer.
void WriteConsoleString(std::string_view text);
void WriteConsoleChar(char c);
uint8_t ReadKeyNoWait();  // FFh when no character waits
bool KeyReady();
void SetBreakCheck(bool on);
void Beep();
bool DetectMouse(bool disabled, bool reverseY);
void MouseButtons(uint16_t& buttons);
// Adds the mouse driver's motion counters: a motion down (positive count)
// adds to dy, unless vertical motion is reversed.
void MouseMotion(int16_t& dx, int16_t& dy);
void StartCountdown(uint16_t ticks);
uint16_t CountdownValue();
void StopCountdown();

}  // namespace hub::lib

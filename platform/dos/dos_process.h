// Programs: PSPs, environment blocks, EXEC (4B00h; the overlay load 4B03h is
// in mz_overlay, the host processes in host_process), termination and the
// return word (4Dh).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hub::pc::dos {

// PSP field offsets.
enum PspField : uint16_t {
  kPspTopOfMemory = 0x02,
  kPspInt22 = 0x0A,
  kPspInt23 = 0x0E,
  kPspInt24 = 0x12,
  kPspParent = 0x16,
  kPspJft = 0x18,
  kPspEnvironment = 0x2C,
  kPspJftSize = 0x32,
  kPspJftPointer = 0x34,
  kPspPrevious = 0x38,  // the previous PSP (FFFF:FFFF: none)
  kPspDosCall = 0x50,   // INT 21h and RETF
  kPspFcb1 = 0x5C,
  kPspFcb2 = 0x6C,
  kPspTail = 0x80,
};

// Termination types in the high byte of the return word.
enum TerminationType : uint8_t { kTermNormal = 0, kTermCtrlC = 1, kTermCritical = 2, kTermResident = 3 };
// The return word of a program that died on a Linux signal.
constexpr uint16_t kSignalReturnWord = 0x00FF;

void CreateRootProgram();
// The DOS environment of the root program (NAME=VALUE strings).
void SetRootEnvironment(const std::vector<std::string>& vars);

// Ends the current program the DOS way (handles closed, vectors 22h-24h put
// back, memory freed unless resident) and its process.
[[noreturn]] void Terminate(uint8_t code, uint8_t type = kTermNormal, uint16_t keepParagraphs = 0);

// EXEC from host code: runs a DOS program with the given tail (without the
// length byte and CR) and the current program's environment. Returns 0 and the
// return word, or the DOS error code.
uint16_t ExecProgram(const std::string& dosPath, const std::string& tail, uint16_t* returnWord);

// The same for a host file run under a DOS name (a program started without a machine).
uint16_t ExecHostProgram(const std::string& host, const std::string& dosPath, const std::string& tail,
                         uint16_t* returnWord);

// Ends the host processes of every program now running (the runner's window was closed).
void KillRunningPrograms();

// The environment strings of a PSP.
std::vector<std::string> EnvironmentOf(uint16_t psp);
// The program path stored after an environment block's strings, or "".
std::string ProgramPathOf(uint16_t psp);
// The command tail of a PSP (without length byte and CR).
std::string TailOf(uint16_t psp);

}  // namespace hub::pc::dos

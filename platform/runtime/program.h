// Start-up of a program of this system: registration (DOS name, data-area
// size, version marker), attaching to the machine of the run or booting a
// private one, and the DOS block of PSP plus data area.
#pragma once
#include <elf.h>

#include <cstdint>

#include "platform/dos/program_file.h"
#include "platform/machine/farptr.h"

namespace hub::pc {

struct ProgramNote {
  Elf64_Nhdr header;
  char owner[8];
  dos::ProgramNoteDesc desc;
};

// The program's PSP and its data area (the paragraph after the PSP).
uint16_t ProgramPsp();
FarPtr ProgramData();
uint32_t ProgramDataSize();

// Called with the exit code when HubMain returns, before DOS ends the program:
// a library puts back what it hooked and ends the program its own way.
using ProgramExitHook = void (*)(uint8_t code);
void SetProgramExitHook(ProgramExitHook hook);

}  // namespace hub::pc

// The program's own entry: called after start-up; its result is the exit code.
int HubMain(int argc, char** argv);

// Registers the program: its DOS name, HUBPC_DOS_NAME (which hub_program in
// cmake/hub.cmake defines), and the size of its data area in bytes.
#define HUBPC_PROGRAM(dataSize)                                                            \
  extern "C" __attribute__((section(".note.hubpc"), used, aligned(4)))                     \
  const ::hub::pc::ProgramNote hub_program_note = {                                        \
      {6, sizeof(::hub::pc::dos::ProgramNoteDesc), ::hub::pc::dos::kProgramNoteType},      \
      "HUBPC", {HUBPC_DOS_NAME, dataSize}};

// Places the version marker VERSION="text" early in the program file.
#define HUBPC_VERSION_MARKER(text)                                                          \
  extern "C" __attribute__((section(".note.hubpc.version"), used, aligned(4)))             \
  const char hub_program_version[] = "VERSION=\"" text "\"";

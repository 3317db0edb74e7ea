// DOS error reporting, DOS start-up and drives, and INT 21h as programs call it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/regs.h"

namespace hub::pc::dos {

// Error return: carry set, AX = code, the extended error recorded with the
// class, action and locus DOS gives that code.
void Fail(Regs& r, uint16_t code);
void Succeed(Regs& r);
void SetExtendedError(uint16_t code, uint8_t errorClass, uint8_t action, uint8_t locus);
void SetExtendedErrorFor(uint16_t code);

struct DriveSetup {
  char letter;
  std::string hostDir;
  bool readOnly = false;
};

// Lays out DOS in a freshly created machine: vectors, BIOS data, the memory
// chain with a root program (the runner itself), drives.
void Boot();
// Mounts a host folder as a drive; false with a message when the folder is unusable.
bool MountDrive(char letter, const std::string& hostDir, bool readOnly, std::string* error);
bool SetCurrentDirectory(const std::string& dosPath);

// Calls INT 21h through the vector table, as a program does.
inline void Dos(Regs& r) { Int(0x21, r); }

}  // namespace hub::pc::dos

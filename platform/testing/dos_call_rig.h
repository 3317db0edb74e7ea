// Helpers for the DOS file tests: INT 21h calls with names and data bounced
// through the transfer area, and a recording INT 24h handler.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/regs.h"

namespace hub::pc::testing {

// INT 21h with AX and CX and the path in DS:DX.
Regs PathCall(uint16_t ax, const std::string& path, uint16_t cx = 0);
// 56h: rename from to.
Regs RenameCall(const std::string& from, const std::string& to);
// A handle call (AX, BX, CX, DX as given).
Regs HandleCall(uint16_t ax, uint16_t bx, uint16_t cx = 0, uint16_t dx = 0);

// Open (3Dh) and create (3Ch): the handle, or minus the DOS error.
int Open(const std::string& path, uint8_t mode = 0);
int Create(const std::string& path, uint16_t attributes = 0);
// Write (40h) and read (3Fh) through a handle; the call's registers.
Regs Write(uint16_t handle, const std::string& data);
Regs Read(uint16_t handle, uint16_t count, std::string* data);
bool Close(uint16_t handle);
// The current extended error (59h): code, class, action, locus.
struct ExtError {
  uint16_t code;
  uint8_t errorClass, action, locus;
};
ExtError ExtendedError();

// An INT 24h handler that records each call and answers from a list (the last
// answer repeats; no list answers fail). A hook may act inside the handler.
struct CriticalCall {
  Regs regs;            // as the handler received them
  uint16_t extended;    // 59h's code inside the handler
};
struct CriticalScript {
  std::vector<uint8_t> answers;
  std::vector<CriticalCall> calls;
  void (*hook)(int callIndex) = nullptr;
};
// Installs the handler on vector 24h and returns the script it follows.
CriticalScript& InstallCriticalHandler(std::vector<uint8_t> answers);

}  // namespace hub::pc::testing

// Chain: the launcher's far entry that runs the shell's command list while
// the shell's memory image is swapped out. The shell (or any program that
// binds to the area) has filled the chain header and command list and saved
// its image; Chain hides the shell's interrupt hooks, shrinks the shell to
// its PSP, runs each command with DOS EXEC (capturing console output when a
// capture name is set), stops at the first failure, copies the image back,
// re-applies the hooks and returns. It runs in the caller's process and does
// all its work through DOS and EMS calls and machine memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "launcher/resident_data.h"

namespace hub::launcher {

// ChainResult values besides a child's DOS 4Dh word.
constexpr uint16_t kChainExecFailed = 0x1000;   // + the DOS error of EXEC
constexpr uint16_t kChainNameTooLong = 0x000D;  // a program name of 64 or more characters
// A Chain call while another is running (a shell started from inside a
// chain): refused like a program that cannot be started, DOS error 5.
constexpr uint16_t kChainRefused = 0x1005;

// The name of the file that a shell started from inside a chain is steered
// to for its own image, so that the running chain's image stays untouched.
extern const char* const kNestedImageName;

// The DOS command tail for a command's parameter text (from the blank after
// the program name on): a length byte, at most 126 characters, then CR.
void MakeCommandTail(const char* params, size_t length, uint8_t (&tail)[kTailBufferSize]);

// The steps of one Chain call, for the gate and for tests.
void RunChain(uint16_t residentSegment);

// A shell that ended while its Chain call was running leaves the area's
// image fields steered away from its image; this puts them back (the
// launcher's exit needs the EMS handle of the image).
void RecoverAbandonedChain(uint16_t residentSegment);

}  // namespace hub::launcher

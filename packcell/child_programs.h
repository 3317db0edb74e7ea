// The programs PACKCELL starts: DOS EXEC of <DRELMEXE><name> with a command
// tail, the exec block, path and tail kept in the program's data area.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::packcell {

// Bytes of the data area this module uses, after the library's hook area.
constexpr uint16_t kChildAreaSize = 256 + 2 * 16 + 16;

// Longest command tail: 126 characters leave room for the CR in the
// program segment prefix.
constexpr size_t kMaxTailChars = 126;

// A child's command tail as the program segment prefix holds it: length
// byte, at most kMaxTailChars characters, CR.
constexpr size_t kTailSize = 128;
void MakeCommandTail(std::string_view text, uint8_t (&tail)[kTailSize]);

// Module initialisation (once): the module's kChildAreaSize bytes of
// machine memory, in the program's data area after the library's.
void InitChildPrograms(pc::FarPtr area);

// The value of DRELMEXE as it stands, read afresh; empty when not set.
std::string ProgramDirectory();

struct ChildRun {
  uint16_t error = 0;       // 0, or the DOS error of EXEC
  uint16_t exitWord = 0;    // termination type in the high byte, exit code low
};

// Runs <DRELMEXE><name> with the tail cut at kMaxTailChars; the child
// inherits PACKCELL's environment and standard handles.
ChildRun RunChild(std::string_view name, std::string_view tail);

}  // namespace hub::packcell

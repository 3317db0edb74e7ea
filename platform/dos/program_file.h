// What kind of program a host file is: one of this system's programs (a Linux
// executable marked by the registration note), an outside program (any other
// Linux executable or script), or neither.
#pragma once
#include <cstdint>
#include <string>

namespace hub::pc::dos {

enum class ProgramKind { Ours, Outside, Invalid };

struct ProgramFileInfo {
  ProgramKind kind = ProgramKind::Invalid;
  uint32_t dataSize = 0;   // ours: the size of its data area
  std::string dosName;     // ours: its registered DOS name
};

ProgramFileInfo InspectProgramFile(const std::string& hostPath);

// The note that marks a program of ours: section ".note.hubpc", owner "HUBPC".
constexpr uint32_t kProgramNoteType = 0x48554231;  // "HUB1"
struct ProgramNoteDesc {
  char dosName[16];
  uint32_t dataSize;
};

}  // namespace hub::pc::dos

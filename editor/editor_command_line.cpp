/*
 * Takes the command tail and the program's path out of the memory DOS sets up for a program, and
 * splits the tail into file name and switch. ParseCommandTail works on any text, such as the one
 * ProgramCommandTail returns; OwnProgramPath walks the environment block independently.
 */
#include "editor/editor_command_line.h"

#include <cctype>

#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::typist {
namespace {

constexpr uint16_t kPspTailLength = 0x80;
constexpr uint16_t kPspTail = 0x81;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint32_t kEnvironmentLimit = 0x8000;
constexpr size_t kPathLimit = 127;

}  // namespace

EditorCommandLine ParseCommandTail(std::string_view tail) {
  size_t start = 0;
  while (start < tail.size() && tail[start] == ' ') ++start;
  // The limit comes before the search for '/': a slash as 64th character still ends the name, but
  // its letter is cut off.
  tail = tail.substr(start, kCommandTailLimit);
  const size_t nul = tail.find('\0');
  if (nul != std::string_view::npos) tail = tail.substr(0, nul);
  EditorCommandLine line;
  const size_t slash = tail.find('/');
  line.fileName = std::string(tail.substr(0, slash));
  if (slash != std::string_view::npos && slash + 1 < tail.size())
    line.goToFirstError = std::toupper(static_cast<unsigned char>(tail[slash + 1])) == 'E';
  return line;
}

std::string ProgramCommandTail() {
  const uint16_t psp = pc::DosCurrentPsp();
  const uint8_t length = pc::Peek8(pc::FarPtr(psp, kPspTailLength));
  std::string tail;
  // 127 characters from 81h reach exactly the end of the 256-byte PSP.
  for (uint16_t i = 0; i < length && i < 127; ++i) {
    const char c = char(pc::Peek8(pc::FarPtr(psp, uint16_t(kPspTail + i))));
    if (c == '\r') break;
    tail += c;
  }
  return tail;
}

std::string OwnProgramPath() {
  uint8_t major = 0, minor = 0;
  pc::DosVersion(&major, &minor);
  if (major < 3) return {};
  const uint16_t env = pc::Peek16(pc::FarPtr(pc::DosCurrentPsp(), kPspEnvironment));
  if (env == 0) return {};
  uint32_t off = 0;
  // NAME=VALUE strings, an empty one after the last, then a count word and
  // the program's path.
  while (off + 1 < kEnvironmentLimit && pc::Peek8(pc::FarPtr(env, uint16_t(off))) != 0) {
    while (off < kEnvironmentLimit && pc::Peek8(pc::FarPtr(env, uint16_t(off))) != 0) ++off;
    ++off;
  }
  // Skips the empty string's 0 and the count word: after "A=1", off goes from 4 to 7.
  off += 1 + 2;
  std::string path;
  while (off < kEnvironmentLimit && path.size() < kPathLimit) {
    const char c = char(pc::Peek8(pc::FarPtr(env, uint16_t(off++))));
    if (c == '\0') break;
    path += c;
  }
  return path;
}

}  // namespace hub::typist

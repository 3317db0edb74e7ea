/*
 * Keeps the program's directories, command interpreter, editor and file names in one static
 * record, filled from the DOS environment block and from text the caller passes in.
 * InitEnvironment has to run first because it clears the record; ReadEnvironment and
 * SplitProgramArguments then fill their own parts. The accessors return pointers into that record,
 * so a later fill changes the text behind a pointer already handed out.
 */
#include "lib/environment_settings.h"

#include <algorithm>
#include <cstring>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

constexpr uint16_t kPspEnvironment = 0x2C;
// Stops the scan at 32 KB if the block has no closing empty string.
constexpr uint16_t kMaxEnvironment = 0x8000;

struct EnvironmentState {
  char userDirectory[kEnvironmentTextSize + 1];
  char programDirectory[kEnvironmentTextSize + 1];
  char projectDirectory[kEnvironmentTextSize + 1];
  char hubDirectory[kEnvironmentTextSize + 1];
  char commandInterpreter[kEnvironmentTextSize + 1];
  char editorProgram[kEnvironmentTextSize + 1];
  char editorOptions[kEnvironmentTextSize + 1];
  bool editorFound;
  char captureFileName[kEnvironmentTextSize + 1];
  // Room for an 8.3 name: "DRELMHUB.DAT" uses all 12 characters.
  char dataFileName[12 + 1];
};

EnvironmentState gEnv;
// Only the first InitEnvironment call does any work; a repeat would otherwise wipe settings
// already read.
int gInitCount = 0;

// Cuts text to N-1 characters, so the field stays NUL-terminated. The text must not point into the
// same field, which is cleared before the copy.
template <size_t N>
void Set(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::copy_n(text.data(), std::min(text.size(), N - 1), field);
}

// Offers only N-1 bytes, leaving the final NUL untouched. A variable that is set but empty counts
// as missing.
template <size_t N>
bool ReadInto(const char* name, char (&field)[N]) {
  return ReadEnvironmentVariable(name, std::span<char>(field, N - 1)) && field[0] != '\0';
}

}  // namespace

void InitEnvironment() {
  if (gInitCount++ > 0) return;
  InitDOSServices();
  InitExits();
  std::memset(&gEnv, 0, sizeof gEnv);
  Set(gEnv.dataFileName, "DRELMHUB.DAT");
}

// Cuts a long value to the span and adds no NUL when it fills it; callers keep a spare byte, as
// ReadInto does.
bool ReadEnvironmentVariable(std::string_view name, std::span<char> value) {
  std::fill(value.begin(), value.end(), '\0');
  const uint16_t env = pc::Peek16(pc::FarPtr(pc::DosCurrentPsp(), kPspEnvironment));
  if (env == 0) return false;
  uint16_t off = 0;
  // NAME=VALUE strings, each ending in a NUL; an empty string ends the block.
  while (off < kMaxEnvironment && pc::Peek8(pc::FarPtr(env, off)) != 0) {
    const uint16_t start = off;
    while (off < kMaxEnvironment && pc::Peek8(pc::FarPtr(env, off)) != 0) ++off;
    const std::string entry(reinterpret_cast<const char*>(pc::RealAt(pc::FarPtr(env, start), off - start)),
                            off - start);
    ++off;
    // The '=' must follow the name directly, so DRELMUSER does not match "DRELMUSER2=X". Case
    // matters. The size test comes first so that the index stays inside the entry.
    if (entry.size() > name.size() && entry[name.size()] == '=' && entry.compare(0, name.size(), name) == 0) {
      const std::string_view v = std::string_view(entry).substr(name.size() + 1);
      std::copy_n(v.data(), std::min(v.size(), value.size()), value.data());
      return true;
    }
  }
  return false;
}

void ReadEnvironment(std::string_view configuredCaptureFileName) {
  // This result is ignored: the user directory may be missing, unlike the four below.
  ReadInto("DRELMUSER", gEnv.userDirectory);
  const bool exe = ReadInto("DRELMEXE", gEnv.programDirectory);
  const bool proj = ReadInto("DRELMPROJ", gEnv.projectDirectory);
  const bool hub = ReadInto("DRELMHUB", gEnv.hubDirectory);
  const bool comspec = ReadInto("COMSPEC", gEnv.commandInterpreter);
  if (!exe || !proj || !hub || !comspec) FatalErrorProc("Not all of the environment variables are set");
  Set(gEnv.captureFileName, configuredCaptureFileName.substr(0, configuredCaptureFileName.find('\0')));
}

void SplitProgramArguments(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  // Splits at the first blank only: "ED.EXE /A B" gives "ED.EXE" and "/A B".
  const size_t blank = text.find(' ');
  Set(gEnv.editorProgram, text.substr(0, blank));
  Set(gEnv.editorOptions, blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1));
  // Reset first, so an empty or unopenable program does not keep the previous answer.
  gEnv.editorFound = false;
  if (gEnv.editorProgram[0] != '\0') {
    FileRecord f;
    OpenFile(f, gEnv.editorProgram, 0);
    if (f.result == 0) {
      gEnv.editorFound = true;
      CloseFile(f);
    }
  }
}

const char* UserDirectory() { return gEnv.userDirectory; }
const char* ProgramDirectory() { return gEnv.programDirectory; }
const char* ProjectDirectory() { return gEnv.projectDirectory; }
const char* HubDirectory() { return gEnv.hubDirectory; }
const char* CommandInterpreter() { return gEnv.commandInterpreter; }
const char* EditorProgram() { return gEnv.editorProgram; }
const char* EditorOptions() { return gEnv.editorOptions; }
bool EditorFound() { return gEnv.editorFound; }
const char* CaptureFileName() { return gEnv.captureFileName; }
const char* DataFileName() { return gEnv.dataFileName; }

}  // namespace hub::lib

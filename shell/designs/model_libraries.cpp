#include "shell/designs/model_libraries.h"

#include <cstring>

#include "lib/dos_services.h"
#include "platform/machine/scratch.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/file_copy.h"

namespace hub::shell {

namespace {
constexpr uint16_t kBcfRead = 485;
constexpr size_t kDirField = 72, kDirFieldSize = 68, kDirMax = 64;
// The field ends at byte 140: a shorter file has no directory in it.
constexpr size_t kBcfMinimum = kDirField + kDirFieldSize;

// Both copies in the directory, the second only after the first.
uint16_t Clear(const char* line1, const char* line2, const char* from1, const char* to1, const char* from2,
               const char* to2) {
  if (!AskContinue(500, 85, line1, line2, true)) return 0;
  std::string dir;
  ModelLibraryDir(dir);
  std::string s1, d1, s2, d2;
  // A path that does not fit is never cut: the copy fails as a missing file does.
  if (!JoinPath(s1, {dir, from1}) || !JoinPath(d1, {dir, to1}) || !CopyFileKeepDate(s1, d1)) return 0;
  if (!JoinPath(s2, {dir, from2}) || !JoinPath(d2, {dir, to2}) || !CopyFileKeepDate(s2, d2)) return 0;
  return 2;
}
}  // namespace

std::string ModelLibraryDirOf(std::string_view bcf) {
  if (bcf.size() < kBcfMinimum) return "";
  const char* field = bcf.data() + kDirField;
  const size_t n = strnlen(field, kDirFieldSize);
  return std::string(field, n < kDirMax ? n : kDirMax);
}

void ModelLibraryDir(std::string& directory) {
  directory.clear();
  lib::FileRecord f;
  lib::OpenFile(f, "EMU.BCF", 0);
  if (f.result) return;
  pc::Scratch buffer(kBcfRead);
  const uint16_t got = lib::ReadFile(f, buffer.ptr(), kBcfRead);
  const bool read = f.result == 0;
  lib::CloseFile(f);
  if (!read) return;
  directory = ModelLibraryDirOf(std::string_view(reinterpret_cast<const char*>(buffer.host()), got));
}

uint16_t ClearSimModels() {
  return Clear("WARNING:  This will clear the current MODEL.DAT and", "          MODEL.NDX of all simulation models.",
               "PRIMITIV.DAT", "MODEL.DAT", "PRIMITIV.NDX", "MODEL.NDX");
}

uint16_t ClearLogicSimModels() {
  return Clear("WARNING:  This will clear the current GATSIM.LIB and", "          GATSIM.NDX of all simulation models.",
               "DEGATSIM.LIB", "GATSIM.LIB", "DEGATSIM.NDX", "GATSIM.NDX");
}

}  // namespace hub::shell

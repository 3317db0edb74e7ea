// EXEC's inspection of a program file: the first byte sets the file's execute
// bit, the rest is the file.
// Asserts beyond no crash: a program of ours is an ELF file holding the
// ".note.hubpc" section name and the "HUBPC" note owner, with a DOS name of
// at most 15 characters; an outside program is executable and starts as an
// ELF file or with "#!"; an executable file that starts so is always a program.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/dos/program_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::dos;

namespace {
std::string gPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/hub-fuzz-program-XXXXXX";
  FUZZ_CHECK(mkdtemp(tmpl) != nullptr);
  static std::string folder = tmpl;
  std::atexit([] { std::filesystem::remove_all(folder); });
  gPath = std::string(tmpl) + "/PROGRAM.EXE";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 256 * 1024) return -1;
  const bool executable = data[0] & 1;
  const std::string_view file = hub::fuzz::AsText(data + 1, size - 1);
  std::ofstream(gPath, std::ios::binary | std::ios::trunc) << file;
  FUZZ_CHECK(chmod(gPath.c_str(), executable ? 0755 : 0644) == 0);

  const ProgramFileInfo info = InspectProgramFile(gPath);
  const bool elf = file.starts_with("\x7F" "ELF");
  const bool script = file.size() >= 4 && file.starts_with("#!");  // the magic is read as 4 bytes
  switch (info.kind) {
    case ProgramKind::Ours:
      FUZZ_CHECK(elf);
      FUZZ_CHECK(file.find(".note.hubpc") != std::string_view::npos);
      FUZZ_CHECK(file.find("HUBPC") != std::string_view::npos);
      FUZZ_CHECK(info.dosName.size() <= 15);
      break;
    case ProgramKind::Outside:
      FUZZ_CHECK(executable);
      FUZZ_CHECK(elf || script);
      break;
    case ProgramKind::Invalid:
      FUZZ_CHECK(!(executable && (elf || script)));
      break;
  }
  return 0;
}

// The shell's HUB.CFG reader on any file, read through DOS into the settings
// and a small data-file image (one screen, one category named "User").
// A syntax error ends the reading program, so each input is read in a child
// process (the machine's memory is put back afterwards); a child that dies
// by a signal (a sanitizer report, a failed check) aborts the run. The child's
// coverage does not reach libFuzzer: the target finds faults on its seeds and
// their mutations, not by coverage.
// Asserts beyond no crash: every text setting stays within its limit (the
// capture file name within the chain header's 12 characters) and the one
// category holds the "User" row.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/hub_data_layout.h"
#include "lib/testing/text_rig.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"
#include "shell/screens/hub_config.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using hub::pc::FarPtr;

hub::lib::testing::LibTestMachine* gMachine = nullptr;
hub::shell::HubDataImage gImage;
constexpr uint16_t kImageBytes = 96;

// Header (24 bytes), a screen at 24, a category at 48, its name at 75.
void PlaceImage(uint16_t segment) {
  const FarPtr base(segment, 0);
  std::memset(hub::pc::RealAt(base, kImageBytes), 0, kImageBytes);
  for (uint16_t at : {2, 10, 14, 18}) hub::pc::PokeFar(base + at, hub::lib::kNilPtr);
  hub::pc::Poke16(base, hub::lib::kHubDataVersion);
  hub::pc::PokeFar(base + 6, base + 24);
  for (uint16_t at = 24; at < 48; at += 4) hub::pc::PokeFar(base + at, hub::lib::kNilPtr);
  hub::pc::PokeFar(base + 24 + 16, base + 48);
  hub::pc::PokeFar(base + 48, base + 75);
  hub::pc::PokeFar(base + 48 + 14, hub::lib::kNilPtr);
  hub::pc::PokeFar(base + 48 + 18, hub::lib::kNilPtr);
  hub::pc::PokeString(base + 75, "User");
  gImage = {base, base + 80, kImageBytes};
}

void ReadAndCheck() {
  hub::shell::ApplyHubConfig(gImage, true);
  FUZZ_CHECK(std::strlen(hub::shell::DisplayDriverPath()) <= 63);
  FUZZ_CHECK(std::strlen(hub::shell::ConfiguredCaptureFileName()) <= hub::shell::kCaptureNameSize);
  FUZZ_CHECK(std::strlen(hub::shell::DataFileName()) <= hub::shell::kDataFileNameSize);
  FUZZ_CHECK(std::strlen(hub::shell::VendorDataFileName()) <= hub::shell::kVendorDataFileNameSize);
  FUZZ_CHECK(std::strlen(hub::shell::DesignName()) <= 10);
  const hub::shell::CategoryColourRow& user = hub::shell::CategoryColours(7);
  FUZZ_CHECK(hub::lib::CategoryRecordAt(gImage.base + 48).normalColour == user.normal);
  FUZZ_CHECK(hub::lib::CategoryRecordAt(gImage.base + 48).borderColour == user.border);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::lib::testing::LibTestMachine(
      {"DRELMEXE=C:\\HUB\\EXE\\", "DRELMPROJ=C:\\PROJ\\", "DRELMHUB=C:\\HUB\\", "COMSPEC=C:\\COMMAND.COM"});
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  std::atexit([] { delete gMachine; });
  hub::lib::InitEnvironment();
  hub::shell::InitHubConfig();
  hub::lib::ReadEnvironment("");
  hub::lib::FatalErrorProc = hub::lib::FatalError;
  uint16_t segment = 0;
  if (hub::pc::DosAllocate(kImageBytes / 16, &segment)) std::abort();
  PlaceImage(segment);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return -1;
  gMachine->WriteFile("PROJ/TEMPLATE/HUB.CFG", std::string(hub::fuzz::AsText(data, size)));
  const size_t kept = hub::pc::kStateOffset + hub::pc::kStateSize;
  const std::string memory(reinterpret_cast<const char*>(hub::pc::Machine::Base()), kept);
  const pid_t pid = fork();
  if (pid == 0) {
    ReadAndCheck();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::memcpy(hub::pc::Machine::Base(), memory.data(), kept);
  FUZZ_CHECK(WIFEXITED(status));
  return 0;
}

// The RUN executor's reading of RUN statements on any bytes: the bytes are a
// data-file image in machine memory and the statements start at its first
// byte (the first input byte picks a user button or not).
// Asserts beyond no crash: the position stays inside the image; a read past
// it ends as the fatal "An illegal interpreter token was found" (the fatal
// procedure throws here), never as a read outside; every command a chain
// would run fits the chain list's 128 characters and the launcher's 126 of
// tail, or the chain is refused whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/testing/text_rig.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"
#include "shell/screens/action_position.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/run_executor.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using hub::pc::FarPtr;

hub::lib::testing::LibTestMachine* gMachine = nullptr;
uint16_t gBlock = 0;
constexpr uint16_t kImageBytes = 0x4000;

struct Fatal : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void ThrowFatal(std::string_view text) { throw Fatal(std::string(text)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::lib::testing::LibTestMachine(
      {"DRELMEXE=C:\\HUB\\EXE\\", "DRELMPROJ=C:\\PROJ\\", "DRELMHUB=C:\\HUB\\", "COMSPEC=C:\\COMMAND.COM",
       "LONG=" + std::string(64, 'L'), "X=C:\\X"});
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  std::atexit([] { delete gMachine; });
  hub::lib::InitEnvironment();
  hub::shell::InitHubConfig();
  hub::lib::ReadEnvironment("");
  hub::shell::SetDesignName("DESIGN12CHAR");
  hub::lib::FatalErrorProc = ThrowFatal;
  if (hub::pc::DosAllocate(kImageBytes / 16, &gBlock)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > kImageBytes) return -1;
  const FarPtr base(gBlock, 0);
  hub::pc::CopyToReal(base, data + 1, size - 1);
  const hub::shell::HubDataImage image{base, base + int(size - 1), kImageBytes};
  hub::shell::SetActionImage(image);
  try {
    hub::shell::StartActionCode(base);
    const hub::shell::ProgramChain chain = hub::shell::ReadProgramChain(data[0] & 1);
    const FarPtr at = hub::shell::ActionPosition();
    FUZZ_CHECK(at.seg == base.seg && at.off < size - 1);
    FUZZ_CHECK(chain.programCount >= 1);
    FUZZ_CHECK(chain.captureMode <= 3);
    if (!chain.refused) {
      for (const std::string& command : chain.commands) {
        FUZZ_CHECK(command.size() <= hub::shell::kCommandBufferSize);
        FUZZ_CHECK(command.size() - command.find(' ') <= hub::shell::kCommandTailMax);
      }
    }
  } catch (const Fatal&) {
  }
  return 0;
}

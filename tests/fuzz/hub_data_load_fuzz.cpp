// The shell's data-file loader on any bytes: its soundness check reads the
// bytes in a buffer of exactly their size (the sanitizers catch any read
// outside). A file the check passes is converted in machine memory as the
// loader does: then every pointer the accessors follow lies inside the
// image, and the relative walk gives the file's bytes back (each pointer was
// converted exactly once).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/hub_data_layout.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"
#include "platform/testing/machine_rig.h"
#include "shell/screens/hub_data_check.h"
#include "shell/screens/hub_data_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using hub::pc::FarPtr;
using hub::shell::HubDataImage;

hub::pc::testing::TestMachine* gMachine = nullptr;
uint16_t gBlock = 0;

// Every screen, category, button and node the accessors reach lies inside.
void CheckWalks(const HubDataImage& image) {
  namespace lib = hub::lib;
  const auto inside = [&](FarPtr p, uint32_t len) { return lib::IsNil(p) || image.Holds(p, len); };
  FUZZ_CHECK(inside(hub::shell::StartScreen(image), sizeof(lib::ScreenRecord)));
  for (FarPtr s = hub::shell::FirstScreen(image); !lib::IsNil(s); s = lib::ScreenRecordAt(s).next) {
    FUZZ_CHECK(inside(s, sizeof(lib::ScreenRecord)));
    const lib::ScreenRecord& sr = lib::ScreenRecordAt(s);
    hub::shell::TextAt(image, sr.name);
    hub::shell::ChoiceTexts(image, sr.choices);
    for (unsigned n = 1; n <= hub::shell::NodeCount(image, sr.actions); ++n)
      FUZZ_CHECK(inside(hub::shell::NthNodeText(image, sr.actions, n), 1));
    for (FarPtr c = sr.firstCategory; !lib::IsNil(c); c = lib::CategoryRecordAt(c).next) {
      FUZZ_CHECK(inside(c, sizeof(lib::CategoryRecord)));
      FUZZ_CHECK(lib::CategoryRecordAt(c).width != 0);
      for (FarPtr b = lib::CategoryRecordAt(c).firstButton; !lib::IsNil(b); b = lib::ButtonRecordAt(b).next) {
        FUZZ_CHECK(inside(b, sizeof(lib::ButtonRecord)));
        const lib::ButtonRecord& br = lib::ButtonRecordAt(b);
        hub::shell::TextAt(image, br.label);
        hub::shell::ChoiceTexts(image, br.choices);
        FUZZ_CHECK(inside(hub::shell::NthNodeText(image, br.mainAction, 1), 1));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::pc::testing::TestMachine();
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  std::atexit([] { delete gMachine; });
  const uint16_t psp = hub::pc::dos::State().currentPsp;
  gBlock = hub::pc::dos::Allocate(hub::lib::kHubDataMaxSize / 16 + 1, psp).segment;
  FUZZ_CHECK(gBlock != 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > hub::lib::kHubDataMaxSize) return -1;
  const std::vector<uint8_t> file(data, data + size);
  if (!hub::shell::HubDataFault(file).empty()) return 0;

  HubDataImage image;
  image.base = FarPtr(gBlock, 0);
  image.capacity = uint16_t(size);
  image.nextFree = image.base + int(size);
  hub::pc::CopyToReal(image.base, file.data(), size);
  hub::shell::MakeHubPointersAbsolute(image);
  CheckWalks(image);
  hub::shell::MakeHubPointersRelative(image);
  FUZZ_CHECK(std::memcmp(hub::pc::RealAt(image.base, size), file.data(), size) == 0);
  return 0;
}

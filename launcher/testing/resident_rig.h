// A resident block and a shared area in an in-process test machine, as DRELM
// lays them out, for the launcher's unit tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/resident_data.h"
#include "lib/shared_area.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_state.h"
#include "platform/testing/machine_rig.h"

namespace hub::launcher::testing {

struct LauncherBlocks {
  uint16_t resident = 0;
  uint16_t area = 0;
};

// Allocates the two blocks from DOS memory and fills the resident data.
inline LauncherBlocks MakeLauncherBlocks() {
  LauncherBlocks b;
  const uint16_t psp = pc::dos::State().currentPsp;
  b.resident = pc::dos::Allocate(uint16_t(kDrelmDataSize / 16), psp).segment;
  b.area = pc::dos::Allocate(lib::kSharedAreaParagraphs, psp).segment;
  InitResidentData(b.resident, psp, b.area);
  return b;
}

}  // namespace hub::launcher::testing

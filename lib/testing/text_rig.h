// The test machine of the text modules' tests: the library's hook area below
// the memory chain and a system date the start-up check accepts.
#pragma once
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "platform/testing/machine_rig.h"

namespace hub::lib::testing {

struct LibTestMachine : pc::testing::TestMachine {
  explicit LibTestMachine(const std::vector<std::string>& env = {}) : TestMachine(env) {
    PlaceLibraryArea(pc::FarPtr(0x0060, 0));
    pc::Regs r;
    r.ax = 0x2B00;  // 19 September 1991
    r.cx = 1991;
    r.dx = 0x0913;
    pc::testing::Int21(r);
  }
};

}  // namespace hub::lib::testing

#include <gtest/gtest.h>

#include "platform/dos/dos_kernel.h"
#include "platform/machine/memory.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::dos {
namespace {

using hub::pc::testing::Int21;
using hub::pc::testing::TestMachine;

TEST(DosVectors, SetVectorAndDirectWritesAreSeenAlike) {
  TestMachine m;
  // 25h writes the table that a direct read sees.
  Regs set;
  set.ax = 0x2560;
  set.ds = 0x1234;
  set.dx = 0x5678;
  Int21(set);
  EXPECT_EQ(Peek16(FarPtr(0, 0x60 * 4)), 0x5678);
  EXPECT_EQ(Peek16(FarPtr(0, 0x60 * 4 + 2)), 0x1234);
  // A direct write is what 35h answers.
  PokeFar(FarPtr(0, 0x61 * 4), FarPtr(0xABCD, 0x0010));
  Regs get;
  get.ax = 0x3561;
  get = Int21(get);
  EXPECT_EQ(get.es, 0xABCD);
  EXPECT_EQ(get.bx, 0x0010);
  // The DOS services are dispatched through the table: a vector moved away
  // from DOS takes INT 21h with it.
  FarPtr dos = GetVector(0x21);
  SetVector(0x21, RomGate(kGateIret));
  Regs version;
  version.ax = 0x3000;
  version = Int21(version);
  EXPECT_EQ(version.ax, 0x3000);
  SetVector(0x21, dos);
  version = Int21(Regs{.ax = 0x3000});
  EXPECT_EQ(version.al(), 5);
}

}  // namespace
}  // namespace hub::pc::dos

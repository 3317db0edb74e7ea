#include "platform/machine/memory.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace hub::pc {
namespace {

TEST(Memory, SegmentArithmeticAndWordOrder) {
  MachineConfig cfg;
  cfg.emsKB = 0;
  Machine::Create(cfg);
  Poke16(FarPtr(0x1000, 0x0010), 0xBEEF);
  EXPECT_EQ(Peek8(FarPtr(0x1001, 0)), 0xEF);
  EXPECT_EQ(Peek8(FarPtr(0x1001, 1)), 0xBE);
  PokeFar(FarPtr(0x2000, 0), FarPtr(0xB800, 0x0123));
  EXPECT_EQ(Peek16(FarPtr(0x2000, 0)), 0x0123);  // offset word first
  EXPECT_EQ(Peek16(FarPtr(0x2000, 2)), 0xB800);
  EXPECT_EQ(FarPtr(0xFFFF, 0x000F).linear(), 0xFFFFFu);
  EXPECT_TRUE(RangeValid(0xFFFFF, 1));
  EXPECT_FALSE(RangeValid(0xFFFFF, 2));
  Machine::Detach();
}

TEST(MemoryDeath, AccessPastOneMegabyteEndsTheProgram) {
  MachineConfig cfg;
  cfg.emsKB = 0;
  Machine::Create(cfg);
  EXPECT_DEATH(Peek16(FarPtr(0xFFFF, 0x000F)), "outside the 1 MB address space");
  // The diagnostic names the full linear address, its sixth hex digit included.
  struct Case {
    FarPtr at;
    const char* message;
  } cases[] = {
      {FarPtr(0xFFFF, 0x000F), "at linear FFFFF, 2 bytes"},
      {FarPtr(0xFFFF, 0x0010), "at linear 100000, 2 bytes"},
      {FarPtr(0xFFFF, 0xFFFF), "at linear 10FFEF, 2 bytes"},
  };
  for (const Case& c : cases) EXPECT_DEATH(Peek16(c.at), c.message);
  Machine::Detach();
}

}  // namespace
}  // namespace hub::pc

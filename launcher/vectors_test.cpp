#include "launcher/vectors.h"

#include <gtest/gtest.h>

#include <map>

#include "launcher/testing/resident_rig.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::launcher {
namespace {

using pc::FarPtr;

uint16_t TableWord(uint16_t offset) { return pc::Peek16(FarPtr(0, offset)); }

// The shell's hooks: the words it changed are recorded (at most 32), hidden
// while the chain runs and put back afterwards.
TEST(ShellVectorPatches, RecordsAtMost32WordsAndReappliesThem) {
  struct Case {
    const char* what;
    std::vector<uint16_t> changed;  // word offsets the shell changed
    size_t recorded;
  } cases[] = {
      {"nothing changed", {}, 0},
      {"one vector", {0x70, 0x72}, 2},
      {"one word of a vector", {0x180}, 1},
      {"first and last word", {0x000, 0x3FE}, 2},
      {"32 words", {}, 32},
      {"34 words", {}, 32},
  };
  for (uint16_t i = 0; i < 32; ++i) cases[4].changed.push_back(uint16_t(0x200 + 2 * i));
  for (uint16_t i = 0; i < 34; ++i) cases[5].changed.push_back(uint16_t(0x200 + 2 * i));

  for (const Case& c : cases) {
    pc::testing::TestMachine m;
    testing::LauncherBlocks b = testing::MakeLauncherBlocks();
    SaveIVecs(b.area);
    std::map<uint16_t, uint16_t> launcher, shell;
    for (uint16_t off : c.changed) {
      launcher[off] = TableWord(off);
      shell[off] = uint16_t(0xA000 + off);
      pc::Poke16(FarPtr(0, off), shell[off]);
    }
    SaveShellVectors(b.area);
    const lib::HubSharedArea& a = lib::SharedAreaAt(b.area);
    ASSERT_EQ(a.shellVectorCount, c.recorded) << c.what;
    for (size_t i = 0; i < c.recorded; ++i) {
      EXPECT_EQ(a.shellVectorPatches[i].offset, c.changed[i]) << c.what;
      EXPECT_EQ(a.shellVectorPatches[i].value, shell[c.changed[i]]) << c.what;
      EXPECT_EQ(TableWord(c.changed[i]), launcher[c.changed[i]]) << c.what << ": recorded word restored";
    }
    // The chain's programs run with the launcher's table, whatever they change.
    RestoreIVecs(b.area);
    for (uint16_t off : c.changed) EXPECT_EQ(TableWord(off), launcher[off]) << c.what;
    pc::SetVector(0x60, FarPtr(0x1234, 0x5678));
    RestoreIVecs(b.area);
    RestoreShellVectors(b.area);
    for (size_t i = 0; i < c.changed.size(); ++i) {
      const uint16_t off = c.changed[i];
      EXPECT_EQ(TableWord(off), i < c.recorded ? shell[off] : launcher[off]) << c.what << " word " << off;
    }
    EXPECT_NE(pc::GetVector(0x60), FarPtr(0x1234, 0x5678)) << c.what;
  }
}

}  // namespace
}  // namespace hub::launcher

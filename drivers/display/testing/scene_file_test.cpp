// Scene files: what the parser accepts and refuses, and how a replay lays out
// the texts and bytes.
#include "drivers/display/testing/scene_file.h"

#include <gtest/gtest.h>

#include "platform/machine/memory.h"
#include "platform/testing/machine_rig.h"

namespace hub::display::testing {
namespace {

// Pins the exact messages. The case with a note line shows that skipped lines are counted, and
// 65536 and -32769 lie just outside the accepted range.
TEST(SceneFile, RefusesMalformedLinesNamingThem) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"57 1\n", "scene line 1: a call starts with a slot number 0-56"},
      {"; note\n28 65536\n", "scene line 2: an argument is no 16-bit number"},
      {"28 -32769\n", "scene line 1: an argument is no 16-bit number"},
      {"28 12x\n", "scene line 1: an argument is no 16-bit number"},
      {"33 \"open\n", "scene line 1: a text has no closing quote"},
      {"37 #x\n", "scene line 1: # must precede a text"},
      {"32 {8}\n", "scene line 1: bytes are pairs of hexadecimal digits"},
      {"32 {80\n", "scene line 1: bytes have no closing brace"},
      {"28 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n", "scene line 1: more than 16 argument words"},
  };
  for (const Case& c : cases) {
    Scene scene;
    std::string error;
    EXPECT_FALSE(ParseScene(c.text, &scene, &error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

TEST(SceneFile, ReplayPassesWordsAndLaysOutTextsAndBytes) {
  // Not named again, but the replay and the peeks below work on this machine's memory.
  pc::testing::TestMachine m;
  Scene scene;
  std::string error;
  // The first line is empty apart from its carriage return, and the mixed line endings must make
  // no difference to the calls.
  ASSERT_TRUE(ParseScene("\r\n28 -1 0x10 7\r\n33 \"AB\" 3\n37 #\"C\" 4\n32 {80 4F} 9\n", &scene, &error)) << error;
  const pc::FarPtr data(0x2000, 0x10);
  std::vector<std::pair<unsigned, std::vector<uint16_t>>> calls;
  ASSERT_TRUE(ReplayScene(scene, data, 0x100, [&](unsigned k, const std::vector<uint16_t>& w) {
    calls.push_back({k, w});
  }));
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], (std::pair<unsigned, std::vector<uint16_t>>{28, {0xFFFF, 0x10, 7}}));
  // "AB" becomes its highest index 2, then segment and offset; the 3 keeps its place behind them.
  EXPECT_EQ(calls[1], (std::pair<unsigned, std::vector<uint16_t>>{33, {2, 0x2000, 0x10, 3}}));
  // A counted text passes no index word, only the address of its length byte.
  EXPECT_EQ(calls[2], (std::pair<unsigned, std::vector<uint16_t>>{37, {0x2000, 0x10, 4}}));
  EXPECT_EQ(calls[3], (std::pair<unsigned, std::vector<uint16_t>>{32, {0x2000, 0x10, 9}}));
  // Each call's data starts the area afresh: the last call's bytes are there.
  EXPECT_EQ(pc::Peek8(data), 0x80);
  // The counted "C" of the call before had left 01 43 in these two bytes.
  EXPECT_EQ(pc::Peek8(data + 1), 0x4F);
  // The first call has plain words and needs no space; "AB" with its NUL takes three bytes and
  // exceeds the two given.
  EXPECT_FALSE(ReplayScene(scene, data, 2, [](unsigned, const std::vector<uint16_t>&) {}))
      << "texts that do not fit the area";
}

}  // namespace
}  // namespace hub::display::testing

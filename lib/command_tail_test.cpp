#include "lib/command_tail.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/memory.h"
#include "platform/testing/machine_rig.h"

namespace hub::lib {
namespace {

using pc::testing::TestMachine;

// Gives the running (root) program the command tail `tail`.
void SetTail(const std::string& tail) {
  pc::Regs r;
  r.ax = 0x6200;
  const uint16_t psp = pc::testing::Int21(r).bx;
  pc::Poke8(pc::FarPtr(psp, 0x80), uint8_t(tail.size()));
  pc::CopyToReal(pc::FarPtr(psp, 0x81), tail.data(), tail.size());
  pc::Poke8(pc::FarPtr(psp, uint16_t(0x81 + tail.size())), 0x0D);
}

std::string Word(int n) {
  char w[kCommandWordSize];
  GetCommandWord(n, w);
  return std::string(w, strnlen(w, kCommandWordSize));
}

TEST(ParseCommandLine, SwitchesHashTextAndWords) {
  TestMachine m;
  struct Case {
    std::string tail;
    std::string switches;  // flags expected set (all others clear)
    std::string hash;
    std::vector<std::string> words;
  } cases[] = {
      {" /a DESIGN /# HELLO /Z", "AZ#", "HELLO", {"DESIGN"}},
      {"", "", "", {}},
      {"ONE TWO/X THREE", "X", "", {"ONE", "TWO", "THREE"}},
      {"/#TEXT/B", "#B", "TEXT", {}},
      {"/#  W", "#", "", {"W"}},               // one blank skipped, the text ends at the second
      {"/1/?/ W", "1? ", "", {"W"}},           // any character after "/" is a switch, a blank too
      {"A /", "", "", {"A"}},                   // a slash at the end sets nothing
      {"/\xE9 X", "", "", {"X"}},               // characters of 128 and above set no flag
      {"1 2 3 4 5 6 7 8 9 10 11 /Q", "", "", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) {
    SetTail(c.tail);
    ParseCommandLine();
    for (int ch = 0; ch < 128; ++ch) {
      const bool expected = c.switches.find(char(ch)) != std::string::npos;
      EXPECT_EQ(SwitchFlag(char(ch)), expected) << c.tail << " switch " << ch;
    }
    EXPECT_EQ(HashText(), c.hash) << c.tail;
    ASSERT_EQ(CommandWordCount(), int(c.words.size())) << c.tail;
    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(Word(int(i + 1)), c.words[i]) << c.tail;
    EXPECT_EQ(Word(0), "");
    EXPECT_EQ(Word(int(c.words.size()) + 1), "");
    EXPECT_EQ(FirstWord(), c.words.size() > 0 ? c.words[0] : "") << c.tail;
    EXPECT_EQ(SecondWord(), c.words.size() > 1 ? c.words[1] : "") << c.tail;
  }
}

TEST(ParseCommandLine, LongWordsAndHashTextAreCut) {
  TestMachine m;
  SetTail(std::string(100, 'W') + " /#" + std::string(20, 'H'));
  ParseCommandLine();
  EXPECT_EQ(Word(1), std::string(65, 'W'));
  EXPECT_EQ(std::string(FirstWord()), std::string(65, 'W'));
  EXPECT_EQ(std::string(HashText()), std::string(20, 'H'));
  SetTail("/#" + std::string(70, 'H') + " NEXT");
  ParseCommandLine();
  EXPECT_EQ(std::string(HashText()), std::string(64, 'H'));
  EXPECT_EQ(CommandWordCount(), 1);
  EXPECT_EQ(Word(1), "NEXT");
}

}  // namespace
}  // namespace hub::lib

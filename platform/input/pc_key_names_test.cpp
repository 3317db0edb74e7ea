#include "platform/input/pc_key_names.h"

#include <gtest/gtest.h>

namespace hub::pc::input {
namespace {

TEST(KeyNames, NamesGiveTheBiosKeyWords) {
  struct Case {
    const char* name;
    uint16_t word;
    uint8_t shift;
  } cases[] = {
      {"Enter", 0x1C0D, 0},          {"enter", 0x1C0D, 0},          {"Return", 0x1C0D, 0},
      {"Ctrl-Enter", 0x1C0A, kShiftCtrl}, {"Esc", 0x011B, 0},        {"ESCAPE", 0x011B, 0},
      {"Backspace", 0x0E08, 0},      {"Ctrl-Backspace", 0x0E7F, kShiftCtrl},
      {"Tab", 0x0F09, 0},            {"Shift-Tab", 0x0F00, kShiftLeft}, {"Ctrl-Tab", 0x9400, kShiftCtrl},
      {"Alt-Tab", 0xA500, kShiftAlt}, {"Space", 0x3920, 0},
      {"F1", 0x3B00, 0},             {"F10", 0x4400, 0},            {"Shift-F1", 0x5400, kShiftLeft},
      {"Ctrl-F1", 0x5E00, kShiftCtrl}, {"Alt-F1", 0x6800, kShiftAlt}, {"Shift-F10", 0x5D00, kShiftLeft},
      {"F11", 0x8500, 0},            {"F12", 0x8600, 0},            {"Shift-F12", 0x8800, kShiftLeft},
      {"Ctrl-F11", 0x8900, kShiftCtrl}, {"Alt-F12", 0x8C00, kShiftAlt},
      {"a", 0x1E61, 0},              {"A", 0x1E41, kShiftLeft},     {"Shift-a", 0x1E41, kShiftLeft},
      {"Ctrl-A", 0x1E01, kShiftCtrl}, {"ctrl-a", 0x1E01, kShiftCtrl}, {"Ctrl-Z", 0x2C1A, kShiftCtrl},
      {"Alt-X", 0x2D00, kShiftAlt},  {"alt-f", 0x2100, kShiftAlt},  {"Alt-1", 0x7800, kShiftAlt},
      {"Alt-0", 0x8100, kShiftAlt},  {"Alt--", 0x8200, kShiftAlt},  {"Alt-=", 0x8300, kShiftAlt},
      {"!", 0x0221, kShiftLeft},     {"*", 0x092A, kShiftLeft},     {"|", 0x2B7C, kShiftLeft},
      {"Ctrl--", 0x0C1F, kShiftCtrl}, {"Ctrl-2", 0x0300, kShiftCtrl}, {"Ctrl-[", 0x1A1B, kShiftCtrl},
      {"Up", 0x48E0, 0},             {"Down", 0x50E0, 0},           {"Left", 0x4BE0, 0},
      {"Right", 0x4DE0, 0},          {"Home", 0x47E0, 0},           {"End", 0x4FE0, 0},
      {"PgUp", 0x49E0, 0},           {"PageDown", 0x51E0, 0},       {"Ins", 0x52E0, 0},
      {"Delete", 0x53E0, 0},         {"Ctrl-PgUp", 0x84E0, kShiftCtrl}, {"Ctrl-PgDn", 0x76E0, kShiftCtrl},
      {"Ctrl-Home", 0x77E0, kShiftCtrl}, {"Ctrl-End", 0x75E0, kShiftCtrl}, {"Ctrl-Left", 0x73E0, kShiftCtrl},
      {"Ctrl-Up", 0x8DE0, kShiftCtrl}, {"Alt-Up", 0x9800, kShiftAlt}, {"Alt-Del", 0xA300, kShiftAlt},
      {"Keypad8", 0x4800, 0},        {"Shift-Keypad8", 0x4838, kShiftLeft}, {"Keypad5", 0x4C00, 0},
      {"Ctrl-Keypad5", 0x8F00, kShiftCtrl}, {"Keypad+", 0x4E2B, 0}, {"Alt-Keypad-", 0x4A00, kShiftAlt},
      {"Keypad/", 0xE02F, 0},        {"KeypadEnter", 0xE00D, 0},    {"Ctrl-PrtSc", 0x7200, kShiftCtrl},
      // Alt before Ctrl before Shift, as the BIOS decides.
      {"Ctrl-Alt-Del", 0xA300, kShiftCtrl | kShiftAlt}, {"Shift-Ctrl-A", 0x1E01, kShiftLeft | kShiftCtrl},
  };
  for (const Case& c : cases) {
    std::optional<KeyStroke> k = KeyFromName(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->action, KeyAction::Key) << c.name;
    EXPECT_EQ(k->word, c.word) << c.name;
    EXPECT_EQ(k->shift, c.shift) << c.name;
  }
}

TEST(KeyNames, ActionsAndUnknownNames) {
  EXPECT_EQ(KeyFromName("Ctrl-Break")->action, KeyAction::Break);
  EXPECT_EQ(KeyFromName("PrtSc")->action, KeyAction::PrintScreen);
  EXPECT_EQ(KeyFromName("PrintScreen")->action, KeyAction::PrintScreen);
  for (const char* bad : {"", "Break", "Alt-Break", "Ctrl-", "Hyper-A", "F13", "Ctrl-1", "Alt-Keypad5",
                          "Alt-PrtSc", "Enterr", "Ctrl-!"}) {
    EXPECT_FALSE(KeyFromName(bad)) << bad;
  }
}

TEST(KeyNames, CharactersTypeAsTheirKeys) {
  struct Case {
    uint8_t c;
    uint16_t word;
  } cases[] = {
      {'a', 0x1E61}, {'Z', 0x2C5A}, {'0', 0x0B30}, {')', 0x0B29}, {' ', 0x3920}, {'\r', 0x1C0D}, {'\n', 0x1C0D},
      {'\t', 0x0F09}, {0x08, 0x0E08}, {0x1B, 0x011B}, {0x01, 0x1E01}, {0x03, 0x2E03}, {0x7F, 0x0E7F},
      {'"', 0x2822}, {'~', 0x297E}, {'/', 0x352F}, {0x82, 0x0082}, {0xE0, 0x00E0},
  };
  for (const Case& c : cases) {
    std::optional<KeyStroke> k = KeyFromChar(c.c);
    ASSERT_TRUE(k) << int(c.c);
    EXPECT_EQ(k->word, c.word) << int(c.c);
  }
}

TEST(KeyNames, CompatibleFunctionsFilterEnhancedKeys) {
  struct Case {
    uint16_t word;
    std::optional<uint16_t> compatible;
  } cases[] = {
      {0x1E61, 0x1E61}, {0x3B00, 0x3B00}, {0x48E0, 0x4800}, {0x77E0, 0x7700}, {0x84E0, 0x8400},
      {0xE00D, 0x1C0D}, {0xE00A, 0x1C0A}, {0xE02F, 0x352F}, {0x00E0, 0x00E0}, {0x2B00, 0x2B00},
      {0x8500, std::nullopt}, {0x8DE0, std::nullopt}, {0x9800, std::nullopt}, {0x0100, std::nullopt},
      {0x1C00, std::nullopt}, {0x4C00, std::nullopt}, {0x4A00, std::nullopt}, {0xA500, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CompatibleKeyWord(c.word), c.compatible) << std::hex << c.word;
  EXPECT_EQ(DosKeyWord(0x48E0), 0x4800);
  EXPECT_EQ(DosKeyWord(0xE00D), 0xE00D);
  EXPECT_EQ(DosKeyWord(0x00E0), 0x00E0);
  EXPECT_EQ(DosKeyWord(0x8500), 0x8500);
}

}  // namespace
}  // namespace hub::pc::input

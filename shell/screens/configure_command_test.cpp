// The Configure command: item names, the items of an action (ONOFF, nine
// RUNs, other statements), the configurator's tail, the choice list and its
// 320 bytes, the exit codes, and the ONOFF toggle.
#include "shell/screens/configure_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/local_configuration.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/alert_boxes.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using testing::ImageFixture;
using testing::RunBytes;
using testing::ShellRig;
using ui::testing::UiRig;
// The same value as the default of an item's pointers, which lib::IsNil recognises.
constexpr FarPtr kNil{0, 0xFFFF};
constexpr char kCfg[] = "PROJ/TEMPLATE/HUB.CFG";
// One-byte strings, so that statements and separators can be joined with + into an action's code.
const std::string kComma(1, testing::kCommaByte);
const std::string kEnd(1, testing::kEndByte);

// Sets values whose two-digit forms, in the order the tail writes them, read 16 08 10 15 07 15 08.
// The tests below expect these digits, so a change here must be made there too.
void DefaultColours() {
  ui::ColourCount = 16;
  ui::DialogDarkColour = 8;
  ui::BoxFrameColour = 10;
  ui::DialogLightColour = 15;
  ui::DialogFaceColour = 7;
  ui::TextColour = 15;
  ui::DisabledTextColour = 8;
}

TEST(ConfigureItems, ItemNames) {
  struct Case {
    const char* word;
    const char* name;
  };
  // Covers the three directory separators but "/", prefixes with and without a path behind them,
  // the cut to 8 characters, a word without an extension and a prefix that is not closed, which
  // leaves no name.
  const Case cases[] = {
      {"NETLIST.EXE", "NETLIST"},         {"C:\\TOOLS\\SIM.EXE", "SIM"},  {"$(VAR)NAME.EXE", "NAME"},
      {"$(CAP)ANNOTATE.EXE", "ANNOTATE"}, {"$(X)\\DIR\\LONGPROGRAM.EXE", "LONGPROG"}, {"PLAIN", "PLAIN"},
      {"A:X.EXE", "X"},                   {"$(UNCLOSED", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigurationItemName(c.word), c.name) << c.word;
}

TEST(ConfigureItems, RunStatementsOfAnAction) {
  ShellRig rig;
  ImageFixture image;
  std::string code = std::string("\x9A" "TOPIC\0\0", 8) + kComma + RunBytes("NET.EXE ?", 0x8E, 1) + kComma + RunBytes("$(EMU)SIM.EXE") +
                     kComma + std::string("\x9C" "Exit\0", 6) + kComma + RunBytes("C:\\X\\PLOT.EXE", 0x90, 0) + kEnd;
  // Three RUN statements stand among two others: the first is ON, the second has no ONOFF and
  // names its tool set, the third is OFF.
  const FarPtr at = image.Put(code);
  const ConfigurationItems found = ParseConfigurationItems(image.image(), at);
  ASSERT_EQ(found.items.size(), 3u);
  EXPECT_TRUE(found.anyOnOff);
  // The topic statement takes 8 bytes and its comma one, so the first RUN is at 9. Its ONOFF token
  // is at 10 and the state byte at 11, or +2; two more bytes follow, and the command text starts
  // at 14, or +5.
  const uint16_t firstRun = 8 + 1;
  EXPECT_EQ(found.items[0].name, "NET");
  EXPECT_EQ(found.items[0].state, 0);
  EXPECT_EQ(found.items[0].onOffByte, at + uint16_t(firstRun + 2));
  EXPECT_EQ(found.items[0].commandText, at + uint16_t(firstRun + 5));
  EXPECT_EQ(found.items[1].name, "SIM");
  EXPECT_EQ(found.items[1].state, 2);
  // Without an ONOFF the pointer keeps its nil default, which must not be written through.
  EXPECT_TRUE(lib::IsNil(found.items[1].onOffByte));
  // The program word keeps its prefix, since the configurator is chosen from it later, while the
  // name has lost it.
  EXPECT_EQ(found.items[1].programWord, "$(EMU)SIM.EXE");
  EXPECT_EQ(found.items[2].name, "PLOT");
  EXPECT_EQ(found.items[2].state, 1);

  std::string nine;
  for (int i = 1; i <= 9; ++i) {
    std::string word = "P";
    word += std::to_string(i);
    word += ".EXE";
    if (i > 1) nine += kComma;
    nine += RunBytes(word);
  }
  const FarPtr nineAt = image.Put(nine + kEnd);  // before image(): it takes the image's end
  const ConfigurationItems eight = ParseConfigurationItems(image.image(), nineAt);
  ASSERT_EQ(eight.items.size(), 8u) << "the ninth RUN is not offered";
  EXPECT_EQ(eight.items[7].name, "P8");

  // A command area that would run past the image's end is no item.
  ImageFixture small(400);
  // A RUN without ONOFF takes 3 bytes and a 128-byte text area, 131 in all, so 100 bytes end
  // inside the area.
  const std::string cut = RunBytes("A.EXE").substr(0, 100);
  const FarPtr cutAt = small.Put(cut);
  EXPECT_TRUE(ParseConfigurationItems(small.image(), cutAt).items.empty());
}

TEST(ConfigureTail, FixedPositions) {
  ShellRig rig;
  DefaultColours();
  struct Case {
    const char* cfg;
    const char* name;
    FarPtr address;
    std::string tail;
  };
  // Each tail has 32 characters before the address. Eight digits make 40 and need no NUL; "ABC"
  // gives 32 + 3 + 1 = 36 and "10000" gives 38. The lengths passed to std::string keep that
  // closing NUL in the expected value.
  const Case cases[] = {
      {"", "NETLIST", FarPtr(0x1234, 0x0056), "    /C16081015071508 NETLIST    12340056"},
      {"PRSC = 1 REVMSY = 1", "SIM", FarPtr(0x0000, 0x0ABC), std::string("/P/Y/C16081015071508 SIM        ABC\0", 36)},
      {"PRSC = 1", "LONGNAME", FarPtr(0x9FFF, 0xFFFF), "/P  /C16081015071508 LONGNAME   9FFFFFFF"},
      {"REVMSY = 1", "", FarPtr(0x0001, 0), std::string("  /Y/C16081015071508            10000\0", 38)},
  };
  ImageFixture image;
  for (const Case& c : cases) {
    // The switches /P and /Y come from the configuration file, which must be written and applied
    // before the tail is built.
    rig.WriteFile(kCfg, c.cfg);
    ApplyHubConfig(image.image(), false);
    const std::string tail = ConfiguratorTail(c.name, c.address);
    EXPECT_EQ(tail, c.tail) << c.cfg;
    EXPECT_LE(tail.size(), 40u);
  }
}

struct Configured {
  unsigned runs = 0;
  std::string path, tail;
  bool start = true;
  uint8_t exitCode = 0;
};
Configured gConfigured;
// Matches the type of ConfiguratorRunner, so the tests see the path and tail without starting a
// program.
bool StandIn(const std::string& path, const std::string& tail, uint8_t& exitCode) {
  ++gConfigured.runs;
  gConfigured.path = path;
  gConfigured.tail = tail;
  exitCode = gConfigured.exitCode;
  return gConfigured.start;
}

// One tool button of tool set toolSet with the given main action.
FarPtr ToolButton(ImageFixture& image, const std::string& code, uint8_t toolSet = lib::kTokCap,
                  const std::vector<std::string>& configNames = {}) {
  ImageFixture::ButtonSpec fields;
  fields.toolSet = toolSet;
  // The action is a text list whose first node holds the code, which is where ConfigureButton
  // looks for it.
  fields.mainAction = image.List({image.Put(code)});
  const FarPtr b = image.Button(fields);
  std::vector<FarPtr> names;
  for (const std::string& n : configNames) names.push_back(image.Text(n));
  // Filled in after the button exists, as the names are a list of their own. With no names given,
  // the items fall back to their program names.
  lib::ButtonRecordAt(b).configNames = image.List(names);
  image.Bind();
  return b;
}

TEST(ConfigureRun, ExitCodesAndProgramPaths) {
  ShellRig rig;
  DefaultColours();
  ConfiguratorRunner = StandIn;
  struct Case {
    const char* what;
    std::string word;
    uint8_t toolSet;
    bool start;
    uint8_t exitCode;
    uint8_t result;      // ConfigureButton's
    bool changed;
    std::string path;    // "" when nothing ran
    bool box;
    std::vector<std::string> env = {};
  };
  // The box and the result are separate matters: a program that cannot start shows a box yet gives
  // 0, while exit code 7 and an unset variable show one and give 1. Only code 19 marks the
  // configurations as changed.
  const Case cases[] = {
      {"0 changes nothing", "NET.EXE", lib::kTokCap, true, 0, 0, false, "C:\\HUB\\EXE\\CAP_CLC.EXE", false},
      {"19 stored the text", "NET.EXE", lib::kTokCap, true, 19, 0, true, "C:\\HUB\\EXE\\CAP_CLC.EXE", false},
      {"255 changes nothing", "NET.EXE", lib::kTokCap, true, 255, 0, false, "C:\\HUB\\EXE\\CAP_CLC.EXE", false},
      {"another code is an error", "NET.EXE", lib::kTokCap, true, 7, 1, false, "C:\\HUB\\EXE\\CAP_CLC.EXE", true},
      {"a program that cannot start", "NET.EXE", lib::kTokGat, false, 0, 0, false, "C:\\HUB\\EXE\\GAT_CLC.EXE", true},
      {"$(EMU) takes EMU's configurator", "$(EMU)SIM.EXE", lib::kTokCap, true, 0, 0, false,
       "C:\\HUB\\EXE\\EMU_CLC.EXE", false},
      {"$(wiz) ignoring case", "$(wiz)SIM.EXE", lib::kTokCap, true, 0, 0, false, "C:\\HUB\\EXE\\EMU_CLC.EXE", false},
      {"$(VAR) is the configurator's directory", "$(TOOLS)X.EXE", lib::kTokLay, true, 0, 0, false,
       "C:\\TOOLS\\LAY_CLC.EXE", false, {"TOOLS=C:\\TOOLS"}},
      {"an unset variable", "$(NOPE)X.EXE", lib::kTokLay, true, 0, 1, false, "", true},
      {"QRX", "Q.EXE", lib::kTokQrx, true, 0, 0, false, "C:\\HUB\\EXE\\QRX_CLC.EXE", false},
  };
  for (const Case& c : cases) {
    rig.SetEnvironment(c.env);
    ImageFixture image;
    const FarPtr button = ToolButton(image, RunBytes(c.word + " -x") + kEnd, c.toolSet);
    // Cleared for each case, or runs would add up and the check for one run would fail from the
    // second case on.
    gConfigured = {};
    gConfigured.start = c.start;
    gConfigured.exitCode = c.exitCode;
    SetLocalConfigurationsChanged(false);
    // The keys are queued before the call, because ConfigureButton waits for them inside. A case
    // with a box needs a second group to close it.
    UiRig::Keys({"Enter"});  // the first entry
    if (c.box) UiRig::Keys({"Home", "Enter"});
    EXPECT_EQ(ConfigureButton(image.image(), kNil, button), c.result) << c.what;
    EXPECT_EQ(LocalConfigurationsChanged(), c.changed) << c.what;
    EXPECT_EQ(gConfigured.runs, c.path.empty() ? 0u : 1u) << c.what;
    if (!c.path.empty()) {
      EXPECT_EQ(gConfigured.path, c.path) << c.what;
    }
    // No box may stay open, or it would still be there in the next case.
    EXPECT_EQ(ui::AlertLevelInUse(), 0) << c.what;
  }
  // The unset variable's own result.
  ImageFixture image;
  const FarPtr button = ToolButton(image, RunBytes("$(NOPE)X.EXE") + kEnd);
  UiRig::Keys({"Home", "Enter"});
  // Called directly because ConfigureButton turns 231 into 1. The text address does not matter
  // here, as the run ends before a program starts.
  EXPECT_EQ(RunLocalConfigurator("NOPE", button, image.base(), "X"), kResultVariableNotSet);
}

TEST(ConfigureRun, TheTailNamesTheItemAndItsText) {
  ShellRig rig;
  DefaultColours();
  ConfiguratorRunner = StandIn;
  ImageFixture image;
  const std::string code = RunBytes("A.EXE") + kComma + RunBytes("$(CAP)C:\\T\\NETLIST.EXE ?") + kEnd;
  // The first name is empty, so the first entry reads "Configure A" and one Down reaches the
  // second item.
  const FarPtr button = ToolButton(image, code, lib::kTokCap, {"", "Netlister"});
  gConfigured = {};
  UiRig::Keys({"Down", "Enter"});  // "Configure Netlister"
  ConfigureButton(image.image(), kNil, button);
  // The first RUN takes 131 bytes and the comma one, so the second starts at 132; its text lies 3
  // bytes further, at 135.
  const FarPtr text = lib::TextListNodeAt(lib::ButtonRecordAt(button).mainAction).text + uint16_t(131 + 1 + 3);
  char address[12];
  std::snprintf(address, sizeof address, "%X", unsigned(uint32_t(text.seg) << 16 | text.off));
  std::string want = "    /C16081015071508 NETLIST    ";
  want += address;
  // The address depends on where the image lies, so its length is not fixed and the NUL is
  // expected only below 40.
  if (want.size() < 40) want += '\0';
  EXPECT_EQ(gConfigured.tail, want);
  // The program word was cut out of a copy: the stored text still has its prefix, directory and
  // question mark.
  EXPECT_EQ(pc::PeekString(text, 128), "$(CAP)C:\\T\\NETLIST.EXE ?");
}

TEST(ConfigureChoices, NamesStatesAndTheListsBytes) {
  ShellRig rig;
  ImageFixture image;
  const std::string code = RunBytes("A.EXE", 0x8E, 1) + kComma + RunBytes("B.EXE") + kComma +
                           RunBytes("C.EXE", 0x8E, 0) + kEnd;
  // Two names for three items: B has an empty one and C none at all, and both fall back to the
  // program's name.
  const FarPtr button = ToolButton(image, code, lib::kTokCap, {"Alpha", ""});
  const FarPtr first = lib::TextListNodeAt(lib::ButtonRecordAt(button).mainAction).text;
  const ConfigurationItems found = ParseConfigurationItems(image.image(), first);
  // B has no ONOFF but still takes a state row, with blanks in place of the state, because A and C
  // bring the second group in.
  EXPECT_EQ(ConfigurationChoices(image.image(), button, found),
            (std::vector<std::string>{"Configure Alpha", "Configure B", "Configure C", "A        on ", "B           ",
                                      "C        off"}));
  // Eight items with long configuration names: what 320 bytes hold.
  std::string many;
  std::vector<std::string> names;
  for (int i = 1; i <= 8; ++i) {
    if (i > 1) many += kComma;
    many += RunBytes("P.EXE", 0x8E, 1);
    // "Configure " and 25 letters make 35 characters, or 36 bytes with the count.
    names.push_back(std::string(25, char('A' + i)));
  }
  ImageFixture big(0x7000);
  const FarPtr b2 = ToolButton(big, many + kEnd, lib::kTokCap, names);
  const ConfigurationItems eight = ParseConfigurationItems(big.image(), lib::TextListNodeAt(lib::ButtonRecordAt(b2).mainAction).text);
  const std::vector<std::string> kept = ConfigurationChoices(big.image(), b2, eight);
  // The closing 0 and eight names take 1 + 8 * 36 = 289 bytes. Two state rows of 13 bring that to
  // 315, and a third would make 328, more than 320.
  size_t bytes = 1;
  for (const std::string& e : kept) bytes += 1 + e.size();
  EXPECT_LE(bytes, 320u);
  EXPECT_EQ(kept.size(), 8u + 2u) << "eight names of 36 bytes, then two states of 13";
}

TEST(ConfigureToggle, OnOffByte) {
  ShellRig rig;
  ConfiguratorRunner = StandIn;
  struct Case {
    const char* what;
    int onOff;  // -1 none
    std::vector<const char*> keys;
    uint8_t result;
    uint8_t byte;
  };
  // Two items give four entries, so two Downs reach the state row of A. In the second list "on"
  // comes first: Enter alone picks it and Down with Enter picks "off". The item without ONOFF
  // needs no further keys because no second list opens.
  const Case cases[] = {
      {"ON to off", 1, {"Down", "Down", "Enter", "Down", "Enter"}, 5, 0x9F},
      {"OFF to on", 0, {"Down", "Down", "Enter", "Enter"}, 5, 0x9E},
      {"an item without ONOFF", -1, {"Down", "Down", "Enter"}, 0, 0},
      {"Esc at the states", 1, {"Down", "Down", "Enter", "Esc"}, 0, 0x9E},
  };
  for (const Case& c : cases) {
    ImageFixture image;
    // B has an ONOFF in each case, so the state rows are there even when A has none.
    const std::string code = RunBytes("A.EXE", 0x8E, c.onOff) + kComma + RunBytes("B.EXE", 0x8E, 1) + kEnd;
    const FarPtr button = ToolButton(image, code);
    const FarPtr first = lib::TextListNodeAt(lib::ButtonRecordAt(button).mainAction).text;
    gConfigured = {};
    for (const char* k : c.keys) UiRig::Keys({k});
    EXPECT_EQ(ConfigureButton(image.image(), kNil, button), c.result) << c.what;
    if (c.onOff >= 0) {
      // The byte after the RUN and ONOFF tokens; after Esc it must still hold its old value.
      EXPECT_EQ(pc::Peek8(first + 2), c.byte) << c.what;
    }
    // Setting a state is done in the image and must not start a configurator.
    EXPECT_EQ(gConfigured.runs, 0u) << c.what;
  }
  ImageFixture image;
  // An action with no RUN gives no items, so the call returns before a list opens and no keys are
  // queued for it.
  const FarPtr help = ToolButton(image, std::string("\x9A" "X\0", 3) + kEnd);
  EXPECT_EQ(ConfigureButton(image.image(), kNil, help), 0) << "Nothing To Configure";
}

}  // namespace
}  // namespace hub::shell

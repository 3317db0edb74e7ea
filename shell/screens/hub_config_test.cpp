// HUB.CFG in the shell: defaults before each read, the keys and their limits,
// the capture file name kept to what the chain header holds, the category
// colour rows, and the syntax errors that end the program.
#include "shell/screens/hub_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/environment_settings.h"
#include "platform/machine/memory.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using testing::ImageFixture;
using testing::ShellRig;

// Relative to the rig's host directory, where PROJ stands for the project directory that
// ApplyHubConfig puts in front of TEMPLATE.
constexpr char kCfg[] = "PROJ/TEMPLATE/HUB.CFG";

// Border comes first, as in the category record's bytes 22 to 26. HUB.CFG and CategoryColourRow
// have it last, so expected values look rotated: numbers 1 2 3 4 5 become {5, 1, 2, 3, 4}.
struct Colours {
  uint8_t border, normal, highlighted, upperLeft, lowerRight;
  bool operator==(const Colours&) const = default;
};
Colours ColoursOf(pc::FarPtr category) {
  // Reads the raw bytes instead of going through CategoryRecord, so the test also pins where the
  // colours lie in the record.
  return {pc::Peek8(category + 22), pc::Peek8(category + 23), pc::Peek8(category + 24), pc::Peek8(category + 25),
          pc::Peek8(category + 26)};
}

TEST(HubConfig, KeysAndDefaults) {
  ShellRig rig;
  ImageFixture image;
  // The cases run in order on the same settings, and several of them check what remains, or does
  // not remain, from the case before.
  struct Case {
    const char* what;
    std::string cfg;
    std::function<void()> check;
  } cases[] = {
      {"an empty file keeps the defaults", "",
       [] {
         EXPECT_STREQ(DisplayDriverPath(), "");
         EXPECT_FALSE(PrintScreenDisabled());
         EXPECT_FALSE(MouseYReversed());
         EXPECT_STREQ(ConfiguredCaptureFileName(), "#HUB_OUT.TXT");
         // A read does not restore this name, so this case has to stay ahead of the VENDOR cases.
         EXPECT_STREQ(DataFileName(), "DRELMHUB.DAT");
       }},
      {"lower-case keys, PRSC 2, the driver path from PDRV and DD",
       "{ settings }\r\npdrv = 'C:\\Drv\\'\r\ndd='VGA.DRV' prsc = 2 revmsy = 1",
       [] {
         // The two strings are joined exactly as written; the separator comes from the end of
         // PDRV's value.
         EXPECT_STREQ(DisplayDriverPath(), "C:\\Drv\\VGA.DRV");
         // Any number other than 0 turns the flag on.
         EXPECT_TRUE(PrintScreenDisabled());
         EXPECT_TRUE(MouseYReversed());
       }},
      {"PRSC 0 after PRSC 1 in an earlier read; no PDRV or DD gives an empty path", "PRSC = 0",
       [] {
         EXPECT_FALSE(PrintScreenDisabled());
         // The previous case left a full path here, so an empty one shows that each read clears
         // it.
         EXPECT_STREQ(DisplayDriverPath(), "");
       }},
      {"DD without PDRV", "DD = 'EGA.DRV'", [] { EXPECT_STREQ(DisplayDriverPath(), "EGA.DRV"); }},
      {"CCFG and the text colours; numbers keep their low byte", "CCFG = 8 10 15 7 \r\nCNTEXT = 271 COTEXT = 6",
       [] {
         EXPECT_EQ(ui::DialogDarkColour, 8);
         EXPECT_EQ(ui::BoxFrameColour, 10);
         EXPECT_EQ(ui::DialogLightColour, 15);
         EXPECT_EQ(ui::DialogFaceColour, 7);
         // 271 is 256 + 15, and only the low byte is kept.
         EXPECT_EQ(ui::TextColour, 15);
         EXPECT_EQ(ui::DisabledTextColour, 6);
       }},
      {"VENDOR names the data file", "VENDOR = 'ACME'",
       [] {
         EXPECT_STREQ(DataFileName(), "ACME.DAT");
         EXPECT_STREQ(VendorDataFileName(), "ACME.DAT");
       }},
      {"VENDOR of 11 characters: 14 and 13 kept", "VENDOR = 'ABCDEFGHIJKLMN'",
       [] {
         // The 14 letters are cut to 11 while being read, and ".DAT" makes 15. The data file field
         // then keeps 14 of these and the vendor field 13.
         EXPECT_STREQ(DataFileName(), "ABCDEFGHIJK.DA");
         EXPECT_STREQ(VendorDataFileName(), "ABCDEFGHIJK.D");
       }},
      {"REDIR of 12 characters", "REDIR = 'ABCDEFGH.OUT'",
       [] { EXPECT_STREQ(ConfiguredCaptureFileName(), "ABCDEFGH.OUT"); }},
      {"REDIR of 13 characters is kept to the chain header's 12", "REDIR = 'C:\\OUT\\LOG.TXT'",
       [] { EXPECT_STREQ(ConfiguredCaptureFileName(), "C:\\OUT\\LOG.T"); }},
      {"REDIR goes back to its default at the next read", "",
       [] { EXPECT_STREQ(ConfiguredCaptureFileName(), "#HUB_OUT.TXT"); }},
      {"numbers, strings and \"=\" where a key belongs are skipped", "3 12 'x' = REVMSY = 1",
       [] { EXPECT_TRUE(MouseYReversed()); }},
      {"PIMG is the launcher's", "PIMG = 'C:\\IMG\\' PRSC = 1", [] { EXPECT_TRUE(PrintScreenDisabled()); }},
      {"CHDR goes into the image's header", "CHDR = 5",
       [&] { EXPECT_EQ(pc::Peek8(image.base() + 22), 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.WriteFile(kCfg, c.cfg);
    // Passing false makes each case a later read, so DESIGN would have no effect here.
    ApplyHubConfig(image.image(), false);
    c.check();
  }
}

TEST(HubConfig, UnknownWordsAreSkippedAndTheKeysAfterThemRead) {
  ShellRig rig;
  ImageFixture image;
  // Each entry is placed ahead of the same three good settings. Words that are no keyword, their
  // "=" and their values must all be skipped without an error, and without swallowing the PRSC
  // that follows.
  const char* const unknown[] = {
      "WIDTH = 80",                 // a word of no key, with its value
      "editro = 'TYPIST.EXE'",      // a misspelt key
      "COLOUR = 1 2 3",             // a key's prefix, then more letters
      "# old settings",             // a character that starts no token
      "PRSC = 1 MOUSE = 2",         // between two keys
  };
  for (const char* word : unknown) {
    SCOPED_TRACE(word);
    std::string cfg = "{ Drelm/HUB Configuration File }\r\n";
    cfg += word;
    cfg += "\r\nPRSC   = 1\r\nDD     = 'VGA.DRV'\r\nCUSER  = 1 2 3 4 5 ";
    rig.WriteFile(kCfg, cfg);
    ApplyHubConfig(image.image(), false);
    EXPECT_TRUE(PrintScreenDisabled());
    EXPECT_STREQ(DisplayDriverPath(), "VGA.DRV");
    // CUSER is the last of the seven rows, reached through code kCTOOL + 6.
    const CategoryColourRow& user = CategoryColours(7);
    EXPECT_EQ((Colours{user.border, user.normal, user.highlighted, user.upperLeft, user.lowerRight}),
              (Colours{5, 1, 2, 3, 4}));
  }
}

TEST(HubConfig, DesignCountsOnlyAtTheFirstRead) {
  ShellRig rig;
  ImageFixture image;
  rig.WriteFile(kCfg, "DESIGN = 'AMPLIFIER1234'");
  ApplyHubConfig(image.image(), true);
  EXPECT_STREQ(DesignName(), "AMPLIFIER1");  // 10 characters
  // Stands in for a name chosen after start-up. The file still says AMPLIFIER1234, so the next
  // read would bring that back if it did not check firstTime.
  SetDesignName("FILTER");
  ApplyHubConfig(image.image(), false);
  EXPECT_STREQ(DesignName(), "FILTER");
}

TEST(HubConfig, TheCaptureNameReachesTheEnvironmentModuleAsTheChainHeaderHoldsIt) {
  ShellRig rig;
  ImageFixture image;
  rig.WriteFile(kCfg, "REDIR = 'OUTPUT\\TOOLS.LOG'");
  ApplyHubConfig(image.image(), true);
  // The value has 16 characters and is within the 63 that REDIR may have, so the cut to 12 comes
  // from the settings field. "OUTPUT\TOOLS" is exactly 12 long.
  lib::ReadEnvironment(ConfiguredCaptureFileName());
  EXPECT_STREQ(lib::CaptureFileName(), "OUTPUT\\TOOLS");
}

TEST(HubConfig, CategoryRowsByNameIgnoringCase) {
  ShellRig rig;
  ImageFixture image;
  // The lists are built from the tail, since each record needs the address of the next. Main holds
  // "TOOL SETS", and Second holds "user" followed by "Toolsets", so the colours must reach a
  // second screen.
  const pc::FarPtr other = image.Category("Toolsets", {0, 0xFFFF}, {0, 0xFFFF});
  const pc::FarPtr user = image.Category("user", {0, 0xFFFF}, other);
  const pc::FarPtr tools = image.Category("TOOL SETS", {0, 0xFFFF}, {0, 0xFFFF});
  const pc::FarPtr second = image.Screen("Second", {0, 0xFFFF}, {0, 0xFFFF}, user, {0, 0xFFFF});
  const pc::FarPtr first = image.Screen("Main", {0, 0xFFFF}, {0, 0xFFFF}, tools, second);
  image.Header(first, first);
  rig.WriteFile(kCfg, "CTOOL = 1 2 3 4 5 ");
  ApplyHubConfig(image.image(), false);
  EXPECT_EQ(ColoursOf(tools), (Colours{5, 1, 2, 3, 4}));
  // The default row {8, 12, 15, 7, 4} belongs to tools; the user row is {8, 14, 15, 7, 14}, shown
  // here with its border moved to the front.
  EXPECT_EQ(ColoursOf(user), (Colours{14, 8, 14, 15, 7}));  // CUSER's default
  // "Toolsets" lacks the space of "Tool Sets". Only case is ignored in the comparison, so these
  // bytes stay untouched.
  EXPECT_EQ(ColoursOf(other), (Colours{0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  rig.WriteFile(kCfg, "");
  ApplyHubConfig(image.image(), false);
  EXPECT_EQ(ColoursOf(tools), (Colours{4, 8, 12, 15, 7}));  // the rows start from their defaults
}

TEST(HubConfig, ErrorsEndTheProgram) {
  ShellRig rig;
  ImageFixture image;
  // A syntax error ends with code 0, while a file that cannot be opened ends with the DOS error
  // code. CTOOL with four numbers fails because a row needs five.
  struct Case {
    const char* cfg;  // nullptr: no file
    int code;
    const char* console;
  } cases[] = {
      {"PRSC 1", 0, "Line   1, Column   6:   '=' Expected\r\n"},
      {"\r\nPRSC = 'on'", 0, ":  Numeric Value expected\r\n"},
      {"EDITOR = 12", 0, ":  String expected\r\n"},
      {"CTOOL = 1 2 3 4", 0, "Numeric Value expected"},
      {nullptr, 2, "MSDOS Error #  2"},
  };
  // Makes sure the TEMPLATE directory exists even without HUB.CFG, so the last case gets DOS error
  // 2, file not found, and not 3, path not found.
  rig.WriteFile("PROJ/TEMPLATE/KEEP", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfg ? c.cfg : "no file");
    // Removes the file of the case before, or the case without a file would read that one. The
    // result is ignored because on the first pass there is nothing to remove.
    std::remove(rig.HostPath(kCfg).c_str());
    if (c.cfg) rig.WriteFile(kCfg, c.cfg);
    EXPECT_SHELL_ENDS(rig, ApplyHubConfig(image.image(), false), c.code, c.console);
  }
}

// The messages give the line and column of the token that stands where the
// value or "=" belongs: a CR starts a line at column 1, so after CR LF the
// first character is at column 3; an LF alone starts no line.
TEST(HubConfig, MessagesGiveTheLineAndColumnOfTheOffendingToken) {
  ShellRig rig;
  ImageFixture image;
  struct Case {
    const char* cfg;
    const char* console;
  } cases[] = {
      {"PRSC = 'on'", "Line   1, Column   8:  Numeric Value expected\r\n"},
      {"DD = 'A'\r\nPRSC = 'on'", "Line   2, Column  10:  Numeric Value expected\r\n"},
      {"PRSC =\r\n\t'on'", "Line   2, Column   4:  Numeric Value expected\r\n"},
      {"CCFG = 1 2\r\n\r\n 3 'x'", "Line   3, Column   6:  Numeric Value expected\r\n"},
      {"{ a\r\nb }EDITOR = 12", "Line   2, Column  15:  String expected\r\n"},
      {"EDITOR =", "Line   1, Column   8:  String expected\r\n"},  // the end token: at the last character
      {"WIDTH = 5\nPRSC 1", "Line   1, Column  16:   '=' Expected\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfg);
    rig.WriteFile(kCfg, c.cfg);
    // All of these are syntax errors, hence the single exit code 0.
    EXPECT_SHELL_ENDS(rig, ApplyHubConfig(image.image(), false), 0, c.console);
  }
}

}  // namespace
}  // namespace hub::shell

#include "launcher/hub_cfg_reader.h"

#include <gtest/gtest.h>

#include "launcher/testing/resident_rig.h"

namespace hub::launcher {
namespace {

// Looks up the keys in the given order on one text, as the launcher does.
std::vector<std::string> Find(std::string text, std::vector<const char*> keys) {
  std::vector<std::string> out;
  for (const char* key : keys) {
    std::optional<size_t> at = FindCfgKey(text.data(), text.size(), key);
    out.push_back(at ? std::string("'").append(text.c_str() + *at).append("'") : "none");
  }
  return out;
}

TEST(FindCfgKey, KeysValuesAndLines) {
  struct Case {
    std::string text;
    std::vector<const char*> keys;
    std::vector<std::string> values;
  } cases[] = {
      {"DD = 'WDHIRES.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n",
       {"DD", "PDRV", "PIMG"},
       {"'WDHIRES.DRV'", "'C:\\HUB\\DRV\\'", "none"}},
      {"   DD='X.DRV'\r\n", {"DD"}, {"'X.DRV'"}},
      {"dd = 'X.DRV'\r\n", {"DD"}, {"none"}},
      {"DDX = 'Y'\r\nDD = 'X'\r\n", {"DD"}, {"'X'"}},
      {"DD = X.DRV\r\nDD = 'X'\r\n", {"DD"}, {"none"}},  // a missing quote ends the search
      {"DD 'X'\r\n", {"DD"}, {"none"}},
      {"DD\t= 'X'\r\n", {"DD"}, {"none"}},
      {"DD = ''\r\n", {"DD"}, {"''"}},
      {"DD = 'A\r\nB'\r\n", {"DD"}, {"'A\r\nB'"}},
      {"DD = 'open\r\n", {"DD"}, {"none"}},
      {"PIMG = 'C:\\IMG\\'", {"PIMG"}, {"'C:\\IMG\\'"}},
      {"DD", {"DD"}, {"none"}},
      {"", {"DD"}, {"none"}},
      {"{ DD = 'X' }\r\n", {"DD"}, {"none"}},
      // The NUL that one search writes over a closing quote, and a NUL in
      // the file itself, do not end the later searches.
      {"DD='A'\r\nPIMG='I'\r\nPDRV='P'\r\n", {"DD", "PIMG", "PDRV"}, {"'A'", "'I'", "'P'"}},
      {std::string("REM\0X\r\nDD = 'A'\r\n", 17), {"DD"}, {"'A'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.text, c.keys), c.values) << c.text;
}

class ReadHubCfgTest : public ::testing::Test {
 protected:
  pc::testing::TestMachine m_;
  testing::LauncherBlocks b_ = testing::MakeLauncherBlocks();
};

TEST_F(ReadHubCfgTest, FileShorterThan2048BytesIsRead) {
  std::string text = "PDRV = 'C:\\DRV\\'\r\nDD = 'EGA.DRV'\r\n";
  text += std::string(2047 - text.size(), ' ');
  m_.WriteFile("P/TEMPLATE/HUB.CFG", text);
  HubCfgValues v = ReadHubCfg(b_.resident, "C:\\P\\");
  const char* cfg = StartupAt(b_.resident).cfgText;
  ASSERT_TRUE(v.dd && v.pdrv);
  EXPECT_STREQ(cfg + *v.dd, "EGA.DRV");
  EXPECT_STREQ(cfg + *v.pdrv, "C:\\DRV\\");
  EXPECT_FALSE(v.pimg);
}

// Lines of other words are passed over: the keys after them are found.
TEST_F(ReadHubCfgTest, UnknownWordsBeforeTheKeysArePassedOver) {
  const char* const before[] = {  // lines ahead of the keys
      "WIDTH = 80\r\n",
      "editro = 'TYPIST.EXE'\r\n",
      "# DD = 'OLD.DRV'\r\n",
      "PDRVX = 'C:\\BAD\\'\r\nNOTE = 'it''s'\r\n",
      "  MOUSE = 2 PDRV = 'C:\\LATE\\'\r\n",  // a key counts only at a line's start
  };
  for (const char* lines : before) {
    SCOPED_TRACE(lines);
    m_.WriteFile("P/TEMPLATE/HUB.CFG", std::string("{ Drelm/HUB Configuration File }\r\n") + lines +
                                           "PDRV   = 'C:\\DRV\\'\r\nDD     = 'EGA.DRV'\r\nPIMG   = 'C:\\IMG\\'");
    HubCfgValues v = ReadHubCfg(b_.resident, "C:\\P\\");
    const char* cfg = StartupAt(b_.resident).cfgText;
    ASSERT_TRUE(v.dd && v.pdrv && v.pimg);
    EXPECT_STREQ(cfg + *v.pdrv, "C:\\DRV\\");
    EXPECT_STREQ(cfg + *v.dd, "EGA.DRV");
    EXPECT_STREQ(cfg + *v.pimg, "C:\\IMG\\");
  }
}

TEST_F(ReadHubCfgTest, ErrorsEndWith255) {
  EXPECT_EXIT(ReadHubCfg(b_.resident, "C:\\P\\"), ::testing::ExitedWithCode(255), "");
  EXPECT_NE(m_.ConsoleLog().find("\r\nERROR: Trying to open file: C:\\P\\TEMPLATE\\HUB.CFG for reading.\r\n"),
            std::string::npos)
      << m_.ConsoleLog();
  m_.WriteFile("P/TEMPLATE/HUB.CFG", "DD = 'X'\r\n" + std::string(2038, ' '));
  EXPECT_EXIT(ReadHubCfg(b_.resident, "C:\\P\\"), ::testing::ExitedWithCode(255), "");
  EXPECT_NE(m_.ConsoleLog().find("ERROR: File: C:\\P\\TEMPLATE\\HUB.CFG is too large(Max is 2048 bytes)."),
            std::string::npos)
      << m_.ConsoleLog();
}

}  // namespace
}  // namespace hub::launcher

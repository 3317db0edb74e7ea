#include "lib/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/testing/text_rig.h"
#include "platform/dos/dos_state.h"

namespace hub::lib {
namespace {

using TestMachine = testing::LibTestMachine;

struct Tok {
  int code;
  std::string text;
  int line = -1, column = -1;  // -1: not checked
};

// Scans a file of the given content with the given tables; every token up to
// and including the end token (at most `limit`).
std::vector<ScanToken> ScanAll(TestMachine& m, const std::string& content, const ScanTables& tables,
                               size_t limit = 1000) {
  m.WriteFile("SCAN.CFG", content);
  InitScanner();
  SetScanTables(tables);
  OpenFile(ScanFile(), "C:\\SCAN.CFG", 0);
  EXPECT_EQ(ScanFile().result, 0);
  StartScanner();
  std::vector<ScanToken> tokens;
  do {
    NextToken();
    tokens.push_back(CurrentToken());
  } while (CurrentToken().code != lcEOF && tokens.size() < limit);
  CloseFile(ScanFile());
  return tokens;
}

void ExpectTokens(const std::vector<ScanToken>& got, const std::vector<Tok>& want, const std::string& what) {
  ASSERT_GE(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].code, want[i].code) << what << " token " << i;
    EXPECT_EQ(std::string(got[i].text, got[i].length), want[i].text) << what << " token " << i;
    if (want[i].line >= 0) {
      EXPECT_EQ(got[i].line, want[i].line) << what << " token " << i;
      EXPECT_EQ(got[i].column, want[i].column) << what << " token " << i;
    }
  }
}

TEST(Scanner, TokenClassesOfHubCfg) {
  TestMachine m;
  struct Case {
    std::string content;
    std::vector<Tok> tokens;
  } cases[] = {
      {"PDRV = 'C:\\Drv'", {{5, "PDRV", 1, 1}, {4, "=", 1, 6}, {1, "C:\\Drv", 1, 8}, {254, ""}}},
      {"pdrv=12", {{5, "PDRV", 1, 1}, {4, "=", 1, 5}, {0, "12", 1, 6}, {254, ""}}},
      {"'It''s' ''", {{1, "It's"}, {1, ""}, {254, ""}}},
      {"''''", {{1, "'"}, {254, ""}}},
      {"CUSER CTOOL CTRAN DD", {{24, "CUSER"}, {18, "CTOOL"}, {21, "CTRAN"}, {6, "DD"}, {254, ""}}},
      {"PDR DD", {{253, "PDR"}, {6, "DD"}, {254, ""}}},              // a keyword prefix
      {"PDRVX DD", {{5, "PDRV"}, {253, "X", 1, 5}, {6, "DD"}, {254, ""}}},  // the longest match, then X
      {"{ a\r\nb\r\n}\r\nDD", {{6, "DD", 4, 3}, {254, ""}}},         // comments count their lines
      {"'abc\r\nDD", {{253, "'ABC", 1, 1}, {6, "DD", 2, 3}, {254, ""}}},  // no line end in a string
      {"'a\tb' DD", {{253, "'A"}, {253, "B"}, {253, "' DD"}, {254, ""}}},  // nor a TAB
      {"{ open", {{253, "{ OPEN"}, {254, ""}}},                      // an unterminated comment
      {"DD\x1APDRV", {{6, "DD"}, {254, ""}}},                        // Ctrl-Z ends the input
      {"DD\xC4\xC4", {{6, "DD"}, {6, "DD"}, {254, ""}}},             // the high bit is dropped
      {"", {{254, "", 1, 0}}},
  };
  for (const Case& c : cases) ExpectTokens(ScanAll(m, c.content, HubCfgScanTables()), c.tokens, c.content);
}

// A word that is no keyword is one error token, and a character that starts
// no token is one of its own; the scan goes on behind either (these files are
// short, so their one block is also the last).
TEST(Scanner, UnknownWordsAndStrayCharactersAreSingleErrorTokens) {
  TestMachine m;
  struct Case {
    const ScanTables& tables;
    std::string content;
    std::vector<Tok> tokens;
  } cases[] = {
      {HubCfgScanTables(), "WIDTH = 5\r\nDD", {{253, "WIDTH", 1, 1}, {4, "="}, {0, "5"}, {6, "DD", 2, 3}, {254, ""}}},
      {HubCfgScanTables(), "editro = 'x' DD", {{253, "EDITRO", 1, 1}, {4, "="}, {1, "x"}, {6, "DD"}, {254, ""}}},
      {HubCfgScanTables(), "CDRV MOUSE DD", {{253, "CDRV"}, {253, "MOUSE", 1, 6}, {6, "DD"}, {254, ""}}},
      {HubCfgScanTables(), "DESIGNER DD", {{11, "DESIGN"}, {253, "ER", 1, 7}, {6, "DD"}, {254, ""}}},
      {HubCfgScanTables(), "PDR2 DD", {{253, "PDR"}, {0, "2"}, {6, "DD"}, {254, ""}}},  // letters only
      {HubCfgScanTables(), "# !\x01" "DD X", {{253, "#"}, {253, "!"}, {253, "\x01"}, {6, "DD"}, {253, "X"}, {254, ""}}},
      {HubCfgScanTables(), "DD\x7F\x1APDRV", {{6, "DD"}, {253, "\x7F"}, {254, ""}}},  // DEL is no end
      {HubCfgScanTables(), std::string(300, 'W') + " DD", {{253, std::string(255, 'W')}, {6, "DD"}, {254, ""}}},
      {GatCfgScanTables(), "PSRCX junk PDST", {{5, "PSRC"}, {253, "X"}, {253, "JUNK"}, {6, "PDST"}, {254, ""}}},
  };
  for (const Case& c : cases) ExpectTokens(ScanAll(m, c.content, c.tables), c.tokens, c.content.substr(0, 16));
  EXPECT_STREQ(ScanAll(m, "editro", HubCfgScanTables())[0].writtenText, "editro");
}

TEST(Scanner, WrittenTextKeepsTheCaseAndGatCfgStringsArriveUpperCased) {
  TestMachine m;
  std::vector<ScanToken> hub = ScanAll(m, "pdrv = 'c:\\drv'", HubCfgScanTables());
  EXPECT_STREQ(hub[0].writtenText, "pdrv");
  EXPECT_STREQ(hub[0].text, "PDRV");
  EXPECT_STREQ(hub[2].text, "c:\\drv");
  std::vector<ScanToken> gat = ScanAll(m, "psrc = 'c:\\src' PDRV", GatCfgScanTables());
  ExpectTokens(gat, {{5, "PSRC"}, {4, "="}, {1, "C:\\SRC"}, {253, "PDRV"}, {254, ""}}, "GAT.CFG");
  EXPECT_STREQ(gat[2].writtenText, "c:\\src");
}

TEST(Scanner, LinesAndColumns) {
  TestMachine m;
  struct Case {
    std::string content;
    std::vector<Tok> tokens;
  } cases[] = {
      {"DD\r\nPDRV", {{6, "DD", 1, 1}, {5, "PDRV", 2, 3}}},          // the LF counts as a column
      {"DD\nPDRV", {{6, "DD", 1, 1}, {5, "PDRV", 1, 4}}},            // an LF alone starts no line
      {"DD\rPDRV", {{6, "DD", 1, 1}, {5, "PDRV", 2, 2}}},
      {"\r\n\r\n  = 7", {{4, "=", 3, 5}, {0, "7", 3, 7}}},
      {"{x}DD", {{6, "DD", 1, 4}}},
  };
  for (const Case& c : cases) ExpectTokens(ScanAll(m, c.content, HubCfgScanTables()), c.tokens, c.content);
}

TEST(Scanner, TooLongTokens) {
  TestMachine m;
  struct Case {
    std::string content;
    std::vector<Tok> tokens;
  } cases[] = {
      {std::string(300, '7') + " DD", {{255, ""}, {6, "DD"}}},
      {std::string(255, '7') + " DD", {{0, std::string(255, '7')}, {6, "DD"}}},
      {std::string(256, '7') + " DD", {{255, ""}, {6, "DD"}}},
      {std::string("{").append(300, 'c') + "} DD", {{6, "DD"}}},           // a long comment is dropped
      {std::string(300, ' ') + "DD", {{6, "DD"}}},                   // so is a long run of spaces
      {std::string("'").append(300, 's') + "' DD", {{255, ""}, {6, "DD"}}},
      {std::string("'").append(300, 's'), {{253, std::string("'").append(254, 'S')}}},  // unterminated: what was kept
  };
  for (const Case& c : cases) ExpectTokens(ScanAll(m, c.content, HubCfgScanTables()), c.tokens, c.content.substr(0, 8));
}

// Lines of 80 bytes (a comment and CR LF) that fill the file up to `bytes`.
std::string Filler(size_t lines) {
  std::string s;
  for (size_t i = 0; i < lines; ++i) s += "{" + std::string(76, '-') + "}\r\n";
  return s;
}

TEST(Scanner, EightKilobyteBlocks) {
  TestMachine m;
  // 102 lines (8160 bytes) and 30 blanks: PDRV spans the end of the first block.
  std::string across = Filler(102) + std::string(30, ' ') + "PDRV = 'X' DD";
  ExpectTokens(ScanAll(m, across, HubCfgScanTables()), {{5, "PDRV", 103, 33}, {4, "="}, {1, "X"}, {6, "DD"}, {254, ""}},
               "keyword across blocks");

  // A character that starts no token is an error token and scanning goes on,
  // in a full block as in the last, short one.
  std::string early = "PDRVX DD " + Filler(110);
  ExpectTokens(ScanAll(m, early, HubCfgScanTables()), {{5, "PDRV"}, {253, "X", 1, 5}, {6, "DD"}, {254, ""}},
               "error in a full block");
  std::string late = Filler(110) + "PDRVX DD";
  ExpectTokens(ScanAll(m, late, HubCfgScanTables()), {{5, "PDRV"}, {253, "X", 111, 7}, {6, "DD"}, {254, ""}},
               "error in the last block");

  // A file of exactly 8192 bytes: its one block is full, so the error does not end the scan.
  std::string exact = "X DD" + std::string(8192 - 4, ' ');
  ASSERT_EQ(exact.size(), 8192u);
  ExpectTokens(ScanAll(m, exact, HubCfgScanTables()), {{253, "X"}, {6, "DD"}, {254, ""}}, "8192 bytes");

  // A string across the boundary, and Ctrl-Z in the second block.
  std::string str = std::string(8190, ' ') + "'abcd' DD\x1A" + "PDRV";
  ExpectTokens(ScanAll(m, str, HubCfgScanTables()), {{1, "abcd"}, {6, "DD"}, {254, ""}}, "string across blocks");
}

TEST(Scanner, AReadErrorIsShownAndEndsTheInput) {
  TestMachine m;
  m.WriteFile("SCAN.CFG", "DD" + std::string(8190, ' ') + "PDRV");
  InitScanner();
  SetScanTables(HubCfgScanTables());
  OpenFile(ScanFile(), "C:\\SCAN.CFG", 0);
  StartScanner();  // reads the first block
  // The next access to C: meets "drive not ready"; DOS's own handler fails the call.
  pc::dos::DosState& dos = pc::dos::State();
  dos.injectDrive = 3;
  dos.injectCode = 2;
  dos.injectCount = 1;
  NextToken();
  EXPECT_EQ(CurrentToken().code, 6);
  NextToken();
  EXPECT_EQ(CurrentToken().code, lcEOF);
  NextToken();
  EXPECT_EQ(CurrentToken().code, lcEOF);
  EXPECT_EQ(dos.injectCount, 0);
  EXPECT_NE(m.ConsoleLog().find("MSDOS Error # 21 Drive Not Ready"), std::string::npos) << m.ConsoleLog();
  CloseFile(ScanFile());
}

// Runs a parse routine on the first token of content.
void StartOn(TestMachine& m, const std::string& content) {
  m.WriteFile("SCAN.CFG", content);
  InitScanner();
  SetScanTables(HubCfgScanTables());
  OpenFile(ScanFile(), "C:\\SCAN.CFG", 0);
  StartScanner();
}

TEST(Scanner, ReadConfigNumberTakesFiveDigitsWithin65535) {
  TestMachine m;
  struct Case {
    const char* text;
    uint16_t value;
  } cases[] = {{"0", 0}, {"65535", 65535}, {"65536", 6553}, {"70000", 7000}, {"99999", 9999},
               {"123456", 12345}, {"00042", 42}, {"000000009", 0}};
  for (const Case& c : cases) {
    StartOn(m, c.text);
    uint16_t v = 1;
    ReadConfigNumber(v);
    EXPECT_EQ(v, c.value) << c.text;
    CloseFile(ScanFile());
  }
}

TEST(Scanner, ReadConfigStringCutsAtTheLimit) {
  TestMachine m;
  StartOn(m, "'C:\\Hub\\Drivers\\' 'abc'");
  char value[8];
  ReadConfigString(value, 5);
  EXPECT_EQ(std::string(value), "C:\\Hu");
  ReadConfigString(value, 60);  // the array bounds the copy
  EXPECT_EQ(std::string(value, 4), std::string("abc\0", 4));
  CloseFile(ScanFile());
}

TEST(ScannerDeathTest, ParseRoutinesStopWithThePositionAndExitCode0) {
  struct Case {
    const char* content;
    bool wantString;
    const char* message;
  } cases[] = {
      {"\r\n   12", true, "Line   2, Column   6:  String expected\r\n"},
      {"'text'", false, "Line   1, Column   1:  Numeric Value expected\r\n"},
  };
  for (const Case& c : cases) {
    TestMachine m;
    EXPECT_EXIT(
        {
          StartOn(m, c.content);
          char text[64];
          uint16_t number;
          if (c.wantString) {
            ReadConfigString(text, 63);
          } else {
            ReadConfigNumber(number);
          }
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_NE(m.ConsoleLog().find(c.message), std::string::npos) << m.ConsoleLog();
  }
}

TEST(Scanner, ShowLineColumnAndClassNames) {
  TestMachine m;
  InitScanner();
  ShowLineColumn(5, 12);
  ShowLineColumn(1234, 7);
  EXPECT_NE(m.ConsoleLog().find("Line   5, Column  12Line 1234, Column   7"), std::string::npos) << m.ConsoleLog();
  struct Case {
    uint8_t code;
    const char* name;
  } cases[] = {{0, "lcNUMBER"}, {1, "lcSTRING"}, {2, "lcSPACES"}, {3, "lcCOMMEN"}, {4, "lcEQUAL "},
               {253, "lcError "}, {254, "lcEOF   "}, {255, "lcTooLon"}, {5, ""}, {100, ""}};
  for (const Case& c : cases) EXPECT_EQ(ScanTokenClassName(c.code), c.name) << int(c.code);
}

}  // namespace
}  // namespace hub::lib

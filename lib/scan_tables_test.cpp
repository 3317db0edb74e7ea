#include "lib/scan_tables.h"

#include <gtest/gtest.h>

namespace hub::lib {
namespace {

// Follows the automaton over a word (upper-cased, as the reader hands it on)
// from the start row; the state it stops in after taking the whole word, or 255.
uint8_t Walk(const ScanTables& t, const char* word) {
  uint16_t row = t.startRow;
  uint8_t state = kNoTransition;
  for (const char* c = word; *c; ++c) {
    const uint8_t ch = *c >= 'a' && *c <= 'z' ? uint8_t(*c - 32) : uint8_t(*c);
    state = t.transitions[row + t.classOf[ch]];
    if (state == kNoTransition) return state;
    row = t.rowOffset[state];
  }
  return state;
}

TEST(ScanTables, SizesOfTheProgramsAutomata) {
  struct Case {
    const char* name;
    const ScanTables& t;
    int classes, states, finals;
  } cases[] = {
      {"HUB.CFG", HubCfgScanTables(), 31, 87, 25},
      {"GAT.CFG", GatCfgScanTables(), 32, 85, 24},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.t.classCount, c.classes) << c.name;
    EXPECT_EQ(c.t.stateCount, c.states) << c.name;
    EXPECT_EQ(c.t.finalCount, c.finals) << c.name;
    for (int s = 0; s < c.t.stateCount; ++s) EXPECT_EQ(c.t.isFinal[s], s < c.finals) << c.name << " state " << s;
  }
}

TEST(ScanTables, KeywordsReachTheirCodesAndPrefixesStayOpen) {
  const ScanTables& hub = HubCfgScanTables();
  const ScanTables& gat = GatCfgScanTables();
  struct Case {
    const ScanTables& t;
    const char* word;
    int code;  // -1: not final
  } cases[] = {
      {hub, "PDRV", 5}, {hub, "DD", 6},         {hub, "CUSER", 24}, {hub, "CTRAN", 21},
      {hub, "CTOOL", 18}, {hub, "PDR", -1},          {hub, "C", -1},            {hub, "'A''B'", lcSTRING},
      {hub, "{ x }", lcCOMMEN}, {hub, "123", lcNUMBER},     {hub, " \t\r\n", lcSPACES}, {hub, "=", lcEQUAL},
      {gat, "PSRC", 5},  {gat, "JWID", 23},    {gat, "DISPVCT", 10}, {gat, "DISPV", -1},
  };
  for (const Case& c : cases) {
    uint8_t s = Walk(c.t, c.word);
    if (c.code < 0) {
      ASSERT_NE(s, kNoTransition) << c.word;
      EXPECT_FALSE(c.t.isFinal[s]) << c.word;
    } else {
      ASSERT_NE(s, kNoTransition) << c.word;
      EXPECT_TRUE(c.t.isFinal[s]) << c.word;
      EXPECT_EQ(c.t.tokenCode[s], c.code) << c.word;
    }
  }
  // Only the spaces and comment states skip; only comments (and HUB.CFG's strings) keep their case.
  const uint8_t hubString = Walk(hub, "''"), gatString = Walk(gat, "''");
  EXPECT_TRUE(hub.keepCase[hubString]);
  EXPECT_FALSE(gat.keepCase[gatString]);
  EXPECT_TRUE(hub.skips[Walk(hub, "{}")] && hub.keepCase[Walk(hub, "{}")]);
  EXPECT_TRUE(hub.skips[Walk(hub, " ")] && !hub.returns[Walk(hub, " ")]);
  EXPECT_TRUE(hub.returns[Walk(hub, "PDRV")] && !hub.skips[Walk(hub, "PDRV")]);
}

TEST(ScanTables, KeywordListsThatDoNotFitAreRefused) {
  ScanTables t;
  const char* prefix[] = {"AB", "ABC"};
  const char* lower[] = {"ab"};
  const char* empty[] = {""};
  EXPECT_FALSE(BuildScanTables(prefix, 2, true, t));
  EXPECT_FALSE(BuildScanTables(lower, 1, true, t));
  EXPECT_FALSE(BuildScanTables(empty, 1, true, t));
  const char* ok[] = {"AB", "AC"};
  EXPECT_TRUE(BuildScanTables(ok, 2, true, t));
}

}  // namespace
}  // namespace hub::lib

// The key tables: names, hash chains and what DOS delivers turned into key codes.
#include "ui/key_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hub::ui {
namespace {

class KeyNameTable : public ::testing::Test {
 protected:
  // Runs before each test, but the chains are built only by the first call in the process.
  void SetUp() override { InitKeyNames(); }
};

// Takes each entry through both round trips, name to entry and code to entry, so a name placed in
// the wrong chain or a code given twice is caught.
TEST_F(KeyNameTable, EveryEntryIsFoundByItsNameAndGivesItsCode) {
  std::set<std::string> names;
  for (uint16_t entry = 1; entry < kKeyNameEntries; ++entry) {
    const std::string_view name = KeyNameOfIndex(entry);
    ASSERT_FALSE(name.empty()) << entry;
    // Names must be unique: of two equal names FindKeyName would return only the first in the
    // chain, and the other entry could not be reached.
    EXPECT_TRUE(names.insert(std::string(name)).second) << "duplicate " << name;
    KeyNameRecord record{0, name};
    ASSERT_TRUE(FindKeyName(record)) << name;
    EXPECT_EQ(record.entry, entry) << name;
    EXPECT_EQ(EntryOfKeyCode(KeyCodeOfEntry(entry)), entry) << name;
  }
  EXPECT_EQ(names.size(), 174u);
}

TEST_F(KeyNameTable, CodesAndNamesAgreeWithTheTable) {
  // The codes are written out as numbers instead of being computed, so a shifted row in kNames
  // fails here even though the round trips still agree. The pairs lie mostly at the first and last
  // entry of a group.
  struct Case {
    KeyCode code;
    const char* name;
  } cases[] = {
      {3, "^C"},        {8, "RUBOUT"},       {13, "ENTER"},      {27, "ESC"},          {257, "^A"},
      {265, "^I"},      {284, "^\\"},        {287, "^_"},        {288, "F1"},          {299, "F12"},
      {300, "^F1"},     {323, "SHIFT-F12"},  {324, "\\F1"},      {336, "\\0"},         {346, "\\A"},
      {371, "\\Z"},     {372, "\\\\"},       {382, "\\="},       {383, "\\HOME"},      {398, "\\KEYPAD/"},
      {400, "\\KEYPAD-"}, {401, "^PGDN"},    {411, "^PRTSC"},    {415, "^KEYPAD-"},    {416, "BACKTAB"},
      {418, "MMB"},     {422, "MACROEND"},   {423, "MACROBREAK"}, {426, "DEL"},        {427, "D"},
      {428, "L"},       {429, "R"},          {430, "U"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyNameOfIndex(EntryOfKeyCode(c.code)), c.name) << c.code;
  }
  // The control characters that keep their own code have no 256 + k name.
  for (KeyCode code : {259, 264, 269, 283, 256, 431, 0, 65}) EXPECT_EQ(EntryOfKeyCode(code), 0) << code;
}

TEST_F(KeyNameTable, NamesNotInTheTableAreNotFound) {
  for (const char* name : {"", "f1", "Enter", "F13", "^", "\\", "SHIFT-F13", "MACRO", "UU", "X", "^KEYPAD*X"}) {
    // The entry starts at 77, so the 0 expected below must come from FindKeyName itself, also for
    // the empty name, which returns before any chain is walked.
    KeyNameRecord record{77, name};
    EXPECT_FALSE(FindKeyName(record)) << name;
    EXPECT_EQ(record.entry, 0) << name;
  }
}

TEST_F(KeyNameTable, ChainsRunByDecreasingLengthThenDecreasingCharacters) {
  EXPECT_LT(CompareKeyNames("SHIFT-F1", "F1"), 0);
  EXPECT_LT(CompareKeyNames("U", "R"), 0);
  EXPECT_LT(CompareKeyNames("^B", "^A"), 0);
  // Any name comes before the empty one, in keeping with entry 0 closing each chain.
  EXPECT_LT(CompareKeyNames("D", ""), 0);
  EXPECT_EQ(CompareKeyNames("F1", "F1"), 0);
  // 2 + 70 + 49 = 121, which leaves 57 under the mask.
  EXPECT_EQ(KeyNameHash("F1"), (2 + 'F' + '1') & 0x3F);
}

TEST_F(KeyNameTable, ScanCodesGiveTheirKeys) {
  // The expected code follows from the name's place in the table: 10h is "\Q", 16 letters after
  // "\A" at 346, so 362. The last rows take codes in gaps and beyond A5h, the highest one with a
  // name, and these must give 256.
  struct Case {
    uint8_t scan;
    KeyCode code;
  } cases[] = {
      {0x01, 394},  {0x0E, 395},  {0x0F, kKeyBacktab}, {0x10, 362}, {0x19, 361}, {0x1A, 374}, {0x1B, 375},
      {0x1C, 396},  {0x1E, 346},  {0x26, 357},  {0x27, 378}, {0x28, 379}, {0x29, 380}, {0x2B, 372},
      {0x2C, 371},  {0x32, 358},  {0x33, 376},  {0x34, 377}, {0x35, 373}, {0x37, 397},
      {0x3B, 288},  {0x44, 297},  {0x47, kKeyHome}, {0x48, kKeyUp}, {0x49, kKeyPgUp}, {0x4A, 398},
      {0x4B, kKeyLeft}, {0x4C, kKeyCenter}, {0x4D, kKeyRight}, {0x4E, 399}, {0x4F, kKeyEnd}, {0x50, kKeyDown},
      {0x51, kKeyPgDn}, {0x52, kKeyIns}, {0x53, kKeyDel}, {0x54, 312}, {0x5D, 321}, {0x5E, 300}, {0x67, 309},
      {0x68, 324}, {0x71, 333}, {0x72, 411}, {0x73, 404}, {0x74, 405}, {0x75, kKeyMacroEnd}, {0x76, 401},
      {0x77, kKeyMacroBreak}, {0x78, 337}, {0x80, 345}, {0x81, 336}, {0x82, 381}, {0x83, 382}, {0x84, 402},
      {0x85, 298}, {0x86, 299}, {0x87, 322}, {0x88, 323}, {0x89, 310}, {0x8A, 311}, {0x8B, 334}, {0x8C, 335},
      {0x8D, 406}, {0x8E, 415}, {0x8F, 403}, {0x90, 414}, {0x91, 407}, {0x92, 408}, {0x93, 409}, {0x94, 410},
      {0x95, 413}, {0x96, 412}, {0x97, 383}, {0x98, 384}, {0x99, 385}, {0x9B, 386}, {0x9D, 387}, {0x9F, 388},
      {0xA0, 389}, {0xA1, 390}, {0xA2, 391}, {0xA3, 392}, {0xA4, 400}, {0xA5, 393},
      // Scan codes without a name.
      {0x00, 256}, {0x02, 256}, {0x1D, 256}, {0x2A, 256}, {0x36, 256}, {0x45, 256}, {0x9A, 256}, {0xA6, 256},
      {0xFF, 256},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeOfScan(c.scan), c.code) << std::hex << int(c.scan);
}

TEST_F(KeyNameTable, CharactersGiveTheirKeys) {
  // Covers the edges of each range: 31 is the last character moved up by 256 and 32 the first to
  // keep its value; 3, 8, 13 and 27 keep theirs in between. 254 still passes as a character, but
  // 255 does not.
  struct Case {
    uint8_t ch;
    KeyCode code;
  } cases[] = {
      {1, 257}, {3, 3}, {8, 8}, {9, kKeyTab}, {13, 13}, {26, 282}, {27, 27}, {28, 284}, {31, 287},
      {32, 32}, {'a', 'a'}, {'{', '{'}, {127, 127}, {128, 128}, {254, 254}, {255, kNoKey},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeOfCharacter(c.ch), c.code) << int(c.ch);
}

}  // namespace
}  // namespace hub::ui

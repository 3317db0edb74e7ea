// VIDSETUP.DAT: which lines are entries, what a chosen line gives or which
// message ends the program, the menu's descriptions and its paging.
#include "vidsetup/mode_table.h"

#include <gtest/gtest.h>

#include <string>

namespace hub::vidsetup {
namespace {

// Both prefixes stop where the refused token begins; a case adds the token and the closing slash
// and line end.
const std::string kDecimal = "\r\n Token in VIDSETUP.DAT File not proper Decimal.\r\nToken:/";
const std::string kHex = "\r\n Token in VIDSETUP.DAT File not proper HEX.\r\nToken:/";

// The message decides what a case expects: empty means the line must parse, otherwise the text
// must match exactly. A description given beside a message is not compared, as in the 'It''s'
// case, where the leftover 's' is taken for the columns. The 16-character number is one over the
// token limit, while the line without a final comma gets the same message for its single 0.
TEST(ModeEntry, LinesGiveTheirFieldsOrTheirMessage) {
  struct Case {
    const char* line;
    const char* description;  // nullptr: refused with the message
    uint16_t columns, rows, ax, bx;
    std::string message;
  } cases[] = {
      {"'VGA 640x480',640,480,12H,0,", "VGA 640x480", 640, 480, 0x12, 0, ""},
      {"\"VESA 800x600\",800,600,6AH,0,", "VESA 800x600", 800, 600, 0x6A, 0, ""},
      {"\"Card, fast\",640,350,10,0,rest, ignored", "Card, fast", 640, 350, 0x10, 0, ""},
      {"EGA 640x350,640,350,0010,  0102H,", "EGA 640x350", 640, 350, 0x10, 0x102, ""},
      {"'It''s',  640,  480,12,0,", "It", 0, 0, 0, 0, kDecimal + "'s'/\r\n"},
      {"'VGA',640 ,480,12H,0,", nullptr, 0, 0, 0, 0, kDecimal + "640 /\r\n"},
      {"'VGA',640,480,12H ,0,", nullptr, 0, 0, 0, 0, kHex + "12H /\r\n"},
      {"'VGA',640,480,12h,0,", nullptr, 0, 0, 0, 0, kHex + "12h/\r\n"},
      {"'VGA',640,480,1H2,0,", nullptr, 0, 0, 0, 0, kHex + "1H2/\r\n"},
      {"'VGA',640,480,,0,", nullptr, 0, 0, 0, 0, kHex + "/\r\n"},
      {"'VGA',,480,12,0,", nullptr, 0, 0, 0, 0, kDecimal + "/\r\n"},
      {"'VGA',6400000000000000,480,12,0,", nullptr, 0, 0, 0, 0,
       " Token too large in VIDSETUP.DAT File.\r\n Line: 'VGA',6400000000000000,480,12,0,\r\nToken: 6400000000000000\r\n"},
      {"'VGA',640,480,12,0", nullptr, 0, 0, 0, 0,
       " Token too large in VIDSETUP.DAT File.\r\n Line: 'VGA',640,480,12,0\r\nToken: 0\r\n"},
      {"'VGA 640x480'", nullptr, 0, 0, 0, 0,
       "Line in file VIDSETUP.DAT terminates prematurely.\r\nLine: 'VGA 640x480'\r\n"},
      {"VGA,", nullptr, 0, 0, 0, 0, "Line in file VIDSETUP.DAT terminates prematurely.\r\nLine: VGA,\r\n"},
      {"'Tall',640,601,12,0,", nullptr, 0, 0, 0, 0,
       " Mode in VIDSETUP.DAT File not supported by the driver.\r\nLine: 'Tall',640,601,12,0,\r\n"},
      {"'XGA',1024,768,12,0,", nullptr, 0, 0, 0, 0,
       " Mode in VIDSETUP.DAT File not supported by the driver.\r\nLine: 'XGA',1024,768,12,0,\r\n"},
      {"'Wide',872,600,12,0,", nullptr, 0, 0, 0, 0,
       " Mode in VIDSETUP.DAT File not supported by the driver.\r\nLine: 'Wide',872,600,12,0,\r\n"},
      {"'Edge',864,600,12,0,", "Edge", 864, 600, 0x12, 0, ""},
  };
  for (const Case& c : cases) {
    DisplayModeEntry e;
    std::string message;
    const bool ok = ParseModeEntry(c.line, &e, &message);
    // "10" and "0010" both have to give 10h, since the closing H is optional. The 'Edge' and
    // 'Wide' lines lie on either side of the segment limit, one step of 8 columns apart.
    if (c.message.empty()) {
      // A failed parse ends the test here, because the fields compared below would not have been
      // filled.
      ASSERT_TRUE(ok) << c.line << ": " << message;
      EXPECT_EQ(e.description, c.description) << c.line;
      EXPECT_EQ(e.columns, c.columns) << c.line;
      EXPECT_EQ(e.rows, c.rows) << c.line;
      EXPECT_EQ(e.modeAX, c.ax) << c.line;
      EXPECT_EQ(e.modeBX, c.bx) << c.line;
    } else {
      EXPECT_FALSE(ok) << c.line;
      EXPECT_EQ(message, c.message) << c.line;
    }
  }
}

// The comma after the BX value is what the limit decides. In the first line it is character 77 and
// counts. In the second, four more zeros take up characters 77 to 80 and push it to 81, where it
// is cut off.
TEST(ModeEntry, OnlyTheFirst80CharactersCount) {
  const std::string head = "'" + std::string(60, 'D') + "',800,600,6AH,0";  // 76 characters
  DisplayModeEntry e;
  std::string message;
  EXPECT_TRUE(ParseModeEntry(head + ",...", &e, &message)) << message;
  EXPECT_EQ(e.description.size(), 60u);
  EXPECT_FALSE(ParseModeEntry(head + "0000,", &e, &message)) << "the BX comma lies beyond column 80";
  // The token has only five characters here; the message comes from the missing comma.
  EXPECT_NE(message.find("Token too large"), std::string::npos);
}

// "x" and the empty line are too short. "B,2" is listed although it would not parse as a mode,
// since only the choice of a line leads to parsing. 'C' shows that the last line needs no line
// end.
TEST(ModeTable, EntriesAreTheLinesThatAreNoCommentAndNotTooShort) {
  const std::string text = ";comment\r\n'A',1,1,1,1,\r\nx\r\n\r\nB,2\r\n;c\r\n'C'";
  const std::vector<std::string_view> entries = TableEntries(text);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], "'A',1,1,1,1,");
  EXPECT_EQ(entries[1], "B,2");
  EXPECT_EQ(entries[2], "'C'");
  // 120 valid lines check that collecting stops at the limit.
  std::string many;
  for (int i = 0; i < 120; ++i) many.append("E").append(std::to_string(i)).append("\r\n");
  EXPECT_EQ(TableEntries(many).size(), kMaxTableEntries);
  EXPECT_TRUE(TableEntries("").empty());
}

// A comma inside quotes belongs to the text, and so does the other kind of quote. A text with no
// closing quote, or with no comma when unquoted, runs to the end of the line.
TEST(ModeTable, DescriptionsFollowTheQuoteAndCommaRule) {
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {{"'VGA, fast',xx", "VGA, fast"}, {"\"Say 'hi'\",1", "Say 'hi'"}, {"Plain,640", "Plain"},
               {"'Open quote", "Open quote"}, {"No comma at all", "No comma at all"}};
  for (const Case& c : cases) EXPECT_EQ(EntryDescription(c.line), c.shown) << c.line;
}

// With 25 entries, More from 1 to 20 asks for 21 and is brought back to 6, so the last page stays
// full; a second More wraps to 1. Up from 6 gives 5 to 24. With 21 entries the second page starts
// at 2. An empty table stays at first 1, last 0 whatever the move.
TEST(ModeTable, PagesStartEndAndMove) {
  struct Case {
    size_t entries;
    std::vector<PageMove> moves;
    size_t first, last;
  } cases[] = {
      {0, {}, 1, 0},
      {0, {PageMove::More, PageMove::Down}, 1, 0},
      {5, {}, 1, 5},
      {5, {PageMove::More}, 1, 5},
      {20, {}, 1, 20},
      {20, {PageMove::More}, 1, 20},
      {20, {PageMove::Down}, 1, 20},
      {21, {}, 1, 20},
      {21, {PageMove::More}, 2, 21},
      {21, {PageMove::More, PageMove::More}, 1, 20},
      {25, {}, 1, 20},
      {25, {PageMove::More}, 6, 25},
      {25, {PageMove::More, PageMove::More}, 1, 20},
      {25, {PageMove::Down, PageMove::Down}, 3, 22},
      {25, {PageMove::More, PageMove::Down}, 6, 25},
      {25, {PageMove::More, PageMove::Up}, 5, 24},
      {25, {PageMove::Up}, 1, 20},
  };
  for (const Case& c : cases) {
    PageSpan page = PageFrom(1, c.entries);
    // Each proposed start goes through PageFrom before the next move, because MovePage relies on a
    // page whose last entry is right.
    for (PageMove m : c.moves) page = PageFrom(MovePage(page, c.entries, m), c.entries);
    EXPECT_EQ(page.first, c.first) << c.entries << " entries, " << c.moves.size() << " moves";
    EXPECT_EQ(page.last, c.last) << c.entries << " entries, " << c.moves.size() << " moves";
  }
}

}  // namespace
}  // namespace hub::vidsetup

/*
 * Checks the mark and block commands by running them on small texts and comparing the text,
 * cursor, paste buffer and last message afterwards. Most checks are table rows: a TextRig sets up
 * the text and cursor, SetMark places the mark, and a function in the row runs the commands.
 * Separate tests cover a text of 70000 lines, marks that edits have made stale, and a paste that
 * runs out of memory. Mark(), View() and the paste buffer are shared state, so each case has to
 * set up what it relies on.
 */
#include "editor/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/line_editing.h"
#include "editor/mark_state.h"
#include "editor/testing/text_rig.h"
#include "editor/view_state.h"

namespace hub::typist {
namespace {

using testing::TextRig;
using Lines = std::vector<std::string>;

// The mark is active and does not follow the cursor, so a test may move the cursor afterwards
// without changing the ends.
void SetMark(TextPlace anchor, TextPlace movingEnd) { Mark() = MarkState{true, false, anchor, movingEnd}; }

// (text, cursor, mark, command) -> text, cursor, paste buffer, message.
TEST(Blocks, CutPasteCopyAndMove) {
  // Lines count from 1 and positions from 0, and the mark's end is exclusive: {1, 1} to {1, 4} in
  // "abcdef" is "bcd". The commands are plain function pointers, so their lambdas cannot capture
  // anything. A null message means that none may appear.
  struct Case {
    const char* name;
    Lines lines;
    TextPlace cursor;
    TextPlace anchor, movingEnd;
    void (*run)();
    Lines expected;
    TextPlace expectedCursor;
    Lines paste;
    const char* message;
  } cases[] = {
      {"a cut inside one line", {"abcdef"}, {1, 4}, {1, 1}, {1, 4}, [] { CutMarked(); }, {"aef"}, {1, 1},
       {"bcd"}, nullptr},
      {"a cut with the cursor before the mark on its line", {"abcdef"}, {1, 1}, {1, 3}, {1, 5},
       [] { CutMarked(); }, {"abcf"}, {1, 3}, {"de"}, nullptr},
      {"cut and paste back restores the line", {"abcdef"}, {1, 4}, {1, 1}, {1, 4},
       [] {
         CutMarked();
         Paste();
       },
       {"abcdef"}, {1, 4}, {"bcd"}, nullptr},
      {"a cut from line 3 to line 5", {"1", "2", "abc3", "4", "def5", "6"}, {1, 0}, {3, 2}, {5, 1},
       [] { CutMarked(); }, {"1", "2", "abef5", "6"}, {3, 2}, {"c3", "4", "d"}, nullptr},
      {"pasting several lines in the middle of a line", {"xy"}, {1, 1}, {1, 1}, {1, 1},
       [] {
         CutMarked();  // leaves one empty paste line
         ClearBuffer(PasteBuffer(), false);
         InsertEmptyLine(PasteBuffer());
         AppendText(CurrentLine(PasteBuffer()), "A", 1);
         LineDown(PasteBuffer());
         InsertEmptyLine(PasteBuffer());
         AppendText(CurrentLine(PasteBuffer()), "B", 1);
         Paste();
       },
       {"xA", "By"}, {2, 1}, {"A", "B"}, nullptr},
      {"a marked line cut goes with its line end", {"a", "b", "c"}, {2, 0}, {1, 0}, {1, 0},
       [] {
         // Replaces the row's own mark with {2, 0} to {3, 0}; the line end inside it is what adds
         // the empty second paste line.
         MarkLine();
         CutMarked();
       },
       {"a", "c"}, {2, 0}, {"b", ""}, nullptr},
      {"the last line marked and cut", {"a", "b"}, {2, 1}, {1, 0}, {1, 0},
       [] {
         MarkLine();
         CutMarked();
       },
       {"a"}, {2, 0}, {"b", ""}, nullptr},
      {"a 100-character paste onto 200 characters starts a new line", {std::string(200, 'a')}, {1, 200},
       {1, 0}, {1, 0},
       [] {
         ClearBuffer(PasteBuffer(), false);
         InsertEmptyLine(PasteBuffer());
         AppendText(CurrentLine(PasteBuffer()), std::string(100, 'b').data(), 100);
         Mark().marking = false;
         Paste();
       },
       {std::string(200, 'a'), std::string(100, 'b')}, {2, 100}, {std::string(100, 'b')}, nullptr},
      {"copy with the cursor inside the mark does nothing", {"abcdef"}, {1, 2}, {1, 1}, {1, 4},
       [] { CopyBlock(); }, {"abcdef"}, {1, 2}, {}, nullptr},
      {"copy before the mark", {"abc", "def"}, {1, 0}, {2, 1}, {2, 3}, [] { CopyBlock(); }, {"efabc", "def"},
       {1, 2}, {"ef"}, nullptr},
      {"move behind the mark on its own line", {"abcXYZdef"}, {1, 8}, {1, 3}, {1, 6}, [] { MoveBlock(); },
       {"abcdeXYZf"}, {1, 8}, {"XYZ"}, nullptr},
      {"move to a later line", {"aXb", "c", "d"}, {3, 0}, {1, 1}, {1, 2}, [] { MoveBlock(); },
       {"ab", "c", "Xd"}, {3, 1}, {"X"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row that copies from inside the mark expects an empty paste buffer although earlier rows
    // fill it, so the buffer must start out empty with each rig.
    TextRig rig(c.lines, c.cursor.line, c.cursor.position);
    SetMark(c.anchor, c.movingEnd);
    c.run();
    EXPECT_EQ(rig.Lines(), c.expected);
    EXPECT_EQ(rig.Cursor(), c.expectedCursor);
    EXPECT_EQ(TextRig::LinesOf(PasteBuffer()), c.paste);
    EXPECT_EQ(rig.screen().LastMessage(), c.message ? c.message : "");
    // Cut and paste switch the display off while they work; this catches a path that forgets to
    // switch it on again.
    EXPECT_TRUE(View().displayEnabled);
  }
}

TEST(Blocks, CommandsThatStopWithAMessage) {
  struct Case {
    const char* name;
    bool marked;
    void (*run)();
    const char* message;
  } cases[] = {
      {"move without a mark", false, [] { MoveBlock(); }, "No text is marked"},
      {"cut without a mark", false, [] { CutMarked(); }, "No text is marked"},
      {"copy without a mark", false, [] { CopyBlock(); }, "No text is marked"},
      {"write without a mark", false, [] { WriteBlock(); }, "No text is marked"},
      {"paste with the paste buffer empty", false, [] { Paste(); }, "Paste buffer is empty"},
      {"cut in the paste buffer", true,
       [] {
         SetCurrentBuffer(PasteBuffer());
         CutMarked();
       },
       "Cannot cut from the paste buffer"},
      {"paste in the paste buffer", false,
       [] {
         SetCurrentBuffer(PasteBuffer());
         Paste();
       },
       "Cannot paste in the paste buffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig({"abc", "def"}, 1, 1);
    if (c.marked) SetMark({1, 0}, {1, 2});
    c.run();
    // Some rows make the paste buffer current, so the rig's own buffer is put back before its text
    // is compared.
    SetCurrentBuffer(rig.buffer());
    EXPECT_EQ(rig.Lines(), (Lines{"abc", "def"}));
    EXPECT_EQ(rig.screen().LastMessage(), c.message);
    // One beep means one message: CopyBlock and MoveBlock must pass on the refusal of the step
    // they call without an alert of their own.
    EXPECT_EQ(rig.screen().beeps, 1);
  }
}

// Edits that leave the mark where it was can leave it beyond its line's end
// or beyond the text: such a place counts as the line's end, or the end of
// the text, for a copy and for a cut.
TEST(Blocks, StaleMarksCountAsTheEndsTheyPassed) {
  // The edit runs after the mark is set and does not adjust it. In the shift row the line shrinks
  // to 6 characters, so the ends 9 and 10 both become 6, and the empty mark still gives one empty
  // paste line.
  struct Case {
    const char* name;
    Lines lines;
    TextPlace cursor;
    TextPlace anchor, movingEnd;
    void (*edit)();
    Lines expected;
    Lines paste;
  } cases[] = {
      {"delete to the end of the line", {"abcdef", "x"}, {1, 3}, {1, 2}, {1, 6}, [] { DeleteToEndOfLine(); },
       {"ab", "x"}, {"c"}},
      {"delete characters under the mark's end", {"abcdef"}, {1, 3}, {1, 1}, {1, 6},
       [] {
         // Three deletions at position 3 leave "abc", so the mark's end at 6 counts as 3 and the
         // marked text is "bc".
         DeleteCharacter();
         DeleteCharacter();
         DeleteCharacter();
       },
       {"a"}, {"bc"}},
      {"a shift left takes the mark's positions away", {"        ab"}, {1, 0}, {1, 9}, {1, 10},
       [] { ShiftLineLeft(); }, {"    ab"}, {""}},
      {"a mark line beyond the text", {"a", "b", "c"}, {1, 0}, {2, 0}, {9, 4}, [] {}, {"a"}, {"b", "c", ""}},
      {"both ends beyond their line", {"abc", "de"}, {1, 0}, {1, 7}, {2, 5}, [] {}, {"abc"}, {"", "de"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(c.lines, c.cursor.line, c.cursor.position);
    SetMark(c.anchor, c.movingEnd);
    c.edit();
    const Lines edited = rig.Lines();
    Mark().marking = true;
    // The copy comes first because it must leave the text unchanged; the cut then has to produce
    // the same paste lines from the same mark.
    EXPECT_TRUE(CopyMarkedToPaste());
    EXPECT_EQ(TextRig::LinesOf(PasteBuffer()), c.paste) << "copied";
    EXPECT_EQ(rig.Lines(), edited);
    EXPECT_TRUE(CutMarked());
    EXPECT_EQ(rig.Lines(), c.expected);
    EXPECT_EQ(TextRig::LinesOf(PasteBuffer()), c.paste) << "cut";
  }
}

// Line numbers and serials past 65 535: a cut across line 65 536 moves the
// right lines, and the serials of the lines behind it still find them.
TEST(Blocks, CutAcrossLine65536OfA70000LineText) {
  Lines lines;
  for (int i = 1; i <= 70000; ++i) {
    std::string line = "L";
    line += std::to_string(i);
    lines.push_back(line);
  }
  TextRig rig(lines);
  SetMark({65530, 1}, {65540, 2});
  GoToLinePosition(65545, 0);
  ASSERT_TRUE(CutMarked());
  Lines paste = TextRig::LinesOf(PasteBuffer());
  // Has to be an ASSERT, since the checks below index into the list.
  ASSERT_EQ(paste.size(), 11u);
  EXPECT_EQ(paste.front(), "65530");
  EXPECT_EQ(paste[6], "L65536");
  EXPECT_EQ(paste.back(), "L6");
  EXPECT_EQ(rig.Cursor(), (TextPlace{65530, 1}));
  const Lines after = rig.Lines();
  ASSERT_EQ(after.size(), 69990u);
  EXPECT_EQ(after[65529], "L5540");
  EXPECT_EQ(after[65530], "L65541");
  // A serial stays with its line while the line number changes: serial 70000 is now found ten
  // lines higher, at 69990.
  GoToSerialLine(70000);
  EXPECT_EQ(rig.Cursor(), (TextPlace{69990, 0}));
  GoToSerialLine(65541);
  EXPECT_EQ(rig.Cursor(), (TextPlace{65531, 0}));
}

TEST(Blocks, MarkWordAndInsideMark) {
  TextRig rig(Lines{"say hello, world"}, 1, 6);
  // The cursor stands inside "hello", which covers positions 4 to 8; the end 9 is the comma and no
  // longer belongs to the mark.
  MarkWord();
  EXPECT_EQ(Mark().anchor, (TextPlace{1, 4}));
  EXPECT_EQ(Mark().movingEnd, (TextPlace{1, 9}));
  EXPECT_TRUE(Mark().marking);
  EXPECT_FALSE(Mark().follow);
  EXPECT_TRUE(InsideMark({1, 4}));
  EXPECT_TRUE(InsideMark({1, 8}));
  EXPECT_FALSE(InsideMark({1, 9}));
  // A mark started at the cursor follows it until its end is fixed.
  StartMark();
  CursorRight();
  CursorRight();
  EXPECT_EQ(Mark().movingEnd, (TextPlace{1, 6}));
  FixMarkEnd();
  CursorRight();
  EXPECT_EQ(Mark().movingEnd, (TextPlace{1, 6}));
}

TEST(Blocks, PasteUnderASmallBudgetStopsWithoutHanging) {
  TextRig rig(Lines{"x"}, 1, 1);
  ClearBuffer(PasteBuffer(), false);
  for (int i = 0; i < 1000; ++i) {
    InsertEmptyLine(PasteBuffer());
    AppendText(CurrentLine(PasteBuffer()), "pasted line", 11);
    LineDown(PasteBuffer());
  }
  // Set only after the paste buffer is filled, so the limit hits the paste alone. The 1000 lines
  // hold 11000 characters, more than the 4096 bytes left, so Paste has to stop partway with some
  // lines already in.
  SetTextBudget(TextMemoryUsed() + 4096);
  Mark().marking = false;
  Paste();
  const size_t n = rig.Lines().size();
  EXPECT_GT(n, 1u);
  EXPECT_LT(n, 1000u);
  EXPECT_FALSE(MemoryAvailable());
}

}  // namespace
}  // namespace hub::typist

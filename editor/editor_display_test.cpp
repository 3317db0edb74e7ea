// The editor's display: a line's cells (TABs, horizontal scrolling, the
// 128-column limit, the end-of-text mark), the mark highlight, the status
// line and its messages, and the mouse on the frame's arrows.
#include "editor/editor_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_attributes.h"
#include "editor/editor_windows.h"
#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/testing/program_rig.h"
#include "editor/view_state.h"

namespace hub::typist {
namespace {

using testing::ProgramRig;

// The digits run 1 to 9 and then 0, so 1-based column c holds c % 10 and a shifted or cut row
// shows at once. Numbered(12) is "123456789012".
std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += char('0' + i % 10);
  return s;
}

TEST(Display, LineCellsAndTheVisibleColumns) {
  const std::string long200 = Numbered(200);
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    // The text column, counted from 1, that stands in window column 1. With 23, characters 23 to
    // 100 fill the 78 columns exactly; with 51, the last window column holds column 128, the
    // limit.
    int32_t firstVisible;
    int row;
    std::string shown;  // window columns 1 to 78 of the row
  } cases[] = {
      {"a TAB at position 0 fills eight blanks", {"\tx"}, 1, 1, std::string("        x") + std::string(69, ' ')},
      {"TABs stop every eight columns", {"ab\tc\td"}, 1, 1, std::string("ab      c       d") + std::string(61, ' ')},
      {"a 100-character line is cut at column 78", {Numbered(100)}, 1, 1, Numbered(78)},
      {"scrolled right by 22", {Numbered(100)}, 23, 1, Numbered(100).substr(22)},
      {"columns past 128 are never shown", {long200}, 51, 1, long200.substr(50, 78)},
      {"the end-of-text mark after the last line", {"a"}, 1, 2, std::string("\xEA") + std::string(77, ' ')},
      {"the mark is gone when scrolled right", {"a"}, 2, 2, std::string(78, ' ')},
      {"rows after the mark are blank", {"a"}, 1, 3, std::string(78, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    ProgramRig::ShowLines("T.TXT", c.lines);
    View().firstVisibleColumn = c.firstVisible;
    RedrawWindow();
    EXPECT_EQ(ProgramRig::Row(c.row, 1, 78), c.shown);
    // Attr and Char take the column first and then the row, while Row takes the row first and then
    // an inclusive range of columns.
    EXPECT_EQ(ProgramRig::Attr(1, c.row), editor::EditorAttribute(editor::kEditText));
  }
}

TEST(Display, FrameTextsAndTheCurrentLine) {
  ProgramRig rig;
  TextBuffer* b = ProgramRig::ShowLines("T.TXT", {"one", "two"});
  EXPECT_EQ(ProgramRig::Row(0, 0, 71), kMenuLine);
  EXPECT_EQ(ProgramRig::Char(79, 1), '\x18');
  EXPECT_EQ(ProgramRig::Char(79, 23), '\x19');
  EXPECT_EQ(ProgramRig::Attr(0, 0), editor::EditorAttribute(editor::kEditFrame));
  // A changed line shows only once drawn; a hidden display draws nothing.
  CurrentLine(b)->text[0] = 'O';
  // The buffer already reads "One" here, so the hidden draw must leave "one" on the screen and
  // only the second draw brings the new letter.
  View().displayEnabled = false;
  DrawCurrentLine();
  EXPECT_EQ(ProgramRig::Row(1, 1, 3), "one");
  View().displayEnabled = true;
  DrawCurrentLine();
  EXPECT_EQ(ProgramRig::Row(1, 1, 3), "One");
}

// Marked cells of each row as 'X', others '.', over the first 8 columns.
std::string MarkedCells(int row) {
  std::string s;
  // Column 0 belongs to the frame, so window column c shows text position c - 1, and an index into
  // the result is the text position itself.
  for (int c = 1; c <= 8; ++c)
    s += ProgramRig::Attr(c, row) == editor::EditorAttribute(editor::kMarkedText) ? 'X' : '.';
  return s;
}

TEST(Display, TheMarkHighlight) {
  struct Case {
    const char* what;
    TextPlace anchor, moving;
    std::vector<std::string> rows;  // rows 1 to 4
  } cases[] = {
      {"both ends on one line", {2, 1}, {2, 4}, {"........", ".XXX....", "........", "........"}},
      {"the moving end before the anchor on one line", {2, 4}, {2, 1}, {"........", ".XXX....", "........", "........"}},
      {"anchor before the moving end's line", {1, 3}, {3, 2}, {"...XXXXX", "XXXXXXXX", "XX......", "........"}},
      {"anchor after the moving end's line", {3, 2}, {1, 3}, {"...XXXXX", "XXXXXXXX", "XX......", "........"}},
      {"an end at the line's end marks from the column after it", {1, 6}, {2, 0},
       {"......XX", "........", "........", "........"}},
      {"a stale position beyond the line counts as its end", {1, 40}, {2, 0},
       {"......XX", "........", "........", "........"}},
      {"the moving end at a line's end on the anchor's line", {2, 2}, {2, 6},
       {"........", "..XXXX..", "........", "........"}},
      {"an empty mark marks nothing", {2, 3}, {2, 3}, {"........", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    // Six characters against the eight columns read leave two cells past each line's end, where a
    // mark running on to the next line shows as "......XX".
    ProgramRig::ShowLines("T.TXT", {"abcdef", "abcdef", "abcdef", "abcdef"});
    Mark().marking = true;
    Mark().follow = false;
    Mark().anchor = c.anchor;
    Mark().movingEnd = c.moving;
    RedrawWindow();
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(MarkedCells(r), c.rows[size_t(r - 1)]) << "row " << r;
  }
}

TEST(Display, StatusLineFieldsAndMessages) {
  struct Case {
    const char* what;
    int32_t lineNumber;
    int32_t column;
    bool overtype;
    // The line number has a field of six, so 123456 runs right up to "Col:". A seventh digit
    // pushes "Col:" one cell right and the column's field gives up a blank, which keeps the
    // closing arrow in column 78.
    std::string fields;  // columns 45 to 78
  } cases[] = {
      {"Insert, line 1, column 1", 1, 1, false, "Insert    Line: 1     Col: 1     \x1A"},
      {"Overtype and a three-digit column", 12, 128, true, "Overtype  Line: 12    Col: 128   \x1A"},
      {"six digits leave the column in place", 123456, 5, false, "Insert    Line: 123456Col: 5     \x1A"},
      {"a seven-digit line number moves the column right", 1234567, 5, false,
       "Insert    Line: 1234567Col: 5    \x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    TextBuffer* b = ProgramRig::ShowLines("C:\\DIR\\NAME.TXT", {"x"});
    b->lineNumber = c.lineNumber;
    View().column = c.column;
    // Qualified because the test body is a member of a class derived from testing::Test, whose own
    // Run() would be found first.
    typist::Run().overtype = c.overtype;
    DrawStatusLine();
    EXPECT_EQ(ProgramRig::Row(24, 0, 44), std::string(" \x1B  File: C:\\DIR\\NAME.TXT") + std::string(20, ' '));
    EXPECT_EQ(ProgramRig::Row(24, 45, 78), c.fields);
    EXPECT_FALSE(View().statusRedrawPending);
    b->lineNumber = 1;
  }
  ProgramRig rig;
  ProgramRig::ShowLines("A.TXT", {"x"});
  const uint32_t beeps = ProgramRig::Beeps();
  StatusAlert("String not found");
  EXPECT_EQ(ProgramRig::Beeps(), beeps + 1);
  EXPECT_EQ(ProgramRig::Row(24), std::string(" String not found") + std::string(63, ' '));
  // The alert leaves the status line owing a redraw; the DrawStatusLine call below puts the normal
  // fields back over the message.
  EXPECT_TRUE(View().statusRedrawPending);
  EXPECT_TRUE(StatusShowsMessage());
  DrawStatusLine();
  EXPECT_EQ(ProgramRig::Row(24, 0, 15), " \x1B  File: A.TXT ");
}

TEST(Display, HeldArrowsScrollOneStepPerPoll) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back(std::string("line ") + std::to_string(i));
  struct Case {
    const char* what;
    int x, y;
    int holds;          // polls with the button still held
    int32_t startLine;  // the cursor's line at row 10
    int32_t line, row;  // the cursor afterwards
    // Sideways there is one step more than the held polls: starting at 1, four polls give 1 + 5 =
    // 6.
    int32_t firstVisible;
  } cases[] = {
      {"the up arrow: to row 1, then a line up per poll", 79, 1, 3, 30, 18, 1, 1},
      {"a click on the up arrow only goes to row 1", 79, 1, 0, 30, 21, 1, 1},
      {"the down arrow: to the last row, then a line down per poll", 79, 23, 2, 30, 45, 23, 1},
      {"the status line's right half scrolls right", 60, 24, 4, 30, 30, 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig;
    TextBuffer* b = ProgramRig::ShowLines("T.TXT", lines);
    GoToLineNumber(b, c.startLine);
    View().row = 10;
    RedrawWindow();
    // The polls are queued before the call because MousePress reads the mouse itself for as long
    // as the button is held; the entry with button state 0 is the release that ends it.
    for (int i = 0; i < c.holds; ++i) ProgramRig::ThenMouse(c.x, c.y, 1);
    ProgramRig::ThenMouse(c.x, c.y, 0);
    MousePress(c.x, c.y);
    EXPECT_EQ(LineNumber(b), c.line);
    EXPECT_EQ(View().row, c.row);
    EXPECT_EQ(View().firstVisibleColumn, c.firstVisible);
    EXPECT_EQ(ProgramRig::StepsLeft(), 0u);
  }
}

}  // namespace
}  // namespace hub::typist

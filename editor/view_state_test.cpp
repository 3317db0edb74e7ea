/*
 * Checks the column arithmetic and the cursor rules with tables of cases on small buffers built in
 * memory. The view, the mark and the run settings are shared state, so the tests set the fields
 * they depend on before each call. Redraws are observed through the counter of the test machine's
 * front end, and a case compares the count before and after.
 */
#include "editor/view_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/testing/buffer_rig.h"

namespace hub::typist {
namespace {

using testing::BufferWithLines;
using testing::EditorTestMachine;
using testing::LineText;

TextLine* LineOf(const std::string& text) {
  TextLine* l = NewTextLine();
  AppendText(l, text.data(), int32_t(text.size()));
  return l;
}

// The expected columns are where each character starts, with the end of the line last, so both
// conversions must invert each other on them. In "a\tb" with width 8 the a is at column 1, the TAB
// fills 2 to 8 and the b stands at 9.
TEST(CursorColumns, TabsAndTheColumnLimit) {
  EditorTestMachine m;
  struct Case {
    std::string text;
    int tabWidth;
    std::vector<int32_t> columns;  // of positions 0 .. length
  } cases[] = {
      {"\tab", 8, {1, 9, 10, 11}},
      {"a\tb", 8, {1, 2, 9, 10}},
      {"abcdefgh\tx", 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18}},
      {"\t\t", 4, {1, 5, 9}},
      {"\ta", 0, {1, 2, 3}},  // a tab width of 0 steps one column
  };
  for (const Case& c : cases) {
    typist::Run().tabWidth = c.tabWidth;
    TextLine* l = LineOf(c.text);
    for (int32_t p = 0; p <= l->length; ++p) {
      EXPECT_EQ(PositionToColumn(l, p), c.columns[size_t(p)]) << c.text << " position " << p;
      EXPECT_EQ(ColumnToPosition(l, c.columns[size_t(p)]), p) << c.text << " position " << p;
    }
    FreeTextLine(l);
  }
  typist::Run().tabWidth = 8;
  TextLine* tab = LineOf("\tab");
  for (int32_t col = 1; col <= 8; ++col) EXPECT_EQ(ColumnToPosition(tab, col), 0) << col;
  EXPECT_EQ(ColumnToPosition(tab, 40), 3);  // beyond the text: the line's length
  FreeTextLine(tab);
  TextLine* wide = LineOf(std::string(200, 'w'));
  // Position 127 reaches column 128 exactly; position 190 would be column 191 without the limit.
  EXPECT_EQ(PositionToColumn(wide, 127), 128);
  EXPECT_EQ(PositionToColumn(wide, 190), 128);  // kept, but not shown further right
  FreeTextLine(wide);
  EXPECT_EQ(PositionToColumn(nullptr, 5), 1);
  EXPECT_EQ(ColumnToPosition(nullptr, 5), 0);
}

// The window shows 78 columns. Column 79 with first column 1 is one too far, so the first column
// becomes 79 - 77 = 2, while column 87 with first column 10 is just the last visible one and needs
// no redraw.
TEST(CursorRules, KeepCursorVisibleAndTheScrollChecks) {
  EditorTestMachine m;
  struct Case {
    int32_t row, column, first;
    int32_t wantRow, wantFirst;
    bool redraw;
  } cases[] = {
      {5, 10, 1, 5, 1, false},   {0, 10, 1, 1, 1, true},    {24, 10, 1, 23, 1, true},
      {5, 78, 1, 5, 1, false},   {5, 79, 1, 5, 2, true},    {5, 128, 1, 5, 51, true},
      {5, 3, 10, 5, 3, true},    {5, 87, 10, 5, 10, false},
  };
  for (const Case& c : cases) {
    ResetView();
    View().row = c.row;
    View().column = c.column;
    View().firstVisibleColumn = c.first;
    const int before = m.frontEnd.redraws;
    KeepCursorVisible();
    EXPECT_EQ(View().row, c.wantRow) << c.row << "," << c.column << "," << c.first;
    EXPECT_EQ(View().firstVisibleColumn, c.wantFirst) << c.row << "," << c.column << "," << c.first;
    EXPECT_EQ(m.frontEnd.redraws > before, c.redraw) << c.row << "," << c.column << "," << c.first;
  }

  TextBuffer* b = BufferWithLines("%T", std::vector<std::string>(30, "x"));
  struct Scroll {
    int windows;
    int32_t line, row;
    bool top, bottom;
  } scrolls[] = {
      {1, 10, 6, true, false}, {1, 3, 6, false, false}, {1, 10, 7, false, false},
      {1, 10, 18, false, true}, {2, 10, 3, true, false}, {2, 10, 9, false, true},
  };
  for (const Scroll& s : scrolls) {
    ResetView();
    SetWindowCount(s.windows);
    GoToLineNumber(b, s.line);
    View().row = s.row;
    EXPECT_EQ(TopScrollCheck(), s.top) << s.windows << " " << s.line << " " << s.row;
    EXPECT_EQ(View().row, s.row + (s.top ? 1 : 0));
    // TopScrollCheck may have moved the row, so it is put back before the bottom check.
    View().row = s.row;
    EXPECT_EQ(BottomScrollCheck(), s.bottom) << s.windows << " " << s.line << " " << s.row;
    EXPECT_EQ(View().row, s.row - (s.bottom ? 1 : 0));
  }
  EXPECT_EQ(View().textRows, 10);
}

TEST(CursorRules, MouseInTextMovesByRows) {
  EditorTestMachine m;
  TextBuffer* b = BufferWithLines("%T", {"one", "two", "\tthree"});
  View().row = 1;
  View().firstVisibleColumn = 1;
  MouseInText(3, 3);
  EXPECT_EQ(LineNumber(b), 3);
  EXPECT_EQ(View().row, 3);
  EXPECT_EQ(View().column, 3);
  EXPECT_EQ(View().position, 0);  // inside the TAB
  MouseInText(2, 10);  // below the text: the end position, row after the last line
  EXPECT_TRUE(AtEndPosition(b));
  EXPECT_EQ(View().row, 4);
  const int redraws = m.frontEnd.redraws;
  Mark().marking = true;
  View().firstVisibleColumn = 5;
  // With first visible column 5, window column 1 is display column 5. That lies beyond "one", so
  // the position is the line's length, 3. The redraw comes from the marking flag.
  MouseInText(1, 1);
  EXPECT_EQ(LineNumber(b), 1);
  EXPECT_EQ(View().column, 5);
  EXPECT_EQ(View().position, 3);
  EXPECT_GT(m.frontEnd.redraws, redraws);
}

// Selecting a buffer brings back the cursor it kept: its line while the line
// lives, else its line number, else the end of the text.
TEST(SelectBuffer, ReturnsToTheKeptCursor) {
  EditorTestMachine m;
  TextBuffer* a = BufferWithLines("%A", {"a1", "a2", "a3", "a4", "a5"});
  TextBuffer* other = BufferWithLines("%B", {"b1"});
  TextBuffer* paste = BufferWithLines("%P", {});
  enum Change { kNone, kLinesAbove, kDeleted, kCut, kShortened };
  struct Case {
    const char* what;
    Change change;
    std::string line;  // the current line after selecting again; "" at the end
    int32_t number;
  } cases[] = {
      {"kept line", kNone, "a4", 4},
      {"kept line after lines were added above", kLinesAbove, "a4", 5},
      {"deleted: its line number", kDeleted, "a5", 4},
      {"cut into the paste buffer: its line number", kCut, "a5", 4},
      {"the text became shorter: the end", kShortened, "", 3},
  };
  for (const Case& c : cases) {
    // The previous case changed this buffer, so its lines are built anew.
    GoToFirstLine(a);
    while (CurrentLine(a)) DeleteCurrentLine(a);
    for (const char* t : {"a1", "a2", "a3", "a4", "a5"}) {
      InsertEmptyLine(a);
      AppendText(CurrentLine(a), t, 2);
      // Stepping below the new line makes the next insertion follow it, which gives the order a1
      // to a5.
      LineDown(a);
    }
    // With no current buffer, SelectBuffer has no cursor to store before it switches.
    SetCurrentBuffer(nullptr);
    SelectBuffer(a, false);
    GoToLineNumber(a, 4);
    View().column = 2;
    View().row = 4;
    Mark().marking = true;
    SelectBuffer(other, true);
    EXPECT_FALSE(Mark().marking) << c.what;
    GoToLineNumber(a, 1);
    switch (c.change) {
      case kNone:
        break;
      case kLinesAbove:
        InsertEmptyLine(a);
        break;
      case kDeleted:
        GoToLineNumber(a, 4);
        DeleteCurrentLine(a);
        break;
      case kCut:
        // The line lives on in the paste buffer but is no longer found in this one, so the search
        // runs to the end and line number 4, now a5, is used.
        GoToLineNumber(a, 4);
        TransferLine(a, paste);
        break;
      case kShortened:
        // Only a1 and a2 remain, so line number 4 cannot be reached and the cursor stops at the
        // end position, number 3.
        GoToLineNumber(a, 3);
        while (CurrentLine(a)) DeleteCurrentLine(a);
        break;
    }
    SelectBuffer(a, true);
    EXPECT_EQ(CurrentBuffer(), a) << c.what;
    EXPECT_EQ(LineText(CurrentLine(a)), c.line) << c.what;
    EXPECT_EQ(LineNumber(a), c.number) << c.what;
    EXPECT_EQ(View().column, 2) << c.what;
    EXPECT_EQ(View().desiredColumn, 2) << c.what;
    EXPECT_EQ(View().row, 4) << c.what;
    // Column 2 is position 1 in a two-letter line; at the end there is no line, which gives 0.
    EXPECT_EQ(View().position, c.line.empty() ? 0 : 1) << c.what;
    EXPECT_TRUE(View().statusRedrawPending) << c.what;
    EXPECT_EQ(other->savedLine, CurrentLine(other)) << c.what;
  }
}

}  // namespace
}  // namespace hub::typist

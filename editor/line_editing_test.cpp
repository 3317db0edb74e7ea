/*
 * Runs the line editing commands on a text rig and compares the resulting text, cursor, message
 * and mark with expected values. Cases are tables of plain function pointers, so a command or
 * setup step reaches the editor only through its shared run, view and mark state. The rig is built
 * first, then modes or mark are set, then the command runs and the checks read the outcome. Lines
 * count from 1 and positions from 0; position 0 one line past the last is the end position.
 */
#include "editor/line_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/testing/text_rig.h"
#include "editor/view_state.h"

namespace hub::typist {
namespace {

using testing::TextRig;
using Lines = std::vector<std::string>;

// The split comes first because the indentation is copied to the new line, where the cursor then
// stands. SplitLine alone leaves the cursor at position 0; the pair leaves it behind the copied
// indentation.
void Enter() {
  SplitLine();
  CopyIndentation();
}

struct EditCase {
  const char* name;
  Lines lines;
  TextPlace cursor;
  void (*setup)();  // modes, widths, mark; may be null
  void (*run)();
  Lines expected;
  TextPlace expectedCursor;
  const char* message;  // the last status message, or null for none
};

void RunCases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(c.lines, c.cursor.line, c.cursor.position);
    if (c.setup) c.setup();
    c.run();
    EXPECT_EQ(rig.Cursor(), c.expectedCursor);
    EXPECT_EQ(rig.Lines(), c.expected);
    // A null message is compared as an empty string, so a case that expects none also fails on a
    // message it did not foresee.
    EXPECT_EQ(rig.screen().LastMessage(), c.message ? c.message : "");
  }
}

// Sized around the limit of 255: k255 is a full line, and k200 with k100 would join to 300
// characters.
const std::string k255(255, 'x');
const std::string k200(200, 'a');
const std::string k100(100, 'b');

TEST(LineEditing, TypingDeletingJoiningAndSplitting) {
  // Positions count characters, not columns: Enter behind "    x" puts the cursor at 4 after four
  // copied blanks, but behind "\tx" at 1 after one copied TAB. Word deletion takes a run of one
  // kind, so in "foo, bar" it removes "foo" from position 0 and ", " from position 3.
  RunCases({
      {"typing at the end position adds a line", {"a"}, {2, 0}, nullptr, [] { TypeCharacter('x'); },
       {"a", "x"}, {2, 1}, nullptr},
      {"a line of 255 characters takes no more", {k255}, {1, 3}, nullptr, [] { TypeCharacter('y'); },
       {k255}, {1, 3}, "Line too long"},
      {"overtype replaces inside the line", {"ab"}, {1, 0}, [] { typist::Run().overtype = true; },
       [] { TypeCharacter('x'); }, {"xb"}, {1, 1}, nullptr},
      {"overtype appends at the line's end", {"ab"}, {1, 2}, [] { typist::Run().overtype = true; },
       [] { TypeCharacter('c'); }, {"abc"}, {1, 3}, nullptr},
      {"backspace at column 1 joins with the line above", {"ab", "cd"}, {2, 0}, nullptr, [] { Backspace(); },
       {"abcd"}, {1, 2}, nullptr},
      {"backspace inside a line", {"abc"}, {1, 2}, nullptr, [] { Backspace(); }, {"ac"}, {1, 1}, nullptr},
      {"delete at the end of an empty last line removes it", {"a", ""}, {2, 0}, nullptr,
       [] { DeleteCharacter(); }, {"a"}, {2, 0}, nullptr},
      {"a join past 255 characters is not made", {k200, k100}, {1, 200}, nullptr,
       [] { DeleteCharacter(); }, {k200, k100}, {1, 200}, nullptr},
      {"enter keeps four blanks of indentation", {"    x"}, {1, 5}, nullptr, Enter, {"    x", "    "},
       {2, 4}, nullptr},
      {"enter after a TAB with tab width 4", {"\tx"}, {1, 2}, [] { typist::Run().tabWidth = 4; }, Enter,
       {"\tx", "\t"}, {2, 1}, nullptr},
      {"enter in the middle of a line", {"abcd", "e"}, {1, 2}, nullptr, [] { SplitLine(); },
       {"ab", "cd", "e"}, {2, 0}, nullptr},
      {"enter at the end position adds an empty line", {"a"}, {2, 0}, nullptr, [] { SplitLine(); },
       {"a", ""}, {3, 0}, nullptr},
      {"enter on an empty line", {"a", ""}, {2, 0}, nullptr, [] { SplitLine(); }, {"a", "", ""}, {3, 0}, nullptr},
      {"insert above at column 1 opens a line", {"a", "b"}, {2, 0}, nullptr, [] { InsertAbove(); },
       {"a", "", "b"}, {2, 0}, nullptr},
      {"delete word: a run of word characters", {"foo, bar"}, {1, 0}, nullptr, [] { DeleteWord(); },
       {", bar"}, {1, 0}, nullptr},
      {"delete word: a run of separators", {"foo, bar"}, {1, 3}, nullptr, [] { DeleteWord(); },
       {"foobar"}, {1, 3}, nullptr},
      {"delete word at the end of the last line does nothing", {"ab"}, {1, 2}, nullptr,
       [] { DeleteWord(); }, {"ab"}, {1, 2}, nullptr},
      {"delete word at a line's end joins", {"ab", "cd"}, {1, 2}, nullptr, [] { DeleteWord(); },
       {"abcd"}, {1, 2}, nullptr},
      {"delete line", {"a", "b", "c"}, {2, 1}, nullptr, [] { DeleteLine(); }, {"a", "c"}, {2, 1}, nullptr},
      {"delete to the end of the line", {"abcdef"}, {1, 2}, nullptr, [] { DeleteToEndOfLine(); }, {"ab"},
       {1, 2}, nullptr},
  });
}

TEST(LineEditing, WordsShiftsAndCase) {
  // Shifts count columns: a TAB of 8 plus 4 makes 12, written as a TAB and four blanks, and the
  // cursor goes from 1 to 5 to stay on 'a'. A width of 8 would take 250 characters to 258, so that
  // line is left as it was; a width of 4 would give 254 and fit.
  RunCases({
      {"word right from inside foo stops on b", {"foo, bar"}, {1, 1}, nullptr, [] { WordRight(); },
       {"foo, bar"}, {1, 5}, nullptr},
      {"word right from the last word stays", {"foo, bar"}, {1, 6}, nullptr, [] { WordRight(); },
       {"foo, bar"}, {1, 6}, nullptr},
      {"word right across lines", {"foo ", "  bar"}, {1, 0}, nullptr, [] { WordRight(); },
       {"foo ", "  bar"}, {2, 2}, nullptr},
      {"word right with no word after stays on its line", {"foo ", "", "  "}, {1, 1}, nullptr,
       [] { WordRight(); }, {"foo ", "", "  "}, {1, 1}, nullptr},
      {"word left to the start of the word", {"foo bar"}, {1, 6}, nullptr, [] { WordLeft(); },
       {"foo bar"}, {1, 4}, nullptr},
      {"word left across a line start", {"foo", "  bar"}, {2, 2}, nullptr, [] { WordLeft(); },
       {"foo", "  bar"}, {1, 0}, nullptr},
      {"shift right after a TAB", {"\tabc"}, {1, 1}, nullptr, [] { ShiftLineRight(); }, {"\t    abc"},
       {1, 5}, nullptr},
      {"shift left below column 1 stops at no indentation", {"  abc"}, {1, 2}, nullptr,
       [] { ShiftLineLeft(); }, {"abc"}, {1, 0}, nullptr},
      {"shift right of an empty line", {""}, {1, 0}, nullptr, [] { ShiftLineRight(); }, {"    "}, {1, 4}, nullptr},
      {"shift left of an empty line", {""}, {1, 0}, nullptr, [] { ShiftLineLeft(); }, {""}, {1, 0}, nullptr},
      {"shift past 255 columns is refused", {std::string(250, 'z')}, {1, 0}, [] { typist::Run().shiftWidth = 8; },
       [] { ShiftLineRight(); }, {std::string(250, 'z')}, {1, 0}, "Resultant line is too long"},
      {"upper case from the middle of the first word", {"hello world"}, {1, 2}, nullptr,
       [] { MakeUpperCase(); }, {"HELLO world"}, {1, 5}, nullptr},
  });
}

// Two shift-right presses, then shift-next-line: the following lines move by
// the accumulated amount, until a shift after another command starts anew.
TEST(LineEditing, ShiftsAccumulateAcrossCommands) {
  TextRig rig({"a", "b", "c", "d"});
  // Frames each call as one command: the flag is cleared before it and handed on after it, so a
  // shift can tell whether the command just before it was a shift to add to.
  auto command = [](void (*f)()) {
    typist::Run().thisCommandShifted = false;
    f();
    typist::Run().previousCommandShifted = typist::Run().thisCommandShifted;
  };
  command(ShiftLineRight);
  command(ShiftLineRight);
  command(ShiftNextLine);
  command(ShiftNextLine);
  command(ShiftLineRight);  // after a different command: a new amount
  command(ShiftNextLine);
  // Two shifts of 4 give "a" 8 columns, one TAB, and "b" and "c" get the same 8. The next right
  // shift starts again at 4, taking "c" to 12 columns and "d" to 4.
  EXPECT_EQ(rig.Lines(), (Lines{"\ta", "\tb", "\t    c", "    d"}));
}

// The mark's anchor and moving end as the edits of the worked examples move
// them: (text, cursor, mark, command) -> text, mark.
TEST(LineEditing, EditsKeepTheMarkOnItsText) {
  // In the join case "ab" has 2 characters, so the anchor (2,2) becomes (1,4), while the end (3,1)
  // only moves up a line to (2,1). Typing at an empty mark at 2 keeps the anchor and moves the end
  // to 3, so the new character falls inside the mark.
  struct Case {
    const char* name;
    Lines lines;
    TextPlace cursor;
    TextPlace anchor, movingEnd;
    void (*run)();
    Lines expected;
    TextPlace expectedAnchor, expectedEnd;
    bool stillMarking;
  } cases[] = {
      {"typing before both ends moves both", {"abcdef"}, {1, 1}, {1, 2}, {1, 4}, [] { TypeCharacter('x'); },
       {"axbcdef"}, {1, 3}, {1, 5}, true},
      {"typing at an empty mark moves only the moving end", {"abcdef"}, {1, 2}, {1, 2}, {1, 2},
       [] { TypeCharacter('x'); }, {"abxcdef"}, {1, 2}, {1, 3}, true},
      {"backspace behind the ends", {"abcdef"}, {1, 2}, {1, 3}, {1, 5}, [] { Backspace(); }, {"acdef"},
       {1, 2}, {1, 4}, true},
      {"backspace that empties the mark switches it off", {"abcdef"}, {1, 3}, {1, 2}, {1, 3},
       [] { Backspace(); }, {"abdef"}, {1, 2}, {1, 2}, false},
      {"a split carries the ends behind it", {"abcdef", "gh"}, {1, 2}, {1, 4}, {2, 1}, [] { SplitLine(); },
       {"ab", "cdef", "gh"}, {2, 2}, {3, 1}, true},
      {"a join brings the next line's ends up", {"ab", "cdef", "gh"}, {1, 2}, {2, 2}, {3, 1},
       [] { DeleteCharacter(); }, {"abcdef", "gh"}, {1, 4}, {2, 1}, true},
      {"deleting a line puts its ends at the next line's start", {"a", "bcd", "e", "f"}, {2, 0}, {2, 2},
       {4, 1}, [] { DeleteLine(); }, {"a", "e", "f"}, {2, 0}, {3, 1}, true},
      {"delete character leaves the mark", {"abcdef"}, {1, 0}, {1, 2}, {1, 4}, [] { DeleteCharacter(); },
       {"bcdef"}, {1, 2}, {1, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(c.lines, c.cursor.line, c.cursor.position);
    // Set anew for each case, since an earlier one may have switched the mark off. With follow
    // false the moving end changes through the edit's bookkeeping and not with the cursor.
    Mark() = MarkState{true, false, c.anchor, c.movingEnd};
    c.run();
    EXPECT_EQ(rig.Lines(), c.expected);
    EXPECT_EQ(Mark().anchor, c.expectedAnchor);
    EXPECT_EQ(Mark().movingEnd, c.expectedEnd);
    EXPECT_EQ(Mark().marking, c.stillMarking);
  }
}

TEST(LineEditing, MotionAndItsLimits) {
  TextRig rig({"one", "two", "three"});
  EXPECT_FALSE(CursorUp());
  EXPECT_FALSE(CursorLeft());
  // Both moves were refused, yet only one of them beeps.
  EXPECT_EQ(rig.screen().beeps, 1);
  View().desiredColumn = 5;
  EXPECT_TRUE(CursorDown());
  EXPECT_EQ(rig.Cursor(), (TextPlace{2, 3}));  // column 5 lies beyond "two"
  BottomOfText();
  EXPECT_EQ(rig.Cursor(), (TextPlace{4, 0}));
  EXPECT_FALSE(CursorDown());
  EXPECT_FALSE(CursorRight());
  EXPECT_TRUE(CursorLeft());
  // Left from the end position goes behind the last character of "three", position 5.
  EXPECT_EQ(rig.Cursor(), (TextPlace{3, 5}));
  TopOfText();
  EXPECT_EQ(rig.Cursor(), (TextPlace{1, 0}));
}

// Serial numbers come from the file: lines made in the editor have 0, and
// the first of them is what line 0 finds; a number no line carries leaves
// the cursor at the end position.
TEST(LineEditing, FindLineBySerial) {
  struct Case {
    const char* answer;
    TextPlace expected;
  } cases[] = {{"3", {4, 0}}, {"0", {3, 0}}, {"3x", {4, 0}}, {"x", {3, 0}}, {"99", {5, 0}}, {"2", {2, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TextRig rig({"l1", "l2", "l3"}, 2, 0);
    SplitLine();  // line 2 keeps serial 2 (now empty); l2 on line 3 is made in the editor
    rig.screen().prompts.push_back({c.answer});
    FindLine();
    EXPECT_EQ(rig.screen().prompted.back(), "Line number? ");
    EXPECT_EQ(rig.Cursor(), c.expected);
  }
}

// With the text budget nearly spent, each downward walk ends at the last line
// memory allows and takes it as the end of the text; nothing hangs.
TEST(LineEditing, DownwardWalksEndWhereMemoryEnds) {
  struct Case {
    const char* name;
    void (*run)();
  } cases[] = {
      {"bottom of file", [] { BottomOfText(); }},
      {"find line past the end", [] { GoToSerialLine(99999); }},
      {"page down, many times", [] {
         for (int i = 0; i < 1000; ++i) PageDown();
       }},
      {"cursor down, many times", [] {
         for (int i = 0; i < 10000; ++i) CursorDown();
       }},
      {"word right, many times", [] {
         for (int i = 0; i < 10000; ++i) WordRight();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(Lines(5000, "word and word"));
    // Must follow the rig's construction, as the allowance is measured from the memory already
    // used; 4096 more is too little to hold all 5000 lines.
    SetTextBudget(TextMemoryUsed() + 4096);
    c.run();
    const int32_t held = int32_t(rig.HeldLines().size());
    // More than 10 lines shows that the walk advanced; fewer than 5000, with the buffer still
    // reading, shows that memory and not the end of the text stopped it.
    EXPECT_GT(held, 10);
    EXPECT_LT(held, 5000);
    EXPECT_TRUE(rig.buffer()->reading);
    EXPECT_EQ(rig.Cursor().line, held);  // on the last line held, not past it
  }
}

}  // namespace
}  // namespace hub::typist

/*
 * Runs searches and replaces on small texts in a TextRig and compares text, cursor, messages and
 * the last operation. A new rig starts the run afresh, and its screen stands in for the front end:
 * prompts, dialog results and replace keys are queued before a command and taken by it, while
 * messages, beeps and redraws are recorded. Places are a line counted from 1 and a position
 * counted from 0.
 */
#include "editor/search_replace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/key_binding_table.h"
#include "editor/mark_state.h"
#include "editor/testing/text_rig.h"
#include "editor/view_state.h"

namespace hub::typist {
namespace {

using testing::TextRig;
using Lines = std::vector<std::string>;

// (text, cursor, search text, options, direction) -> found and where.
TEST(Search, FindsTheNextCandidateInEitherDirection) {
  struct Case {
    const char* name;
    Lines lines;
    TextPlace cursor;
    const char* text;
    bool ignoreCase, wholeWords, backward;
    bool found;
    TextPlace at;  // the cursor afterwards
  } cases[] = {
      {"from a line's last character to the next line's start", {"xxa", "abc"}, {1, 2}, "ab", false, false,
       false, true, {2, 0}},
      {"backward at the very start finds nothing, not even at the cursor", {"abc"}, {1, 0}, "abc", false,
       false, true, false, {1, 0}},
      {"backward from a line's start into the line above", {"abc", "x"}, {2, 0}, "bc", false, false, true, true,
       {1, 1}},
      {"backward never starts past n - k", {"abcab", "x"}, {2, 0}, "ab", false, false, true, true, {1, 3}},
      {"whole words: not inside concatenate", {"concatenate"}, {1, 0}, "cat", false, true, false, false,
       {1, 0}},
      {"whole words: at a line's end", {"concatenate", "a cat"}, {1, 0}, "cat", false, true, false, true,
       {2, 2}},
      {"ignore case off: ABC does not match abc", {"x abc"}, {1, 0}, "ABC", false, false, false, false, {1, 0}},
      {"ignore case on", {"x abc"}, {1, 0}, "ABC", true, false, false, true, {1, 2}},
      {"a search text longer than every line", {"ab", "abc", "a"}, {1, 0}, "abcd", false, false, false, false,
       {1, 0}},
      {"the same backward", {"ab", "abc", "a"}, {4, 0}, "abcd", false, false, true, false, {4, 0}},
      {"not found leaves the cursor where it was", {"one", "two", "three"}, {2, 1}, "zz", false, false, false,
       false, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(c.lines, c.cursor.line, c.cursor.position);
    // Row 5 is arbitrary; what counts is that the row moves with the line, so a match one line
    // down must give 6 and a miss 5.
    View().row = 5;
    Texts().search = c.text;
    Options().ignoreCase = c.ignoreCase;
    Options().wholeWords = c.wholeWords;
    EXPECT_EQ(Search(c.backward), c.found);
    EXPECT_EQ(rig.Cursor(), c.at);
    EXPECT_EQ(View().row, 5 + (c.at.line - c.cursor.line));
  }
}

TEST(Search, CommandsAndTheirMessages) {
  {
    TextRig rig(Lines{"abc"});
    EXPECT_FALSE(Search(false));
    EXPECT_EQ(rig.screen().LastMessage(), "No search string specified");
  }
  {
    // An empty search text asks for one; F1 ending the prompt searches backward.
    TextRig rig(Lines{"ab", "ab"}, 2, 1);
    // F1 turns the forward call below into a backward search: from {2, 1} it steps to position 0
    // and finds "ab" there.
    rig.screen().prompts.push_back({"ab", kKeyF1});
    SearchCommand(false, false);
    EXPECT_EQ(rig.screen().prompted, (std::vector<std::string>{"Search for: "}));
    EXPECT_EQ(rig.Cursor(), (TextPlace{2, 0}));
    SearchCommand(false, false);
    EXPECT_EQ(rig.screen().LastMessage(), "String not found");
    EXPECT_EQ(typist::Run().lastOperation, RepeatableOperation::kSearch);
    // Esc on the prompt ends the command.
    SearchCommand(true, false);
    // With no prompt queued the rig answers as Esc does, so the cursor has to stay.
    EXPECT_EQ(rig.Cursor(), (TextPlace{2, 0}));
  }
  {
    TextRig rig(Lines{"abc"});
    // A fresh run has no last operation; the kSearch of the block above went with its rig.
    RepeatSearchOrReplace();
    EXPECT_EQ(rig.screen().beeps, 1);
  }
  {
    // A match below the window comes into view on the window's middle row.
    Lines lines(100, "x");
    lines[60] = "find me";
    TextRig rig(lines);
    Texts().search = "me";
    SearchCommand(false, false);
    EXPECT_EQ(rig.Cursor(), (TextPlace{61, 5}));
    // The walk leaves the row far below the window, so ShowFound sets it to half of textRows and
    // redraws once.
    EXPECT_EQ(View().row, 11);
    EXPECT_EQ(rig.screen().redraws, 1);
  }
}

TEST(ReplaceAtCursor, FoldsCaseWhateverTheOptionAndNeedsTheTextAtTheCursor) {
  // Traced: at 2 in "x abc y" the forward row removes three characters, inserts Q and ends at 3;
  // the backward row inserts QQ, reaches 4 and goes back 2. The long row takes XY off 252
  // characters and adds 10, so it ends at 260.
  struct Case {
    const char* name;
    Lines lines;
    TextPlace cursor;
    const char* search;
    const char* replacement;
    uint8_t direction;
    Lines expected;
    TextPlace after;
    const char* message;
  } cases[] = {
      {"abc for ABC with ignore case off", {"x abc y"}, {1, 2}, "ABC", "Q", kForward, {"x Q y"}, {1, 3}, ""},
      {"backward leaves the cursor on the inserted text", {"x abc y"}, {1, 2}, "abc", "QQ", kBackward,
       {"x QQ y"}, {1, 2}, ""},
      {"a search text running past the line's end", {"x ab"}, {1, 2}, "abc", "Q", kForward, {"x ab"}, {1, 2},
       "Not positioned to the search string"},
      {"at the end position", {"abc"}, {2, 0}, "abc", "Q", kForward, {"abc"}, {2, 0},
       "Not positioned to the search string"},
      {"a replacement past 255 characters", {std::string(250, 'a') + "XY"}, {1, 250}, "XY",
       "0123456789", kForward, {std::string(250, 'a') + "0123456789"}, {1, 260}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(c.lines, c.cursor.line, c.cursor.position);
    // Off in each row, so the ABC row can pass only because ReplaceAtCursor folds case itself.
    Options().ignoreCase = 0;
    Options().direction = c.direction;
    Texts().search = c.search;
    Texts().replacement = c.replacement;
    ReplaceAtCursor();
    EXPECT_EQ(rig.Lines(), c.expected);
    EXPECT_EQ(rig.Cursor(), c.after);
    EXPECT_EQ(rig.screen().LastMessage(), c.message);
  }
}

// (text, cursor, mark, options, answers) -> text, cursor, message.
TEST(ReplaceCommand, WalksToTheEndThroughTheTextOrTheBlock) {
  // Forward, Find steps off the cursor, which stands behind the new text: in "aaaa" the matches at
  // 0 and 2 are replaced and those at 1 and 3 passed over, giving "baba". With Z for "ab" in the
  // block from 3 to 8, two replacements slide the last "ab" from 9 to 7, inside the fixed mark, so
  // it is replaced too.
  struct Case {
    const char* name;
    Lines lines;
    TextPlace cursor;
    bool marked;
    TextPlace anchor, movingEnd;
    const char* search;
    const char* replacement;
    uint8_t direction, scope, prompt;
    // One character per question. YNYQ on "a a a a" answers the matches at 0, 2, 4 and 6: the
    // first and third are replaced and the cursor stays at 6.
    const char* answers;
    Lines expected;
    TextPlace after;
    const char* message;
  } cases[] = {
      {"global forward: a by b in aaaa", {"aaaa"}, {1, 2}, false, {}, {}, "a", "b", kForward, kScopeGlobal, 0, "",
       {"baba"}, {1, 3}, ""},
      {"global backward", {"aaaa"}, {1, 2}, false, {}, {}, "a", "b", kBackward, kScopeGlobal, 0, "", {"bbbb"},
       {1, 0}, ""},
      {"global forward tests the text's first character", {"ab x ab", "ab"}, {2, 2}, false, {}, {}, "ab", "Z",
       kForward, kScopeGlobal, 0, "", {"Z x Z", "Z"}, {2, 1}, ""},
      {"to end from the cursor", {"ab ab", "ab"}, {1, 1}, false, {}, {}, "ab", "Z", kForward, kScopeToEnd, 0, "",
       {"ab Z", "Z"}, {2, 1}, ""},
      {"nothing to replace", {"abc"}, {1, 0}, false, {}, {}, "zz", "Z", kForward, kScopeGlobal, 0, "", {"abc"},
       {1, 0}, "String not found"},
      {"block: a match outside ends the walk at the last place tested", {"ab ab ab ab"}, {1, 0}, true, {1, 3},
       {1, 8}, "ab", "XY", kForward, kScopeBlock, 0, "", {"ab XY XY ab"}, {1, 8}, ""},
      {"block backward", {"ab ab ab ab"}, {1, 0}, true, {1, 8}, {1, 3}, "ab", "XY", kBackward, kScopeBlock, 0,
       "", {"ab XY XY ab"}, {1, 3}, ""},
      {"block: the mark stays where it was through replacements", {"ab ab ab ab"}, {1, 0}, true, {1, 3},
       {1, 8}, "ab", "Z", kForward, kScopeBlock, 0, "", {"ab Z Z Z"}, {1, 8}, ""},
      {"block without a mark", {"ab"}, {1, 0}, false, {}, {}, "ab", "Z", kForward, kScopeBlock, 0, "", {"ab"},
       {1, 0}, "No text marked"},
      {"asking: yes, no, quit", {"a a a a"}, {1, 0}, false, {}, {}, "a", "b", kForward, kScopeGlobal, 1, "YNYQ",
       {"b a b a"}, {1, 6}, ""},
      {"asking: all", {"a a a a"}, {1, 0}, false, {}, {}, "a", "b", kForward, kScopeGlobal, 1, "NA",
       {"a b b b"}, {1, 7}, ""},
      {"asking: other keys beep and wait, lower case counts", {"a a"}, {1, 0}, false, {}, {}, "a", "b", kForward,
       kScopeGlobal, 1, "\x1B x y\x1B q", {"b a"}, {1, 2}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(c.lines, c.cursor.line, c.cursor.position);
    if (c.marked) Mark() = MarkState{true, false, c.anchor, c.movingEnd};
    Texts().search = c.search;
    Texts().replacement = c.replacement;
    Options().direction = c.direction;
    Options().scope = c.scope;
    Options().prompt = c.prompt;
    // The front end upper-cases the answer key and gives a blank for an
    // extended key.
    for (const char* a = c.answers; *a; ++a) {
      rig.screen().replaceKeys.push_back(*a >= 'a' && *a <= 'z' ? char(*a - 32) : *a);
    }
    ReplaceCommand(false);
    EXPECT_EQ(rig.Lines(), c.expected);
    EXPECT_EQ(rig.Cursor(), c.after);
    EXPECT_EQ(rig.screen().LastMessage(), c.message);
    // A key left over would mean that a question was not asked.
    EXPECT_TRUE(rig.screen().replaceKeys.empty());
    // Without a mark the command returns before it records itself as the last operation.
    EXPECT_EQ(typist::Run().lastOperation,
              std::string(c.message) == "No text marked" ? RepeatableOperation::kNone : RepeatableOperation::kReplace);
  }
}

TEST(ReplaceCommand, AskingForTextsAndOptions) {
  TextRig rig(Lines{"one two one"});
  rig.screen().prompts.push_back({"one"});
  rig.screen().prompts.push_back({"1"});
  EditorOptions chosen = Options();
  chosen.scope = kScopeGlobal;
  chosen.prompt = 0;
  chosen.dialogLastRow = 0;  // Okay
  rig.screen().optionDialogs.push_back({chosen});
  ReplaceCommand(true);
  EXPECT_EQ(rig.Lines(), (Lines{"1 two 1"}));
  EXPECT_EQ(rig.screen().prompted, (std::vector<std::string>{"Search for: ", "Replace with: "}));
  // Cancel keeps the options as they were.
  chosen.scope = kScopeBlock;
  chosen.dialogLastRow = 1;
  rig.screen().optionDialogs.push_back({chosen, kChoiceEsc});
  OptionsDialog();
  EXPECT_EQ(Options().scope, kScopeGlobal);
  // Repeat after a replacement replaces again without asking.
  Texts().search = "two";
  Texts().replacement = "2";
  // The cancelled dialog left the global scope without questions in force, so the walk starts at
  // the top and finds "two".
  RepeatSearchOrReplace();
  EXPECT_EQ(rig.Lines(), (Lines{"1 2 1"}));
}

// With the text budget nearly spent, a search or a global replace walks as
// far as memory allows and ends; the unread rest stays in the file.
TEST(SearchUnderASmallBudget, EndsWhereReadingStops) {
  // Far more text than the budget below admits, with the search target on the very last line.
  Lines lines(5000, "some text of a line");
  lines.back() = "needle";
  {
    TextRig rig(lines);
    // Set relative to what the loaded rig already uses, so 8192 bytes remain for reading on.
    SetTextBudget(TextMemoryUsed() + 8192);
    Texts().search = "needle";
    EXPECT_FALSE(Search(false));
    EXPECT_EQ(rig.Cursor(), (TextPlace{1, 0}));
    // Still reading: the search ended at the memory limit, not at the end of the file.
    EXPECT_TRUE(rig.buffer()->reading);
  }
  {
    TextRig rig(lines);
    SetTextBudget(TextMemoryUsed() + 8192);
    Texts().search = "text";
    Texts().replacement = "TEXT";
    Options().scope = kScopeGlobal;
    Options().prompt = 0;
    ReplaceCommand(false);
    const Lines held = rig.HeldLines();
    // The exact count depends on what a line costs in memory, so only bounds are checked.
    EXPECT_GT(held.size(), 10u);
    EXPECT_LT(held.size(), 5000u);
    // The last line held has been replaced, so the walk reached the end of what could be read.
    EXPECT_EQ(held.back(), "some TEXT of a line");
    EXPECT_TRUE(rig.buffer()->reading);
  }
}

}  // namespace
}  // namespace hub::typist

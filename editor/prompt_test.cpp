// The prompt box and its line input, and the message box: what each key
// does to the offered answer, how the boxes are laid out, and that keys
// typed ahead are dropped.
#include "editor/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/message_box.h"
#include "editor/testing/screen_rig.h"

namespace hub::editor {
namespace {

using testing::ScreenRig;

// One step of a script: a named key when name is set, otherwise text to type.
struct Key {
  const char* name;  // a key name, or nullptr for text
  const char* text;
};

// Queues the steps in order for the waits to come, so they outlive the FlushKeyboard at the start
// of Prompt.
void Script(const std::vector<Key>& keys) {
  for (const Key& k : keys) {
    if (k.name)
      ScreenRig::ThenKeys({k.name});
    else
      ScreenRig::ThenType(k.text);
  }
}

TEST(Prompt, KeysEditTheOfferedAnswer) {
  // Two rows traced: Backspace at the end of "abcde" leaves "abcd" with the cursor at 4, two Lefts
  // bring it to 2, and Del takes the c, giving "abd". In the overtype row Right puts the cursor at
  // 1, X, Y and Z replace b, c and d, and W, typed at the text's end, is appended, giving "aXYZW".
  struct Case {
    const char* what;
    const char* offered;
    size_t size;
    std::vector<Key> keys;
    bool accepted;
    const char* answer;
    // The key LastInputEnd must report; a field that fills up reports the character that filled
    // it, such as 'c' for "abc" in 3 cells.
    uint16_t end;
  } cases[] = {
      {"the first key replaces the offered text", "old.txt", 64, {{nullptr, "new"}, {"Enter", nullptr}}, true, "new",
       kKeyEnter},
      {"End first appends", "old.txt", 64, {{"End", nullptr}, {nullptr, ".b"}, {"Enter", nullptr}}, true,
       "old.txt.b", kKeyEnter},
      {"Home keeps the replacing", "abc", 64, {{"End", nullptr}, {"Home", nullptr}, {nullptr, "x"}, {"Enter", nullptr}},
       true, "xabc", kKeyEnter},
      {"Home alone still replaces", "abc", 64, {{"Home", nullptr}, {nullptr, "x"}, {"Enter", nullptr}}, true, "x",
       kKeyEnter},
      {"a one-character field accepts at once", " ", 1, {{nullptr, "y"}}, true, "y", 'y'},
      {"a full field accepts when the last cell is typed", "", 3, {{nullptr, "abc"}}, true, "abc", 'c'},
      {"F1 ends like Enter", "", 64, {{nullptr, "abc"}, {"F1", nullptr}}, true, "abc", kKeyF1},
      {"Up, Down, PgUp and PgDn do nothing", "", 64,
       {{nullptr, "ab"}, {"Up", nullptr}, {"Down", nullptr}, {"PgUp", nullptr}, {"PgDn", nullptr}, {nullptr, "c"},
        {"Enter", nullptr}},
       true, "abc", kKeyEnter},
      {"another extended key accepts", "", 64, {{nullptr, "ab"}, {"F10", nullptr}}, true, "ab", 0x144},
      {"Esc keeps the answer", "keep", 64, {{nullptr, "zz"}, {"Esc", nullptr}}, false, "keep", kKeyEscape},
      {"Backspace, Left and Del", "abcde", 64,
       {{"End", nullptr}, {"Backspace", nullptr}, {"Left", nullptr}, {"Left", nullptr}, {"Del", nullptr},
        {"Enter", nullptr}},
       true, "abd", kKeyEnter},
      {"Ins switches to overtype, which appends at the end", "abcd", 64,
       {{"Right", nullptr}, {"Ins", nullptr}, {nullptr, "XYZW"}, {"Enter", nullptr}}, true, "aXYZW", kKeyEnter},
      {"Backspace at the start and Del at the end do nothing", "ab", 64,
       {{"Left", nullptr}, {"Backspace", nullptr}, {"End", nullptr}, {"Del", nullptr}, {"Enter", nullptr}}, true, "ab",
       kKeyEnter},
      {"Right stops at the text's end", "ab", 64,
       {{"Right", nullptr}, {"Right", nullptr}, {"Right", nullptr}, {nullptr, "c"}, {"Enter", nullptr}}, true, "abc",
       kKeyEnter},
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    Script(c.keys);
    PromptAnswer answer{c.offered, c.size};
    EXPECT_EQ(Prompt("File name? ", answer), c.accepted) << c.what;
    EXPECT_EQ(answer.text, c.answer) << c.what;
    EXPECT_EQ(LastInputEnd(), c.end) << c.what;
    // A step left over would mean the prompt ended too early, for instance on Up or PgDn.
    EXPECT_EQ(ScreenRig::StepsLeft(), 0u) << c.what;
  }
}

// Type puts its keys in before Prompt flushes, so they are lost, while the Then steps come later.
// The click reaches LineInput, which skips events that are not keys. Two characters do not fill 20
// cells, so Enter has to end the input.
TEST(Prompt, MouseEventsAndKeysTypedAheadDoNotReachTheField) {
  ScreenRig rig;
  ScreenRig::Type("typed ahead");
  ScreenRig::ThenClick(10, 10, 1);
  ScreenRig::ThenType("ok");
  ScreenRig::ThenKeys({"Enter"});
  PromptAnswer answer{"", 20};
  EXPECT_TRUE(Prompt("Line number? ", answer));
  EXPECT_EQ(answer.text, "ok");
}

TEST(Prompt, OneLineOrTwoLinesAndTheScreenComesBack) {
  struct Case {
    const char* prompt;
    size_t size;
    // Places and sizes are in screen cells, frame included. In the second row the content is 21
    // wide, so the window takes 21 + 4 = 25 columns, and the field starts behind the question at
    // 26 + 2 + 20 = 48.
    int left, width, height, fieldColumn, fieldRow;
  } cases[] = {
      // 11 + 64 = 75 > 70: two lines, 64 wide.
      {"File name? ", 64, 5, 68, 6, 7, 11},
      // 20 + 1 = 21: one line.
      {"Enter new Tab width ", 1, 26, 25, 5, 48, 10},
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    ScreenRig::FillPattern();
    const std::vector<uint8_t> before = ScreenRig::Cells();
    // Esc as the only step gives a single wait, whose recorded screen shows the box before any
    // editing.
    ScreenRig::ThenKeys({"Esc"});
    PromptAnswer answer{"8", c.size};
    Prompt(c.prompt, answer);
    // Asserted, not just expected, since the checks below read wait 0.
    ASSERT_EQ(ScreenRig::Waits().size(), 1u);
    const uint8_t frame = EditorAttribute(kBoxFrame), text = EditorAttribute(kBoxText);
    EXPECT_EQ(ScreenRig::WaitAttr(0, c.left, 8), frame) << c.prompt;
    EXPECT_EQ(ScreenRig::WaitAttr(0, c.left + c.width - 1, 8 + c.height - 1), frame) << c.prompt;
    // The cell just right of the frame must differ, which pins the width from the outside.
    EXPECT_NE(ScreenRig::WaitAttr(0, c.left + c.width, 8), frame) << c.prompt;
    EXPECT_EQ(ScreenRig::WaitRow(0, 10, c.left + 2, c.left + 1 + int(std::string(c.prompt).size())), c.prompt);
    EXPECT_EQ(ScreenRig::WaitAttr(0, c.left + 2, 10), text) << c.prompt;
    std::string field = "8";
    field.append(c.size - 1, ' ');
    EXPECT_EQ(ScreenRig::WaitRow(0, c.fieldRow, c.fieldColumn, c.fieldColumn + int(c.size) - 1), field);
    EXPECT_EQ(ScreenRig::WaitAttr(0, c.fieldColumn, c.fieldRow), EditorAttribute(kBoxField)) << c.prompt;
    EXPECT_EQ(ScreenRig::WaitAttr(0, c.fieldColumn + int(c.size) - 1, c.fieldRow), EditorAttribute(kBoxField));
    EXPECT_NE(ScreenRig::WaitAttr(0, c.fieldColumn + int(c.size), c.fieldRow), EditorAttribute(kBoxField));
    // Compared after Prompt has returned, so closing the window must have put back the pattern
    // under it.
    EXPECT_EQ(ScreenRig::Cells(), before) << c.prompt;
  }
}

TEST(MessageBox, WidthFollowsTheTextAndAnyKeyOrButtonEndsIt) {
  struct Case {
    const char* text;
    int left, width;
    bool byButton;
  } cases[] = {
      {"Help not found", 23, 29, false},                                   // shorter than 25: 29 wide
      {"Insufficient disk space", 23, 29, true},
      {"Changes will be lost, and this is a long one", 14, 48, false},     // 44 + 4
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    ScreenRig::FillPattern();
    const std::vector<uint8_t> before = ScreenRig::Cells();
    ScreenRig::Type("x");  // typed ahead: dropped
    ScreenRig::ThenMouse(3, 3, 0);  // a move does not end it
    if (c.byButton)
      ScreenRig::ThenClick(70, 2, 2);
    else
      ScreenRig::ThenKeys({"Enter"});
    MessageBox(c.text);
    // The move uses up the first wait and the key or button the second, so wait 1 also shows that
    // the box outlasted the move.
    ASSERT_EQ(ScreenRig::Waits().size(), 2u) << c.text;
    const std::string text = c.text;
    const int length = int(text.size());
    // The text is centred: 14 characters in 29 columns start (29 - 14) / 2 = 7 columns in, at 30,
    // and end at 43.
    EXPECT_EQ(ScreenRig::WaitRow(1, 10, c.left + (c.width - length) / 2, c.left + (c.width - length) / 2 + length - 1),
              text);
    EXPECT_EQ(ScreenRig::WaitRow(1, 12, c.left + (c.width - 25) / 2, c.left + (c.width - 25) / 2 + 24),
              "Press any key to continue");
    EXPECT_EQ(ScreenRig::WaitAttr(1, c.left, 8), EditorAttribute(kBoxFrame));
    EXPECT_EQ(ScreenRig::WaitAttr(1, c.left + c.width - 1, 12), EditorAttribute(kBoxFrame));
    EXPECT_NE(ScreenRig::WaitAttr(1, c.left - 1, 8), EditorAttribute(kBoxFrame));
    EXPECT_EQ(ScreenRig::WaitAttr(1, c.left + 2, 10), EditorAttribute(kBoxText));
    EXPECT_EQ(ScreenRig::Cells(), before) << c.text;
    // Nothing typed ahead is left behind.
    InputEvent e;
    // A mouse event may remain; only a key fails the check. e is read only after PollInput has
    // reported an event.
    EXPECT_FALSE(PollInput(&e) && e.kind == EventKind::Key) << c.text;
  }
}

}  // namespace
}  // namespace hub::editor

// The counted-text edits and the decimal conversions.
#include "ui/text_routines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/machine/memory.h"
#include "ui/testing/ui_rig.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using testing::UiRig;

// The texts live in machine memory, so every test needs a booted rig before it can place one.
class TextRoutines : public ::testing::Test {
 protected:
  void SetUp() override { rig_ = std::make_unique<UiRig>(); }
  // The length byte's characters, and the positions behind them up to `extra`.
  static std::string Text(FarPtr t, unsigned extra = 0) {
    // Sized beforehand, because the copy fills exactly s.size() bytes.
    std::string s(pc::Peek8(t) + extra, '\0');
    pc::CopyFromReal(s.data(), t + 1, s.size());
    return s;
  }
  std::unique_ptr<UiRig> rig_;
};

// Most cases crowd around the 16-bit limit: 65536 stops at 6553 because of its last digit, while
// 65540 stops at 6554, which can take no further digit at all.
TEST_F(TextRoutines, ParseCardinal) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t value;
  } cases[] = {
      {"65535", true, 65535}, {"65536", false, 6553}, {"65540", false, 6554}, {"6554", true, 6554},
      {"65549", false, 6554}, {"", false, 0},         {"12 34", true, 12},    {"12a", false, 12},
      {" 12", false, 0},      {"0", true, 0},         {"007", true, 7},       {"99999", false, 9999},
      {"1 ", true, 1},
  };
  for (const Case& c : cases) {
    // No case expects 1234, so a value left unwritten shows up, even for the empty text.
    uint16_t value = 1234;
    EXPECT_EQ(ParseCardinal(rig_->PutCounted(c.text), value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST_F(TextRoutines, NumbersToText) {
  struct Case {
    int64_t value;
    bool wide;
    std::string want;  // the characters, then blanks up to the 6th or 12th position
  } cases[] = {
      {0, false, "0     "},
      {7, false, "7     "},
      {65535, false, "65535 "},
      {10000, false, "10000 "},
      {0, true, "0           "},
      {-2147483647, true, "-2147483647 "},
      {-2147483648LL, true, "-2147483648 "},
      {2147483647, true, "2147483647  "},
      {-5, true, "-5          "},
  };
  for (const Case& c : cases) {
    // Filled with x, so that a position the conversion fails to blank is seen.
    const FarPtr t = rig_->PutCounted(std::string(12, 'x'));
    EXPECT_TRUE(c.wide ? LongIntToText(int32_t(c.value), t) : CardinalToText(uint16_t(c.value), t));
    // The characters before the first blank are what the length byte must count: 2 for -5, its
    // sign included.
    const size_t digits = c.want.find(' ') == std::string::npos ? c.want.size() : c.want.find(' ');
    EXPECT_EQ(pc::Peek8(t), digits) << c.value;
    // Reads past the length up to the 6th or 12th position, for -5 another 10 characters, to check
    // the blanks.
    EXPECT_EQ(Text(t, unsigned(c.want.size() - digits)), c.want) << c.value;
  }
}

TEST_F(TextRoutines, TheThreeEdits) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t cursor;
    char op;  // 'i' insert, 'o' overwrite, 'b' Backspace, 'd' Del
    std::string want;  // the text and the position behind it
    uint16_t wantCursor;
    char removed;
  } cases[] = {
      {"insert in the middle", "abc", 1, 'i', "aXbc?", 2, 0},
      {"insert at the end", "abc", 3, 'i', "abcX?", 4, 0},
      {"overwrite in the middle", "abc", 1, 'o', "aXc?", 2, 0},
      {"overwrite at the end grows", "abc", 3, 'o', "abcX?", 4, 0},
      {"Backspace", "abcd", 2, 'b', "acd ", 1, 'b'},
      {"Backspace at the end", "abc", 3, 'b', "ab ", 2, 'c'},
      {"Del", "abcd", 1, 'd', "acd ", 1, 'b'},
      {"Del of the last", "abc", 2, 'd', "ab ", 2, 'c'},
  };
  for (const Case& c : cases) {
    // The question marks lie behind the text once the length byte is set back below. They give an
    // insertion its room and show whether an edit touched more than it should.
    const FarPtr t = rig_->PutCounted(c.text + "????", 10);
    pc::Poke8(t, uint8_t(c.text.size()));
    uint16_t cursor = c.cursor;
    uint8_t removed = 0;
    // InsertCharAtCursor takes its mode from this shared variable; the two deletions do not read
    // it.
    InsertMode = c.op == 'i';
    switch (c.op) {
      case 'i':
      case 'o': InsertCharAtCursor(t, cursor, 'X'); break;
      case 'b': DeleteCharBeforeCursor(t, cursor, removed); break;
      case 'd': DeleteCharAtCursor(t, cursor, removed); break;
    }
    // One position past the new length is compared too: a question mark after an insertion or
    // overwrite, the blank after a deletion.
    EXPECT_EQ(Text(t, 1), c.want) << c.what;
    EXPECT_EQ(cursor, c.wantCursor) << c.what;
    // Insert and overwrite have no removed character, so the 0 set above must still be there.
    EXPECT_EQ(char(removed), c.removed) << c.what;
  }
  // The variable outlives the rig, so the default is put back.
  InsertMode = true;
}

}  // namespace
}  // namespace hub::ui

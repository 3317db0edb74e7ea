// The text and number fields' editing: key sequences and what they leave.
#include "vidsetup/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hub::vidsetup {
namespace {

// Takes ints so that characters and key codes can be mixed in one list. The braces choose the
// vector's iterator constructor, since pointers cannot become bytes.
std::vector<uint8_t> Keys(std::initializer_list<int> keys) { return {keys.begin(), keys.end()}; }

// Each field starts at position 0 with its value untouched. In the "612A" case the Left keys stop
// at 0 but end the fresh state, so '6' is inserted to give "612"; the Right keys stop at 3, 'A'
// fills the fourth place and 'B' is dropped. The Esc case expects "A", because cancelling does not
// bring the offered value back.
TEST(TextField, KeysEditTheOfferedValue) {
  struct Case {
    const char* offered;
    int max;
    std::vector<uint8_t> keys;
    FieldEnd end;
    const char* result;
  } cases[] = {
      {"DISPLAYX.DRV", 12, Keys({'X', '.', 'D', 'R', 'V', kKeyEnter}), FieldEnd::Done, "X.DRV"},
      {"DISPLAYX.DRV", 12, Keys({kKeyHome, 'X', kKeyEnter}), FieldEnd::Done, "DISPLAYX.DRV"},  // full
      {"DISPLAYX.DRV", 12, Keys({kKeyEnter}), FieldEnd::Done, "DISPLAYX.DRV"},
      {"DISPLAYX.DRV", 12, Keys({'A', kKeyEsc}), FieldEnd::Cancelled, "A"},
      {"12", 4, Keys({kKeyEnd, kKeyBackspace, '0', kKeyEnter}), FieldEnd::Done, "10"},
      {"12", 4, Keys({kKeyLeft, kKeyLeft, kKeyLeft, '6', kKeyRight, kKeyRight, kKeyRight, 'A', 'B', kKeyEnter}),
       FieldEnd::Done, "612A"},
      {"12", 4, Keys({kKeyBackspace, kKeyEnter}), FieldEnd::Done, "12"},  // nothing before the position
      {"ABCDEFG", 4, Keys({kKeyEnter}), FieldEnd::Done, "ABCD"},          // cut to the field
      {"", 3, Keys({0x7F, 0x01, 'A', 0x80, kKeyEnter}), FieldEnd::Done, "A"},  // not printable: ignored
  };
  for (const Case& c : cases) {
    TextFieldEditor f(c.offered, c.max);
    FieldEnd end = FieldEnd::Open;
    // Feeding stops at the first key that ends the field, as the console's loop does.
    for (uint8_t k : c.keys)
      if ((end = f.Key(k)) != FieldEnd::Open) break;
    EXPECT_EQ(end, c.end) << c.offered;
    EXPECT_EQ(f.Text(), c.result) << c.offered;
  }
}

// Both limits apply in turn: the length 300 is cut to 127, then the 200 characters are cut to that
// length.
TEST(TextField, LengthIsCutTo127) {
  TextFieldEditor f(std::string(200, 'A'), 300);
  EXPECT_EQ(f.MaxLength(), 127);
  EXPECT_EQ(f.Text().size(), 127u);
}

// A digit replaces 640 outright, but after Home it is inserted, so 480 becomes 6480. 'A' and the
// blank are neither digits nor editing keys and leave 480 as it was.
TEST(NumberField, DigitsReplaceInsertAndStayWithin65535) {
  struct Case {
    uint16_t value;
    bool show;
    std::vector<uint8_t> keys;
    bool hasNumber;
    uint16_t number;
  } cases[] = {
      {640, true, Keys({'7', kKeyEnter}), true, 7},
      {640, true, Keys({kKeyEnter}), true, 640},
      {0, false, Keys({kKeyEnter}), false, 0},
      {0, false, Keys({'7', '0', '0', '0', '0', kKeyEnter}), true, 7000},   // the last digit is refused
      {0, false, Keys({'6', '5', '5', '3', '5', kKeyEnter}), true, 65535},
      {0, false, Keys({'1', '2', '3', '4', '5', '6', kKeyEnter}), true, 12345},  // five digits at most
      {640, true, Keys({kKeyEnd, kKeyBackspace, '8', kKeyEnter}), true, 648},
      {480, true, Keys({kKeyHome, '6', kKeyEnter}), true, 6480},
      {480, true, Keys({'A', ' ', kKeyEnter}), true, 480},  // other keys ignored
  };
  for (const Case& c : cases) {
    NumberFieldEditor f(c.value, c.show);
    for (uint8_t k : c.keys)
      if (f.Key(k) != FieldEnd::Open) break;
    EXPECT_EQ(f.HasNumber(), c.hasNumber) << c.value;
    // Without digits only HasNumber is compared, since Number would give 0 for an empty field as
    // well.
    if (c.hasNumber) {
      EXPECT_EQ(f.Number(), c.number) << c.value;
    }
  }
}

// Either condition is enough for hot keys: an untouched value, or no digits. The first field loses
// both with '3' and regains the second when Backspace empties it.
TEST(NumberField, HotKeysServeOnlyAnEmptyOrUntouchedField) {
  NumberFieldEditor empty(0, false);
  EXPECT_TRUE(empty.TakesHotKeys());
  empty.Key('3');
  EXPECT_FALSE(empty.TakesHotKeys()) << "after a digit, Q is ignored";
  empty.Key(kKeyBackspace);
  EXPECT_TRUE(empty.TakesHotKeys()) << "empty again";

  NumberFieldEditor shown(640, true);
  EXPECT_TRUE(shown.TakesHotKeys());
  // Left at position 0 moves nothing, yet it ends the untouched state while the digits remain.
  shown.Key(kKeyLeft);
  EXPECT_FALSE(shown.TakesHotKeys()) << "an editing key touches the value";
  EXPECT_EQ(shown.Key(kKeyEsc), FieldEnd::Cancelled);
}

}  // namespace
}  // namespace hub::vidsetup

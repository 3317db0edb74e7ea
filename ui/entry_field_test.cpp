// The entry field: editing key sequences, the cursor column, upper-casing,
// dependents and the disabled look.
#include "ui/entry_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/testing/ui_rig.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using testing::UiRig;

// Each test gets a new rig and an open dialog scope. SetUp calls InitEntryFieldClass every time,
// but its counter makes later calls in the same process return at once.
class EntryField : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UiRig>();
    InitEntryFieldClass();
    InitButtonClass();
    OpenDialogScope(nullptr);
  }
  // Scopes are closed while the rig still exists, since rig_ is destroyed with the fixture after
  // this returns.
  void TearDown() override {
    while (ScopeLevel > 0) CloseDialogScope();
  }
  // A 32-byte character set of the characters given.
  FarPtr Set(const std::string& chars) {
    const FarPtr set = rig_->Data(32);
    // Sets the bit that Allowed reads: code / 8 picks the byte and code & 7 the bit, so '1' (49)
    // is bit 1 of byte 6.
    for (char c : chars) pc::Poke8(set + (uint8_t(c) / 8), uint8_t(pc::Peek8(set + (uint8_t(c) / 8)) | 1 << (c & 7)));
    return set;
  }
  // Reads the length from byte 0 and copies that many bytes from offset 1, so a control character
  // in the text survives the comparison.
  static std::string Text(FarPtr t) {
    std::string s(pc::Peek8(t), '\0');
    pc::CopyFromReal(s.data(), t + 1, s.size());
    return s;
  }
  // An entry that starts with '=' is typed as text; others are key names. Keys are queued before
  // the field is activated, so each list has to finish with Enter, Tab or Shift-Tab or the edit
  // loop would not return.
  static void Press(const std::vector<const char*>& keys) {
    for (const char* k : keys) {
      if (k[0] == '=') {
        UiRig::Type(k + 1);
      } else {
        UiRig::Keys({k});
      }
    }
  }
  std::unique_ptr<UiRig> rig_;
};

const std::string kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigits = "0123456789";

// In the overwrite case, x and y replace a and b, End moves to column 3, p replaces d, the cursor
// stays there and q replaces p: "xycq". In the cursor key case, Del leaves "acde", Backspace after
// End leaves "acd", two steps left reach column 1, and Z goes in there: "aZcd".
TEST_F(EntryField, KeySequencesEditTheText) {
  struct Case {
    const char* what;
    std::string preset;
    uint8_t width;
    bool upper;
    std::string allowed;
    std::vector<const char*> keys;  // names, or "=text"
    std::string want;
  } cases[] = {
      {"typing at the end, upper-cased on Enter", "", 8, true, kLetters, {"=abc", "Enter"}, "ABC"},
      {"mixed case keeps lower-case letters", "", 8, false, kLetters, {"=abC", "Enter"}, "abC"},
      {"a full field in insert mode ignores keys", "abcd", 4, false, kLetters, {"End", "=x", "Home", "=y", "Tab"},
       "abcd"},
      {"overwrite replaces, and on the last cell stays there", "abcd", 4, false, kLetters,
       {"Ins", "Home", "=xy", "End", "=pq", "Enter"}, "xycq"},
      {"a refused character is ignored", "", 8, false, kDigits, {"=1a2", "Enter"}, "12"},
      {"cursor keys, Backspace and Del", "abcde", 8, false, kLetters,
       {"Home", "Right", "Del", "End", "Backspace", "Left", "Left", "=Z", "Enter"}, "aZcd"},
      // The right button arrives as ESC.
      {"ESC and braces do not end the edit", "", 8, false, kLetters + "{}",
       {"Esc", "={x}", "Shift-Tab"}, "x"},
      {"a control character the set allows is typed", "", 8, false, std::string("\x08", 1), {"Backspace", "Enter"},
       "\x08"},
  };
  for (const Case& c : cases) {
    const FarPtr buffer = rig_->PutCounted(c.preset, 20);
    const FarPtr field = c.upper ? CreateEntryField(20, 40, rig_->PutCounted("Name:"), buffer, Set(c.allowed), c.width,
                                                    lib::kNilPtr, 0)
                                 : CreateEntryFieldMixedCase(20, 40, lib::kNilPtr, buffer, Set(c.allowed), c.width,
                                                             lib::kNilPtr, 0);
    // Puts the cursor at column 0, so a case with preset text starts in front of it.
    PlacePointerInEntryField(field);
    Press(c.keys);
    ActivateEntryField(field);
    EXPECT_EQ(Text(buffer), c.want) << c.what;
    // Must hold even after the case that switches to overwrite with Ins.
    EXPECT_TRUE(InsertMode) << c.what;
  }
}

TEST_F(EntryField, GeometryAndTheCursorColumnFromThePointer) {
  const FarPtr field = CreateEntryField(20, 40, rig_->PutCounted("Name:"), rig_->PutCounted("abcdef", 20),
                                        Set(kLetters), 10, lib::kNilPtr, 0);
  // Five caption letters of 8 pixels plus a gap of 4. The text therefore starts at 67, the base of
  // the positions in the table below.
  EXPECT_EQ(ObjectX1(field), 20 + 40 + 4);
  EXPECT_EQ(ObjectX2(field), 64 + 6 + 80);
  EXPECT_EQ(ObjectY2(field), 54);
  struct Case {
    int x;
    uint16_t length, column;
  } cases[] = {
      {67, 6, 0}, {75, 6, 1}, {67 + 8 * 4 + 7, 6, 4}, {59, 6, 1},  // 8 left of the text: column 1
      {67 + 8 * 9, 6, 6}, {67 + 8 * 20, 20, 9},                  // limited by the text, then the width
  };
  for (const Case& c : cases) {
    // The vertical position is left alone because the column does not depend on it. For x = 106
    // the distance is 39, and 39 / 8 gives column 4.
    PointerState.pointerX = int16_t(c.x);
    EXPECT_EQ(CursorColumnFromPointer(field, c.length), c.column) << c.x;
  }
}

TEST_F(EntryField, DependentsFollowTheText) {
  const FarPtr ok = CreateButton(300, 40, rig_->PutCounted("OK"));
  const FarPtr deps = rig_->Data(DependentRecord::kSize);
  pc::PokeFar(deps + DependentRecord::object, ok);
  const FarPtr buffer = rig_->PutCounted("ab", 20);
  const FarPtr field = CreateEntryField(20, 40, lib::kNilPtr, buffer, Set(kLetters), 8, deps, 1);
  UiRig::Keys({"Backspace", "Backspace", "Enter"});
  PlacePointerInEntryField(field);
  // The text starts at 23, so the distance 177 gives column 22, limited to 7 by the width and to 2
  // by the text. From there two Backspaces empty the field.
  PointerState.pointerX = 200;  // past the text: the cursor at its end
  ActivateEntryField(field);
  EXPECT_FALSE(ObjectEnabled(ok));
  UiRig::Type("q");
  UiRig::Keys({"Enter"});
  ActivateEntryField(field);
  EXPECT_TRUE(ObjectEnabled(ok));
  // One activation both upper-cases the typed letter and enables the button again.
  EXPECT_EQ(Text(buffer), "Q");
  // Disabling the field disables its dependents; enabling brings them back with a text.
  DisableUIObject(field);
  EXPECT_FALSE(ObjectEnabled(ok));
  // The button comes back only because the buffer still holds "Q"; an empty text would leave it
  // disabled.
  EnableUIObject(field);
  EXPECT_TRUE(ObjectEnabled(ok));
}

TEST_F(EntryField, ADisabledFieldShowsItsCaptionDimmedAndAnEmptyBox) {
  const FarPtr field = CreateEntryField(20, 40, rig_->PutCounted("N"), rig_->PutCounted("WWW", 20), Set(kLetters), 8,
                                        lib::kNilPtr, 0);
  DrawUIObject(field);
  std::set<uint8_t> text;
  // Screen rows lie 10 below object coordinates, so the field's top at 40 is read at 50. The 24
  // columns cover the three letters.
  for (uint8_t v : UiRig::Area(ObjectX1(field) + 3, 50 + 2, ObjectX1(field) + 26, 50 + 11)) text.insert(v);
  // An exact set fails both when a stray colour appears and when the text is missing.
  EXPECT_EQ(text, (std::set<uint8_t>{0, 15}));  // the text in TextColour
  DisableUIObject(field);
  text.clear();
  // Covers the inside of the box without its frame, the same area that RedrawText clears.
  for (uint8_t v : UiRig::Area(ObjectX1(field) + 2, 50 + 2, ObjectX2(field) - 2, 50 + 12)) text.insert(v);
  EXPECT_EQ(text, (std::set<uint8_t>{0}));  // no text
  std::set<uint8_t> caption;
  // The caption is one letter, so it fills columns 20 to 27, clear of the box that starts at 32.
  for (uint8_t v : UiRig::Area(20, 50, 27, 50 + 11)) caption.insert(v);
  EXPECT_EQ(caption, (std::set<uint8_t>{0, 7}));  // DisabledTextColour 8 is device value 7
  EXPECT_EQ(UiRig::Pixel(ObjectX1(field), 50), 7);  // the outline in the same colour
}

}  // namespace
}  // namespace hub::ui

// Check boxes, labelled values and option groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/labelled_value.h"
#include "ui/object_manager.h"
#include "ui/option_group.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;
// Pixel rows on the rig's screen lie 10 below the y given to the drawing code: an object at y = 40
// starts in row 50.
constexpr int kRowShift = 10;

// Gives each test a new rig and an open dialog scope. The classes' init counters are static, so
// within one process a later InitButtonClass or InitCheckBoxClass returns at once and the
// KindProcs entries of the first call stay in force.
class ChoiceKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UiRig>();
    InitButtonClass();
    InitCheckBoxClass();
    InitLabelledValueClass();
    InitOptionGroupClass();
    OpenDialogScope(nullptr);
  }
  void TearDown() override {
    while (ScopeLevel > 0) CloseDialogScope();
  }
  // Dependent records of the objects, each with its state byte.
  FarPtr Dependents(const std::vector<std::pair<FarPtr, uint8_t>>& deps) {
    // Lays the records end to end with the object pointer first. The count is not stored here, so
    // the caller passes it along separately.
    const FarPtr at = rig_->Data(uint16_t(deps.size() * DependentRecord::kSize));
    for (size_t i = 0; i < deps.size(); ++i) {
      pc::PokeFar(at + int(i * DependentRecord::kSize), deps[i].first);
      pc::Poke8(at + int(i * DependentRecord::kSize) + DependentRecord::state, deps[i].second);
    }
    return at;
  }
  FarPtr Button(int y) { return CreateButton(400, int16_t(y), rig_->PutCounted("B")); }
  // Option items: texts ("" an empty slot), spacing 0, no dependents unless given.
  FarPtr Items(const std::vector<std::string>& texts) {
    const FarPtr at = rig_->Data(uint16_t(texts.size() * OptionItem::kSize));
    for (size_t i = 0; i < texts.size(); ++i) {
      const FarPtr item = at + int(i * OptionItem::kSize);
      // An empty string becomes a NIL text pointer, which marks a slot that the group neither
      // draws, hits nor cycles to.
      pc::PokeFar(item + OptionItem::text, texts[i].empty() ? lib::kNilPtr : rig_->PutCounted(texts[i]));
      pc::PokeFar(item + OptionItem::dependents, lib::kNilPtr);
    }
    return at;
  }
  // Items are numbered from 1, as in the selected byte and in the choice, so item 1 lies at offset
  // 0.
  static FarPtr ItemAt(FarPtr items, int n) { return items + (n - 1) * OptionItem::kSize; }
  static int16_t Field(FarPtr item, uint16_t f) { return int16_t(pc::Peek16(item + f)); }
  // Aims at the centre of an item's 14-pixel ring. Items leaves x1 and y1 unset, so the group has
  // to be created before this is called.
  static void PointAt(FarPtr item) {
    PointerState.pointerX = int16_t(Field(item, OptionItem::x1) + 7);
    PointerState.pointerY = int16_t(Field(item, OptionItem::y1) + 7);
  }

  std::unique_ptr<UiRig> rig_;
};

TEST_F(ChoiceKinds, CheckBoxDependentsFollowItsState) {
  // The buttons are 28 high, so y = 20 and y = 60 keep them apart.
  const FarPtr whenOff = Button(20), whenOn = Button(60);
  const FarPtr checked = rig_->Data(1);
  const FarPtr box = CreateCheckBox(20, 20, rig_->PutCounted("Recover"), checked,
                                    Dependents({{whenOff, 0}, {whenOn, 1}}), 2);
  struct Step {
    void (*act)(FarPtr);
    uint8_t value;
    bool off, on;  // the dependents' enabled bytes afterwards
  } steps[] = {
      {ToggleCheckBox, 1, false, true},
      {ToggleCheckBox, 0, true, false},
      {DisableUIObject, 0, false, false},
      {EnableUIObject, 0, true, false},  // only the matching one comes back
      {ToggleCheckBox, 1, false, true},
  };
  // The steps build on one another. Toggling to 1 disables the button with state 0 and enables the
  // one with state 1; disabling the box at value 0 switches both off but keeps the value, so
  // enabling it brings back only the button with state 0.
  for (const Step& s : steps) {
    s.act(box);
    EXPECT_EQ(pc::Peek8(checked), s.value);
    EXPECT_EQ(ObjectEnabled(whenOff), s.off);
    EXPECT_EQ(ObjectEnabled(whenOn), s.on);
  }
  // Any non-zero value counts as checked and toggles to 0.
  pc::Poke8(checked, 7);
  ToggleCheckBox(box);
  EXPECT_EQ(pc::Peek8(checked), 0);
}

TEST_F(ChoiceKinds, ADisabledCheckBoxLooksTheSameCheckedOrNot) {
  const FarPtr checked = rig_->Data(1);
  const FarPtr box = CreateCheckBox(20, 20, rig_->PutCounted("X"), checked, lib::kNilPtr, 0);
  DrawUIObject(box);
  // Rows 30 to 44 are y = 20 to 34 after the shift, and columns 20 to 60 take in both the box and
  // its caption.
  const std::vector<uint8_t> unchecked = UiRig::Area(20, 30, 60, 44);
  ToggleCheckBox(box);
  EXPECT_NE(UiRig::Area(20, 30, 60, 44), unchecked);
  // The point lies 5 pixels inside the box, past the two bevel pixels.
  EXPECT_EQ(UiRig::Pixel(25, 35), 10);  // the inner square in BoxFrameColour
  DisableUIObject(box);
  const std::vector<uint8_t> disabledChecked = UiRig::Area(20, 30, 60, 44);
  // ToggleCheckBox does not test the enabled byte, so this turns the value back to 0 while the box
  // is disabled. The final picture is therefore of an unchecked disabled box, compared with the
  // checked one saved above.
  ToggleCheckBox(box);
  DisableUIObject(box);
  DrawCheckBox(box, true);
  EXPECT_EQ(UiRig::Area(20, 30, 60, 44), disabledChecked);
}

TEST_F(ChoiceKinds, ALabelledValueWidensForALongerValue) {
  const FarPtr value = rig_->PutCounted("abc", 20);
  const FarPtr lv = CreateLabelledValue(20, 100, rig_->PutCounted("Item:"), value);
  // The label's 5 characters take 40 pixels and a gap of 4 follows, so the value's frame starts at
  // 64; three characters then end it at 64 + 6 + 24 = 94.
  EXPECT_EQ(ObjectX1(lv), 20 + 40 + 4);
  EXPECT_EQ(ObjectX2(lv), 64 + 6 + 24);
  // Only the length byte changes. The next draw widens the object to 64 + 6 + 48 = 118, and the
  // shorter value set afterwards does not narrow it again.
  pc::Poke8(value, 6);
  DrawUIObject(lv);
  EXPECT_EQ(ObjectX2(lv), 64 + 6 + 48);
  pc::Poke8(value, 1);
  DrawUIObject(lv);
  EXPECT_EQ(ObjectX2(lv), 64 + 6 + 48);
  // Never focused: Tab passes it by.
  const FarPtr b = Button(200);
  FocusIndex = 1;
  FocusNextObject();
  EXPECT_EQ(UIObjectAt(FocusIndex), b);
}

TEST_F(ChoiceKinds, OptionGroupLayoutInColumnsWithAnEmptySlot) {
  const FarPtr items = Items({"One", "Two", "", "Four", "Five"});
  const FarPtr selected = rig_->Data(1);
  // Two rows to a column, columns 100 apart, rows 18 apart. The caption's 40 pixels and a gap of 4
  // put the first column at 20 + 44 = 64, and the empty third slot still takes its place at 164,
  // 40.
  const FarPtr group = CreateOptionGroup(20, 40, rig_->PutCounted("Mode:"), 2, 100, selected, items, 5);
  struct Case {
    int n, x1, y1;
  } cases[] = {{1, 64, 40}, {2, 64, 58}, {3, 164, 40}, {4, 164, 58}, {5, 264, 40}};
  for (const Case& c : cases) {
    EXPECT_EQ(Field(ItemAt(items, c.n), OptionItem::x1), c.x1) << c.n;
    EXPECT_EQ(Field(ItemAt(items, c.n), OptionItem::y1), c.y1) << c.n;
    EXPECT_EQ(Field(ItemAt(items, c.n), OptionItem::x2), c.x1 + 14) << c.n;
  }
  // The right edge comes from "Five" in the third column: ring 14, gap 4 and four characters of 8
  // pixels. The bottom comes from the second row, since the last item sits in the first.
  EXPECT_EQ(ObjectX2(group), 264 + 14 + 4 + 32);
  EXPECT_EQ(ObjectY2(group), 58 + 14);
  DrawUIObject(group);
  EXPECT_NE(UiRig::Pixel(64 + 7, 40 + kRowShift), 0);   // a ring's top
  EXPECT_EQ(UiRig::Pixel(164 + 7, 40 + kRowShift), 0);  // the empty slot is not drawn
  // Not hit and not cycled to.
  PointAt(ItemAt(items, 3));
  // The point lies within the group's outer rectangle, so the hit test must look at the items
  // themselves.
  EXPECT_FALSE(OptionGroupHitTest(group));
  uint16_t choice = 3;
  CycleOptionGroup(group, choice);
  EXPECT_EQ(choice, 4);
  // A choice beyond the five items starts over at the first one.
  choice = 9;
  CycleOptionGroup(group, choice);
  EXPECT_EQ(choice, 1);
}

TEST_F(ChoiceKinds, SelectingAnOptionMovesTheDotAndTheDependents) {
  const FarPtr items = Items({"One", "Two", "", "Four"});
  const FarPtr dep = Button(300);
  pc::PokeFar(ItemAt(items, 2) + OptionItem::dependents, Dependents({{dep, 0}}));
  pc::Poke16(ItemAt(items, 2) + OptionItem::dependentCount, 1);
  // Switched off beforehand, so that finding it enabled later shows that selecting item 2 did it.
  DisableUIObject(dep);
  const FarPtr selected = rig_->Data(1);
  pc::Poke8(selected, 1);
  const FarPtr group = CreateOptionGroup(20, 40, lib::kNilPtr, 4, 100, selected, items, 4);
  DrawUIObject(group);
  // Centre row of item 1: 40 + 7 + 10 = 57. Item 2 lies 18 rows further down, at 75.
  const int dotY = 40 + 7 + kRowShift;
  EXPECT_EQ(UiRig::Pixel(20 + 7, dotY), 10);  // the dot of item 1
  uint16_t choice = 1;
  PointAt(ItemAt(items, 2));
  SelectOptionAtPointer(group, choice);
  PointerOff();  // the pointer sits on the item's centre
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(pc::Peek8(selected), 2);
  EXPECT_EQ(UiRig::Pixel(20 + 7, dotY), 0);
  EXPECT_EQ(UiRig::Pixel(20 + 7, dotY + 18), 10);
  EXPECT_TRUE(ObjectEnabled(dep));
  // The selected item again: only the choice.
  choice = 1;
  SelectOptionAtPointer(group, choice);
  EXPECT_EQ(choice, 2);
  // A disabled group shows no dot and disables every item's dependents.
  DisableUIObject(group);
  PointerOff();
  EXPECT_EQ(UiRig::Pixel(20 + 7, dotY + 18), 0);
  EXPECT_FALSE(ObjectEnabled(dep));
  // The selected byte still holds 2, so the dependent of item 2 comes back with the group.
  EnableUIObject(group);
  EXPECT_TRUE(ObjectEnabled(dep));
}

TEST_F(ChoiceKinds, SelectionsOutOfRangeCountAsNone) {
  const FarPtr items = Items({"One", "", "Three"});
  const FarPtr dep = Button(300);
  pc::PokeFar(ItemAt(items, 1) + OptionItem::dependents, Dependents({{dep, 0}}));
  pc::Poke16(ItemAt(items, 1) + OptionItem::dependentCount, 1);
  const FarPtr selected = rig_->Data(1);
  // 2 names the slot without text, 4 is one past the last item and 200 is far beyond it.
  for (uint8_t bad : {uint8_t(2), uint8_t(4), uint8_t(200)}) {
    pc::Poke8(selected, bad);
    const FarPtr group = CreateOptionGroup(20, 40, lib::kNilPtr, 4, 100, selected, items, 3);
    // The round before left a dot on item 1, which would otherwise be read as a dot of this round.
    slots::ClearRectangle(0, 0, 639, 469);
    DrawUIObject(group);
    EXPECT_EQ(UiRig::Pixel(20 + 7, 40 + 7 + kRowShift), 0) << int(bad);
    // Item 3 lies two rows of 18 below item 1, hence the 36.
    EXPECT_EQ(UiRig::Pixel(20 + 7, 40 + 36 + 7 + kRowShift), 0) << int(bad);
    // Selecting item 1 clears nothing else and leaves the other item's slot alone.
    uint16_t choice = 1;
    PointAt(ItemAt(items, 1));
    SelectOptionAtPointer(group, choice);
    EXPECT_EQ(pc::Peek8(selected), 1);
    EXPECT_TRUE(ObjectEnabled(dep));
    // The next round creates its group in the same place, so this one has to leave the manager
    // first.
    UnregisterUIObject(group);
  }
  // A group without an item with text: cycling moves nothing.
  const FarPtr empty = Items({"", ""});
  const FarPtr none = CreateOptionGroup(20, 200, lib::kNilPtr, 4, 100, selected, empty, 2);
  // A marker value: finding 5 afterwards shows that cycling did not move the pointer to a slot
  // without text.
  PointerState.pointerX = 5;
  uint16_t choice = 1;
  CycleOptionGroup(none, choice);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(PointerState.pointerX, 5);
}

}  // namespace
}  // namespace hub::ui

// The scrolling list: geometry, paging, the bands of modes 0 and 1, resets,
// and no item read beyond the count or the array.
#include "ui/scrolling_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;
using S = ScrollingListObject;
// Drawing coordinates start below the 10 pixel rows of the prompt line, so a screen pixel is 10
// rows lower than the list's own y.
constexpr int kRowShift = 10;

class ScrollingList : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UiRig>();
    InitListClass();
    OpenDialogScope(nullptr);
    // The caller's count and selection; the lists of a test share them, so a second List call
    // changes them for the first list too.
    count_ = rig_->Data(2);
    selected_ = rig_->Data(2);
  }
  void TearDown() override {
    while (ScopeLevel > 0) CloseDialogScope();
  }
  // A list at (20, 40) of width 10 over `n` items "Item 1"...; the array
  // holds `stored` elements (the rest point at "BAD").
  FarPtr List(uint16_t n, uint8_t rows = 7, uint16_t stored = 0, uint16_t selected = 0) {
    if (stored == 0) stored = n;
    // Four elements more than n, so that a read past the last item finds "BAD" and would show up
    // as text.
    const FarPtr array = rig_->Data(uint16_t(4 * (n + 4)));
    const FarPtr bad = rig_->PutCounted("BAD");
    for (uint16_t k = 1; k <= n + 4; ++k)
      pc::PokeFar(array + int(4 * (k - 1)), k <= stored ? rig_->PutCounted("Item " + std::to_string(k)) : bad);
    // Both values must be set before CreateList, which lowers a selection above the count.
    pc::Poke16(count_, n);
    pc::Poke16(selected_, selected);
    // For an empty list stored - 1 wraps to 65535; the count of 0 still keeps the items unread.
    return CreateList(20, 40, rig_->PutCounted("Files"), lib::kNilPtr, 10, rows, selected_, array,
                      uint16_t(stored - 1), count_, lib::kNilPtr, 0);
  }
  static uint16_t Word(FarPtr o, uint16_t f) { return pc::Peek16(o + f); }
  static void Click(FarPtr list, uint16_t box) {
    PointerState.pointerX = int16_t(Word(list, box) + 8);
    PointerState.pointerY = int16_t(Word(list, uint16_t(box + 2)) + 8);
    uint16_t choice = 0;
    ActivateList(list, choice);
  }
  static void ClickAtY(FarPtr list, int y) {
    PointerState.pointerX = 50;
    PointerState.pointerY = int16_t(y);
    uint16_t choice = 0;
    ActivateList(list, choice);
  }
  // Lit pixels of row k's text cells (the k-th visible row).
  static int RowInk(int k) {
    int n = 0;
    // Width 10 gives text cells from frame x1 + 4 = 24 to 103, and the pixel rows counted lie
    // inside the text of row k, clear of the insertion bar.
    for (int x = 24; x < 104; ++x)
      for (int y = 51 + 5 + 11 * (k - 1); y <= 51 + 11 + 11 * (k - 1); ++y) n += UiRig::Pixel(x, y + kRowShift) != 0;
    return n;
  }
  std::unique_ptr<UiRig> rig_;
  FarPtr count_, selected_;
};

TEST_F(ScrollingList, GeometryFromWidthRowsAndCaption) {
  // Width 10 makes the frame 8 * 10 + 8 = 88 wide, and the 40 pixels of "Files" are centred over
  // it. The caption's baseline is 40 + 8 = 48 and the frame starts 3 below it, at 51.
  const FarPtr list = List(10, 3);
  EXPECT_EQ(pc::Peek8(list + S::rows), 7);  // 3 rows become 7
  EXPECT_EQ(Word(list, S::caption1At), 20 + (88 - 40) / 2);
  EXPECT_EQ(Word(list, S::caption1At + 2), 48);
  EXPECT_EQ(Word(list, S::frame + 2), 51);
  EXPECT_EQ(Word(list, S::frame + 4), 20 + 88);
  EXPECT_EQ(Word(list, S::frame + 6), 51 + 77 + 5);
  EXPECT_EQ(Word(list, S::lineUpBox), 112);
  EXPECT_EQ(Word(list, S::lineUpBox + 6), 51 + 16);
  EXPECT_EQ(Word(list, S::pageUpBox + 2), 51 + 17);
  EXPECT_EQ(Word(list, S::lineDownBox + 6), 133);
  EXPECT_EQ(Word(list, S::pageDownBox + 6), 133 - 17);
  EXPECT_EQ(ObjectX2(list), 128);
}

TEST_F(ScrollingList, PagingShowsWholePagesWithinTheItems) {
  const FarPtr list = List(10);
  DrawUIObject(list);
  struct Step {
    uint16_t box;
    uint16_t first, last;
  } steps[] = {
      {S::pageDownBox, 4, 10}, {S::pageDownBox, 4, 10}, {S::pageUpBox, 1, 7},   {S::lineDownBox, 2, 8},
      {S::lineUpBox, 1, 7},    {S::lineUpBox, 1, 7},    {S::pageDownBox, 4, 10}, {S::lineDownBox, 4, 10},
  };
  // The steps build on one another. The first page down would end at 14 and is cut to 4 to 10;
  // clicks repeated at either end change nothing.
  for (const Step& s : steps) {
    Click(list, s.box);
    EXPECT_EQ(Word(list, S::firstVisible), s.first) << s.box;
    EXPECT_EQ(Word(list, S::lastVisible), s.last) << s.box;
  }
  PointerOff();
  EXPECT_GT(RowInk(7), 0);  // item 10 on the last row
}

TEST_F(ScrollingList, TheBandsOfBothModes) {
  struct Case {
    uint8_t mode;
    int y;
    uint16_t want;
  } cases[] = {
      // Mode 1: band k ends at 51 + 13 + 11(k - 1).
      {1, 52, 1}, {1, 64, 1}, {1, 65, 2}, {1, 51 + 13 + 11 * 5, 6}, {1, 51 + 13 + 11 * 6 + 1, 6},  // past item 7: none
      // Mode 0: band k ends at 51 + 8 + 11(k - 1), up to rows + 1.
      {0, 59, 1}, {0, 60, 2}, {0, 51 + 8 + 11 * 6, 7}, {0, 51 + 8 + 11 * 6 + 1, 8},  // below the last item
  };
  for (const Case& c : cases) {
    const FarPtr list = List(7);
    SetListSelectMode(list, c.mode);
    // Starting from 6 shows that the click below the last band, at y 131 in mode 1, leaves the
    // selection alone.
    pc::Poke16(selected_, 6);
    ClickAtY(list, c.y);
    EXPECT_EQ(pc::Peek16(selected_), c.want) << int(c.mode) << " " << c.y;
    UnregisterUIObject(list);
  }
}

TEST_F(ScrollingList, DisplayOnlyListsIgnoreClicksInTheFrame) {
  const FarPtr list = List(10, 7, 0, 3);
  SetListSelectMode(list, kListDisplayOnly);
  // In highlight mode y 70 falls in row 2, which ends at 75, so an accepted click would change the
  // 3 to 2.
  ClickAtY(list, 70);
  EXPECT_EQ(pc::Peek16(selected_), 3);
  Click(list, S::lineDownBox);
  EXPECT_EQ(Word(list, S::firstVisible), 2);
}

TEST_F(ScrollingList, AResetSetsTheSelectionByMode) {
  struct Case {
    uint8_t mode;
    uint16_t want;
  } cases[] = {{kListHighlightRow, 0}, {kListInsertionBar, 1}, {kListDisplayOnly, 5}};
  for (const Case& c : cases) {
    const FarPtr list = List(10, 7, 0, 5);
    SetListSelectMode(list, c.mode);
    // Moves the range to 4 to 10 first, so that the return to 1 below is the reset's doing.
    Click(list, S::pageDownBox);
    DrawList(list, true, true);
    EXPECT_EQ(pc::Peek16(selected_), c.want) << int(c.mode);
    EXPECT_EQ(Word(list, S::firstVisible), 1);
    UnregisterUIObject(list);
  }
}

TEST_F(ScrollingList, NoItemIsReadBeyondTheCountOrTheArray) {
  // Count 10, but only 5 elements: rows 6 and 7 stay empty.
  const FarPtr list = List(10, 7, 5);
  DrawUIObject(list);
  PointerOff();
  EXPECT_GT(RowInk(5), 0);
  EXPECT_EQ(RowInk(6), 0);
  // A mode-1 selection above the count shows no mark.
  slots::ClearRectangle(0, 0, 639, 469);
  const FarPtr small = List(3, 7, 0, 0);
  // Set after the list is made, since CreateList would lower 5 to the count of 3.
  pc::Poke16(selected_, 5);
  DrawUIObject(small);
  PointerOff();
  EXPECT_EQ(RowInk(5), 0);
  // y 51 + 4 + 44 is the top of row 5, which a highlight would have inverted from here down.
  EXPECT_EQ(UiRig::Pixel(100, 51 + 4 + 44 + kRowShift), 0);
}

TEST_F(ScrollingList, EmptyListsShowTheFrameOrTheBar) {
  const FarPtr list = List(0);
  DrawUIObject(list);
  PointerOff();
  EXPECT_EQ(UiRig::Pixel(60, 51 + 2 + kRowShift), 0);
  SetListSelectMode(list, kListInsertionBar);
  // With no items the bar is drawn just for selection 1, on two pixel rows close under the frame's
  // top.
  pc::Poke16(selected_, 1);
  DrawUIObject(list);
  PointerOff();
  EXPECT_EQ(UiRig::Pixel(60, 51 + 2 + kRowShift), 10);  // the bar at the top
  EXPECT_EQ(UiRig::Pixel(60, 51 + 3 + kRowShift), 10);
}

}  // namespace
}  // namespace hub::ui

// UI object kind 9, the scrolling list (a choice kind): a framed window of
// the caller's text items with up to two caption lines and four scroll boxes
// (line up, page up, page down, line down); the selection is a highlighted
// row (mode 1), an insertion bar between rows (mode 0), or only shown
// (mode 2, clicks in the frame select nothing).
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// ScrollingListObject: 92 bytes.
struct ScrollingListObject {
  static constexpr uint16_t lineUpBox = 11;    // 4 x 16-bit: x1, y1, x2, y2
  static constexpr uint16_t pageUpBox = 19;
  static constexpr uint16_t pageDownBox = 27;
  static constexpr uint16_t lineDownBox = 35;
  static constexpr uint16_t caption1At = 43;   // x, baseline y
  static constexpr uint16_t caption2At = 47;
  static constexpr uint16_t frame = 51;        // 4 x 16-bit
  static constexpr uint16_t caption1 = 59;     // far pointers, counted texts or NIL
  static constexpr uint16_t caption2 = 63;
  static constexpr uint16_t width = 67;        // byte, characters
  static constexpr uint16_t rows = 68;         // byte, visible rows
  static constexpr uint16_t items = 69;        // far pointer to far pointers, item k at element k - 1
  static constexpr uint16_t count = 73;        // far pointer to the caller's 16-bit count
  static constexpr uint16_t selected = 77;     // far pointer to the caller's 16-bit selection
  static constexpr uint16_t dependents = 81;
  static constexpr uint16_t dependentCount = 85;
  static constexpr uint16_t mode = 87;         // byte
  static constexpr uint16_t firstVisible = 88;
  static constexpr uint16_t lastVisible = 90;
  static constexpr uint16_t kSize = 92;
};

enum ListSelectMode : uint8_t { kListInsertionBar = 0, kListHighlightRow = 1, kListDisplayOnly = 2 };

// Module initialisation (once): the kind-9 procedures.
void InitListClass();

// itemsHigh is the item array's highest index: its elements 0 to itemsHigh
// hold items 1 to itemsHigh + 1; no item beyond it (or the count) is read.
FarPtr CreateList(int16_t x, int16_t y, FarPtr caption1, FarPtr caption2, uint8_t width, uint8_t rows,
                  FarPtr selected, FarPtr items, uint16_t itemsHigh, FarPtr count, FarPtr dependents,
                  uint16_t dependentCount);
void DrawList(FarPtr object, bool erase, bool reset);
bool SetListSelectMode(FarPtr object, uint8_t mode);
bool SetListEnabled(FarPtr object, bool enable);
bool ListHitTest(FarPtr object);
void PlacePointerOnList(FarPtr object);
void CycleListBoxes(FarPtr object, uint16_t& choice);
void ActivateList(FarPtr object, uint16_t& choice);

}  // namespace hub::ui

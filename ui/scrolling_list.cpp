/*
 * Draws a scrolling list and turns pointer clicks into scrolling or a new selection. The layout
 * and the visible range live in a record in the machine's memory, while the item texts, the count
 * and the selection belong to the caller and are read through far pointers at each use.
 * InitListClass must run first, since it enters the procedures in KindProcs; CreateList then fills
 * and registers a record, and ActivateList acts on the position in PointerState. Scrolling stores
 * a new range and redraws the rows, and item reads are bounded by Readable.
 */
#include "ui/scrolling_list.h"

#include <algorithm>
#include <map>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using pc::Peek16;
using pc::Peek8;
using pc::PeekFar;
using pc::Poke16;
using pc::Poke8;
using S = ScrollingListObject;

constexpr uint8_t kFrameColour = 8;
constexpr int kRow = 11;

struct Rect {
  int16_t x1, y1, x2, y2;
};

struct ModuleState {
  int initCount = 0;
  // Each list's item-array bound, by the object's linear address; the record
  // has no room for it.
  std::map<uint32_t, uint16_t> itemsHigh;
};
ModuleState gState;

Rect RectAt(FarPtr o, uint16_t offset) {
  return Rect{int16_t(Peek16(o + offset)), int16_t(Peek16(o + (offset + 2))), int16_t(Peek16(o + (offset + 4))),
              int16_t(Peek16(o + (offset + 6)))};
}
void PutRect(FarPtr o, uint16_t offset, Rect r) {
  Poke16(o + offset, uint16_t(r.x1));
  Poke16(o + (offset + 2), uint16_t(r.y1));
  Poke16(o + (offset + 4), uint16_t(r.x2));
  Poke16(o + (offset + 6), uint16_t(r.y2));
}

uint16_t Word(FarPtr o, uint16_t offset) { return Peek16(o + offset); }
uint16_t First(FarPtr o) { return Word(o, S::firstVisible); }
uint16_t Last(FarPtr o) { return Word(o, S::lastVisible); }
uint8_t Rows(FarPtr o) { return Peek8(o + S::rows); }
uint8_t Mode(FarPtr o) { return Peek8(o + S::mode); }
uint16_t Count(FarPtr o) { return Peek16(PeekFar(o + S::count)); }
uint16_t Selection(FarPtr o) { return Peek16(PeekFar(o + S::selected)); }
void SetSelection(FarPtr o, uint16_t s) { Poke16(PeekFar(o + S::selected), s); }

// The items that may be read: up to the count and the array's bound.
uint16_t Readable(FarPtr o) {
  // A list without an entry gets bound 0 and so no readable items. The + 1 is done in 32 bits
  // because itemsHigh 65535 would wrap to 0 in 16; the minimum with the 16-bit count then fits the
  // return type.
  const auto it = gState.itemsHigh.find(o.linear());
  const uint32_t bound = it == gState.itemsHigh.end() ? 0 : uint32_t(it->second) + 1;
  return uint16_t(std::min<uint32_t>(Count(o), bound));
}
// Items count from 1 and each element is a 4-byte far pointer, so k must lie between 1 and
// Readable; 0 would read in front of the array.
FarPtr ItemText(FarPtr o, uint16_t k) { return PeekFar(PeekFar(o + S::items) + int(4 * (k - 1))); }

bool Inside(Rect r) {
  const PointerStateRecord& p = PointerState;
  return p.pointerX >= r.x1 && p.pointerX <= r.x2 && p.pointerY >= r.y1 && p.pointerY <= r.y2;
}

// Draws an arrowhead from its tip at (cx, y). The second arm starts one pixel away from the tip
// because DrawBox draws in XOR mode, where drawing the tip twice would erase it.
void Chevron(int cx, int y, bool up) {
  const int d = up ? 1 : -1;
  slots::DrawLine(cx, y, cx - 4, y + 4 * d);
  slots::DrawLine(cx + 1, y + d, cx + 4, y + 4 * d);
}

void DrawBox(FarPtr o, uint16_t box, bool pressed) {
  const Rect r = RectAt(o, box);
  const bool many = ColourCount >= 16;
  auto bevel = [&](int k, uint8_t tl, uint8_t br) {
    DrawBevel(int16_t(r.x1 + k), int16_t(r.y1 + k), int16_t(r.x2 - k), int16_t(r.y2 - k), tl, br);
  };
  if (!ObjectEnabled(o)) {
    bevel(0, DisabledTextColour, DisabledTextColour);
    bevel(many ? 1 : 2, DisabledTextColour, DisabledTextColour);
    return;
  }
  const uint8_t tl = pressed ? DialogFaceColour : DialogLightColour;
  const uint8_t br = pressed ? DialogLightColour : DialogFaceColour;
  bevel(0, tl, br);
  if (many) bevel(1, tl, br);
  slots::SetColor(pressed ? BoxFrameColour : DialogDarkColour);
  slots::FillRectangle(r.x1 + 2, r.y1 + 2, r.x2 - 2, r.y2 - 2);
  if (pressed) return;
  slots::SetXorMode();
  const int cx = r.x1 + 8;
  switch (box) {
    case S::lineUpBox: Chevron(cx, r.y1 + 6, true); break;
    case S::pageUpBox: Chevron(cx, r.y1 + 4, true); Chevron(cx, r.y1 + 7, true); break;
    case S::pageDownBox: Chevron(cx, r.y1 + 12, false); Chevron(cx, r.y1 + 9, false); break;
    default: Chevron(cx, r.y1 + 10, false); break;
  }
  // Needed because rows are drawn after the boxes and would otherwise be XORed with the screen.
  slots::SetNormalMode();
}

// Works on the stored selection, so a caller changing the selection must erase first. In highlight
// mode the row is cleared and its text redrawn, then inverted unless erasing, which thus leaves a
// plain row. Display-only lists get no mark.
void DrawMark(FarPtr o, bool erase) {
  const Rect f = RectAt(o, S::frame);
  const uint16_t sel = Selection(o), first = First(o);
  const int offset = kRow * (int(sel) - int(first));
  if (Mode(o) == kListHighlightRow) {
    // A selection above the count has no row to mark.
    if (sel < first || sel > Last(o) || sel < 1 || sel > Readable(o)) return;
    const int x1 = f.x1 + 4, y1 = f.y1 + 4 + offset, x2 = f.x1 + 4 + 8 * Peek8(o + S::width), y2 = f.y1 + 12 + offset;
    slots::ClearRectangle(x1, y1, x2, y2);
    DrawNormalText(ItemText(o, sel), int16_t(f.x1 + 4), int16_t(f.y1 + 12 + offset));
    if (!erase) slots::InvertRectangle(x1, y1, x2, y2);
  } else if (Mode(o) == kListInsertionBar) {
    // The bar stands above item sel, so Last + 1 is allowed for the place below the last row. Its
    // two pixel rows lie between the texts: with first 4 and sel 6 the offset is 22 and the bar is
    // at y1 + 24 and y1 + 25, while the text above ends at y1 + 23.
    if (sel < first || sel > Last(o) + 1) return;
    if (erase) {
      slots::ClearRectangle(f.x1 + 2, f.y1 + 2 + offset, f.x2 - 2, f.y1 + 3 + offset);
      return;
    }
    slots::SetColor(BoxFrameColour);
    slots::DrawLine(f.x1 + 2, f.y1 + 2 + offset, f.x2 - 2, f.y1 + 2 + offset);
    slots::DrawLine(f.x1 + 2, f.y1 + 3 + offset, f.x2 - 2, f.y1 + 3 + offset);
  }
}

void DrawRows(FarPtr o, bool erase) {
  if (!ObjectEnabled(o)) return;
  const Rect f = RectAt(o, S::frame);
  const uint16_t n = Readable(o);
  if (n == 0) {
    if (Count(o) == 0 && Mode(o) == kListInsertionBar && Selection(o) == 1) DrawMark(o, false);
    return;
  }
  if (erase) slots::ClearRectangle(f.x1 + 1, f.y1 + 1, f.x2 - 1, f.y2 - 1);
  // lastVisible may exceed the items, since a new list gets 1 to rows whatever the count; a 3-item
  // list with 7 rows stops at 3 here.
  const uint16_t first = First(o), last = std::min(Last(o), n);
  for (uint16_t k = first; k <= last; ++k)
    DrawNormalText(ItemText(o, k), int16_t(f.x1 + 4), int16_t(f.y1 + 12 + kRow * (k - first)));
  DrawMark(o, false);
}

void SetVisible(FarPtr o, uint16_t first, uint16_t last) {
  Poke16(o + S::firstVisible, first);
  Poke16(o + S::lastVisible, last);
}

void Dependents(FarPtr o, bool enable) {
  SetDependentsEnabled(PeekFar(o + S::dependents), Peek16(o + S::dependentCount), enable);
}

void SelectRowAtPointer(FarPtr o) {
  const Rect f = RectAt(o, S::frame);
  const int py = PointerState.pointerY;
  const uint16_t first = First(o), rows = Rows(o);
  const bool bar = Mode(o) == kListInsertionBar;
  const uint16_t bands = bar ? uint16_t(rows + 1) : rows;
  for (uint16_t k = 1; k <= bands; ++k) {
    // Each band ends 11 pixels below the one before. With the frame at y1 = 51, highlight mode
    // ends row 1 at 64, so 65 is row 2. Bar mode ends its bands at 59, 70 and so on, near the
    // middle of the rows, which picks the nearer gap.
    const int end = f.y1 + (bar ? 8 : 13) + kRow * (k - 1);
    if (end < py) continue;
    const uint16_t item = uint16_t(first + k - 1);
    if (bar ? item <= Count(o) + 1 : item <= Readable(o)) {
      // The old mark must go before the selection changes, because DrawMark finds it from the
      // stored selection.
      DrawMark(o, true);
      SetSelection(o, item);
      DrawMark(o, false);
    }
    return;
  }
}

void Scroll(FarPtr o, uint16_t box, uint16_t first, uint16_t last) {
  DrawBox(o, box, true);
  SetVisible(o, first, last);
  DrawRows(o, true);
  DrawBox(o, box, false);
}

void Draw(FarPtr o, bool erase, bool reset) { DrawList(o, erase, reset); }

}  // namespace

void InitListClass() {
  if (gState.initCount++ > 0) return;
  InitUIObjects();
  InitUIColours();
  InitKeyboard();
  InitEntryFieldClass();
  KindProcs[kScrollingListKind] =
      UIKindProcs{Draw, ListHitTest, PlacePointerOnList, CycleListBoxes, ActivateList, SetListEnabled, nullptr};
}

FarPtr CreateList(int16_t x, int16_t y, FarPtr caption1, FarPtr caption2, uint8_t width, uint8_t rows,
                  FarPtr selected, FarPtr items, uint16_t itemsHigh, FarPtr count, FarPtr dependents,
                  uint16_t dependentCount) {
  uint8_t status = 0;
  const FarPtr o = UIStorage.Allocate(S::kSize, status);
  const int fw = 8 * width + 8;
  int c1x = x, c1y = y;
  if (!lib::IsNil(caption1)) {
    c1x = x + (fw - 8 * Peek8(caption1)) / 2;
    c1y = y + 8;
  }
  int c2x = c1x, c2y = c1y;
  if (!lib::IsNil(caption2)) {
    c2x = x + (fw - 8 * Peek8(caption2)) / 2;
    c2y = c1y + 11;
  }
  // The two boxes at the top and the two at the bottom take 33 pixels each. Six rows give a frame
  // 71 high, which holds them; five would give 60 and the page boxes would overlap, so less than
  // 64 pixels of rows becomes 7 rows.
  if (rows * kRow < 64) rows = 7;
  const Rect frame{x, int16_t(c2y + 3), int16_t(x + fw), int16_t(c2y + 3 + kRow * rows + 5)};
  const int16_t bx1 = int16_t(frame.x2 + 4), bx2 = int16_t(frame.x2 + 20);
  PutRect(o, S::lineUpBox, Rect{bx1, frame.y1, bx2, int16_t(frame.y1 + 16)});
  PutRect(o, S::pageUpBox, Rect{bx1, int16_t(frame.y1 + 17), bx2, int16_t(frame.y1 + 33)});
  PutRect(o, S::pageDownBox, Rect{bx1, int16_t(frame.y2 - 33), bx2, int16_t(frame.y2 - 17)});
  PutRect(o, S::lineDownBox, Rect{bx1, int16_t(frame.y2 - 16), bx2, frame.y2});
  Poke16(o + S::caption1At, uint16_t(c1x));
  Poke16(o + (S::caption1At + 2), uint16_t(c1y));
  Poke16(o + S::caption2At, uint16_t(c2x));
  Poke16(o + (S::caption2At + 2), uint16_t(c2y));
  PutRect(o, S::frame, frame);
  pc::PokeFar(o + S::caption1, caption1);
  pc::PokeFar(o + S::caption2, caption2);
  Poke8(o + S::width, width);
  Poke8(o + S::rows, rows);
  pc::PokeFar(o + S::items, items);
  pc::PokeFar(o + S::count, count);
  pc::PokeFar(o + S::selected, selected);
  pc::PokeFar(o + S::dependents, dependents);
  Poke16(o + S::dependentCount, dependentCount);
  Poke8(o + S::mode, kListHighlightRow);
  SetVisible(o, 1, rows);
  SetObjectHeader(o, kScrollingListKind, x, y, bx2, frame.y2);
  gState.itemsHigh[o.linear()] = itemsHigh;
  // Count and Selection go through the pointers stored above, so this clamp has to follow them.
  if (Selection(o) > Count(o)) SetSelection(o, Count(o));
  RegisterUIObject(o);
  return o;
}

void DrawList(FarPtr o, bool erase, bool reset) {
  // A list that is hidden or outside the view returns before the reset too, so its range and
  // selection stay as they were.
  if (!ObjectVisible(o) || !InsideView(o)) return;
  if (erase) slots::ClearRectangle(ObjectX1(o), ObjectY1(o), ObjectX2(o), ObjectY2(o));
  if (reset) {
    SetVisible(o, 1, Rows(o));
    // A display-only list keeps its selection.
    if (Mode(o) == kListInsertionBar) SetSelection(o, 1);
    if (Mode(o) == kListHighlightRow) SetSelection(o, 0);
  }
  const bool enabled = ObjectEnabled(o);
  for (uint16_t c : {S::caption1, S::caption2}) {
    const FarPtr caption = PeekFar(o + c);
    if (lib::IsNil(caption)) continue;
    const uint16_t at = c == S::caption1 ? S::caption1At : S::caption2At;
    const int16_t cx = int16_t(Peek16(o + at)), cy = int16_t(Peek16(o + (at + 2)));
    if (enabled) {
      DrawNormalText(caption, cx, cy);
    } else {
      DrawDisabledText(caption, cx, cy);
    }
  }
  const Rect f = RectAt(o, S::frame);
  slots::SetColor(enabled ? kFrameColour : DisabledTextColour);
  DrawFrame(f.x1, f.y1, f.x2, f.y2);
  for (uint16_t box : {S::lineUpBox, S::pageUpBox, S::pageDownBox, S::lineDownBox}) DrawBox(o, box, false);
  DrawRows(o, false);
}

bool SetListSelectMode(FarPtr o, uint8_t mode) {
  const bool changed = mode != Mode(o);
  Poke8(o + S::mode, mode);
  return changed;
}

// Enabling leaves the dependents alone while nothing is selected; disabling turns them off in
// either case. The list itself is not redrawn here.
bool SetListEnabled(FarPtr o, bool enable) {
  const bool changed = enable != ObjectEnabled(o);
  if (enable) {
    if (Selection(o) > 0) Dependents(o, true);
  } else {
    Dependents(o, false);
  }
  Poke8(o + UIObjectHeader::enabled, enable ? 1 : 0);
  return changed;
}

bool ListHitTest(FarPtr o) {
  if (!ObjectVisible(o) || !ObjectEnabled(o)) return false;
  const Rect f = RectAt(o, S::frame);
  // The right edge is the object's, not the frame's, so the scroll boxes and the gap before them
  // count as hits; the captions above do not.
  return Inside(Rect{f.x1, f.y1, ObjectX2(o), f.y2});
}

void PlacePointerOnList(FarPtr o) {
  const Rect r = RectAt(o, S::lineUpBox);
  PointerState.pointerX = int16_t(r.x1 + 8);
  PointerState.pointerY = int16_t(r.y1 + 8);
}

// Does not advance the choice itself: it moves the pointer to the middle of the box numbered
// choice, and 0 or a number past 4 starts over at the first.
void CycleListBoxes(FarPtr o, uint16_t& choice) {
  if (choice > 4 || choice == 0) choice = 1;
  const uint16_t boxes[4] = {S::lineUpBox, S::pageUpBox, S::pageDownBox, S::lineDownBox};
  const Rect r = RectAt(o, boxes[choice - 1]);
  PointerState.pointerX = int16_t(r.x1 + 8);
  PointerState.pointerY = int16_t(r.y1 + 8);
}

// Acts on whichever area holds the pointer. A click in a box sets choice to its number, 1 to 4,
// even at the end of the list where nothing scrolls; one in the frame leaves choice alone.
void ActivateList(FarPtr o, uint16_t& choice) {
  const uint16_t first = First(o), last = Last(o), rows = Rows(o), count = Readable(o);
  if (Inside(RectAt(o, S::frame))) {
    if (Mode(o) == kListDisplayOnly) return;
    PointerOff();
    SelectRowAtPointer(o);
    PointerOn();
    if (Peek16(o + S::dependentCount) > 0) Dependents(o, Selection(o) >= 1);
    return;
  }
  if (Inside(RectAt(o, S::lineUpBox))) {
    choice = 1;
    if (first > 1) Scroll(o, S::lineUpBox, uint16_t(first - 1), uint16_t(last - 1));
  } else if (Inside(RectAt(o, S::pageUpBox))) {
    choice = 2;
    if (first > 1) {
      uint16_t f = 1, l = rows;
      // A whole page up needs at least rows items above the range. With 7 rows, 10 to 16 moves to
      // 3 to 9, but 4 to 10 goes to 1 to 7.
      if (first >= rows + 1) {
        f = uint16_t(first - rows);
        l = uint16_t(last - rows);
      }
      DrawBox(o, S::pageUpBox, true);
      SetVisible(o, f, l > Count(o) ? Count(o) : l);
      DrawRows(o, true);
      DrawBox(o, S::pageUpBox, false);
    }
  } else if (Inside(RectAt(o, S::pageDownBox))) {
    choice = 3;
    if (last < count) {
      uint16_t l = uint16_t(last + rows), f;
      // The last page is kept full: with 10 items, 7 rows and range 1 to 7, the end would be 14,
      // so the range becomes 4 to 10.
      if (l > count) {
        l = count;
        // Signed, so that a count below rows gives a value under 1, which the next line raises to
        // 1, instead of wrapping.
        const int start = int(count) - rows + 1;
        f = uint16_t(std::max(start, 1));
      } else {
        f = uint16_t(first + rows);
      }
      Scroll(o, S::pageDownBox, f, l);
    }
  } else if (Inside(RectAt(o, S::lineDownBox))) {
    choice = 4;
    if (last < count) Scroll(o, S::lineDownBox, uint16_t(first + 1), uint16_t(last + 1));
  }
}

}  // namespace hub::ui

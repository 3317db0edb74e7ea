/*
 * Lays out and runs a group of round option marks in columns, with at most one item selected.
 * InitOptionGroupClass enters the procedures in the kind table, through which the object manager
 * then reaches objects made by CreateOptionGroup. Caption, item array and selection byte are held
 * as far pointers into the caller's memory, so they must stay valid as long as the object does. An
 * item without text is a gap: it takes a place in its column but is neither drawn nor selectable.
 */
#include "ui/option_group.h"

#include <algorithm>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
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
using G = OptionGroupObject;
using I = OptionItem;

constexpr uint8_t kCircleColour = 8;
constexpr uint16_t kDefaultSpacing = 18;

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

uint16_t Count(FarPtr o) { return Peek16(o + G::itemCount); }
// Item 3 starts 40 bytes into the array. n is not checked, so callers keep it within 1 to Count.
FarPtr Item(FarPtr o, uint16_t n) { return PeekFar(o + G::items) + int((n - 1) * I::kSize); }  // n from 1
bool HasText(FarPtr item) { return !lib::IsNil(PeekFar(item + I::text)); }
int16_t At(FarPtr item, uint16_t field) { return int16_t(Peek16(item + field)); }

// The selection, or 0 when it names no item with text.
uint16_t Selected(FarPtr o) {
  // The byte is the caller's and may be out of range, so it is checked at each read: with 4 items,
  // a 5 counts as no selection.
  const uint16_t s = Peek8(PeekFar(o + G::selected));
  return s >= 1 && s <= Count(o) && HasText(Item(o, s)) ? s : 0;
}

// Both edges belong to the item: a circle with x1 = 54 takes pointer positions 54 to 68. The text
// beside it does not count.
bool Holds(FarPtr item) {
  const PointerStateRecord& p = PointerState;
  return p.pointerX >= At(item, I::x1) && p.pointerX <= At(item, I::x2) && p.pointerY >= At(item, I::y1) &&
         p.pointerY <= At(item, I::y2);
}

void ItemDependents(FarPtr item, bool enable) {
  SetDependentsEnabled(PeekFar(item + I::dependents), Peek16(item + I::dependentCount), enable);
}

// The circle, and the dot when selected in an enabled group.
void DrawItemMark(FarPtr o, FarPtr item, bool selected) {
  slots::SetColor(ObjectEnabled(o) ? kCircleColour : DisabledTextColour);
  slots::DrawWordBitmap(kOptionCircle, At(item, I::x1), At(item, I::y1));
  if (selected && ObjectEnabled(o)) {
    slots::SetColor(BoxFrameColour);
    slots::DrawOval(At(item, I::x1) + 7, At(item, I::y1) + 7, 4, 4, true);
  }
}

// The rectangle covers the circle alone. The text starts 4 pixels right of x2 and survives.
void ClearItem(FarPtr item) {
  slots::ClearRectangle(At(item, I::x1), At(item, I::y1), At(item, I::x2), At(item, I::y2));
}

void Draw(FarPtr o, bool erase, bool) { DrawOptionGroup(o, erase); }

}  // namespace

void InitOptionGroupClass() {
  // Only the first call does the work, so every module that needs this kind may call it.
  if (gState.initCount++ > 0) return;
  InitUIObjects();
  InitUIColours();
  InitKeyboard();
  InitEntryFieldClass();
  KindProcs[kOptionGroupKind] = UIKindProcs{Draw,
                                            OptionGroupHitTest,
                                            PlacePointerOnOptionGroup,
                                            CycleOptionGroup,
                                            SelectOptionAtPointer,
                                            SetOptionGroupEnabled,
                                            nullptr};
}

// Writes each item's rectangle into the caller's array, going down a column and then on to the
// next. Hit test, pointer placing and drawing all read those rectangles, so the items cannot be
// shared with a second group at another place.
FarPtr CreateOptionGroup(int16_t x, int16_t y, FarPtr caption, uint8_t itemsPerColumn, uint16_t columnStep,
                         FarPtr selected, FarPtr items, uint16_t itemCount) {
  uint8_t status = 0;
  const FarPtr o = UIStorage.Allocate(G::kSize, status);
  // The circles start to the right of the caption, at 8 pixels a character plus 4: five characters
  // at x = 10 give 54.
  const int16_t x1 = lib::IsNil(caption) ? x : int16_t(x + 8 * Peek8(caption) + 4);
  pc::PokeFar(o + G::caption, caption);
  Poke16(o + G::x, uint16_t(x));
  Poke16(o + G::y, uint16_t(y));
  Poke8(o + G::itemsPerColumn, itemsPerColumn);
  Poke16(o + G::columnStep, columnStep);
  pc::PokeFar(o + G::selected, selected);
  pc::PokeFar(o + G::items, items);
  Poke16(o + G::itemCount, itemCount);
  int16_t x2 = x, y2 = y, columnX = x1, itemY = y;
  unsigned row = 0;
  bool irregular = false;
  for (uint16_t n = 1; n <= itemCount; ++n) {
    // With itemsPerColumn 2 the third item makes row 3, so it opens the next column at the top, as
    // row 1.
    if (++row > itemsPerColumn) {
      row = 1;
      itemY = y;
      columnX = int16_t(columnX + columnStep);
    }
    const FarPtr item = Item(o, n);
    Poke16(item + I::x1, uint16_t(columnX));
    Poke16(item + I::y1, uint16_t(itemY));
    Poke16(item + I::x2, uint16_t(columnX + 14));
    Poke16(item + I::y2, uint16_t(itemY + 14));
    const uint16_t spacing = Peek16(item + I::spacing);
    if (spacing != 0) irregular = true;
    // The default of 18 leaves 3 blank pixel rows between circles 15 high. Any spacing the caller
    // states, even 18, marks the group irregular.
    itemY = int16_t(itemY + (spacing ? spacing : kDefaultSpacing));
    if (HasText(item)) x2 = std::max<int16_t>(x2, int16_t(columnX + 14 + 4 + 8 * Peek8(PeekFar(item + I::text))));
    y2 = std::max<int16_t>(y2, int16_t(At(item, I::y2)));
  }
  // The object's rectangle begins at the circles and leaves the caption out, which is why x and y
  // are also kept in fields of their own.
  SetObjectHeader(o, kOptionGroupKind, x1, y, x2, y2);
  Poke8(o + G::irregular, irregular ? 1 : 0);
  RegisterUIObject(o);
  return o;
}

void DrawOptionGroup(FarPtr o, bool erase) {
  if (!ObjectVisible(o) || !InsideView(o)) return;
  const int16_t x = int16_t(Peek16(o + G::x)), y = int16_t(Peek16(o + G::y));
  if (erase) {
    // The caption lies outside the object's rectangle and needs its own clearing.
    slots::ClearRectangle(x, y, ObjectX1(o), ObjectY1(o) + 11);
    if (!Peek8(o + G::irregular)) {
      slots::ClearRectangle(ObjectX1(o), ObjectY1(o), ObjectX2(o), ObjectY2(o));
    } else {
      // An irregular group clears just a strip per item, so whatever stands in the wider spaces
      // between rows is kept. A strip runs to the group's right edge across later columns, so all
      // clearing must come before any drawing.
      for (uint16_t n = 1; n <= Count(o); ++n) {
        const FarPtr item = Item(o, n);
        slots::ClearRectangle(At(item, I::x1), At(item, I::y1), ObjectX2(o), At(item, I::y2));
      }
    }
  }
  const FarPtr caption = PeekFar(o + G::caption);
  if (!lib::IsNil(caption)) {
    if (ObjectEnabled(o)) {
      DrawNormalText(caption, x, int16_t(y + 11));
    } else {
      DrawDisabledText(caption, x, int16_t(y + 11));
    }
  }
  const uint16_t selected = Selected(o);
  for (uint16_t n = 1; n <= Count(o); ++n) {
    const FarPtr item = Item(o, n);
    if (!HasText(item)) continue;
    DrawItemMark(o, item, n == selected);
    const FarPtr text = PeekFar(item + I::text);
    const int16_t tx = int16_t(At(item, I::x2) + 4), ty = int16_t(At(item, I::y2) - 3);
    if (ObjectEnabled(o)) {
      DrawNormalText(text, tx, ty);
    } else {
      DrawDisabledText(text, tx, ty);
    }
  }
}

bool OptionGroupHitTest(FarPtr o) {
  if (!ObjectVisible(o) || !ObjectEnabled(o)) return false;
  for (uint16_t n = 1; n <= Count(o); ++n)
    if (HasText(Item(o, n)) && Holds(Item(o, n))) return true;
  return false;
}

// Takes the first item with text, not the selected one. Adding 7 gives the centre of the 15-pixel
// circle. Without such an item the pointer stays.
void PlacePointerOnOptionGroup(FarPtr o) {
  for (uint16_t n = 1; n <= Count(o); ++n) {
    const FarPtr item = Item(o, n);
    if (!HasText(item)) continue;
    PointerState.pointerX = int16_t(At(item, I::x1) + 7);
    PointerState.pointerY = int16_t(At(item, I::y1) + 7);
    return;
  }
}

// Moves the pointer but selects nothing; that is left to SelectOptionAtPointer. The choice arrives
// already advanced by the manager, so with 3 items a 4 wraps to 1, and gaps are stepped over from
// there.
void CycleOptionGroup(FarPtr o, uint16_t& choice) {
  const uint16_t count = Count(o);
  if (count == 0) return;
  uint16_t c = choice > count || choice == 0 ? 1 : choice;
  // Each item at most once: a group without a text item moves nothing.
  for (uint16_t tries = 0; tries < count; ++tries) {
    const FarPtr item = Item(o, c);
    if (HasText(item)) {
      choice = c;
      PointerState.pointerX = int16_t(At(item, I::x1) + 7);
      PointerState.pointerY = int16_t(At(item, I::y1) + 7);
      return;
    }
    c = c == count ? 1 : uint16_t(c + 1);
  }
}

void SelectOptionAtPointer(FarPtr o, uint16_t& choice) {
  uint16_t hit = 0;
  for (uint16_t n = 1; n <= Count(o) && !hit; ++n)
    if (HasText(Item(o, n)) && Holds(Item(o, n))) hit = n;
  if (!hit) return;
  choice = hit;
  const uint16_t old = Selected(o);
  // The choice is updated even when the item was already selected, but marks and dependents are
  // then left alone.
  if (old == hit) return;
  PointerOff();
  if (old) {
    ClearItem(Item(o, old));
    DrawItemMark(o, Item(o, old), false);
  }
  ClearItem(Item(o, hit));
  DrawItemMark(o, Item(o, hit), true);
  // Disabling comes first, so a dependent listed under both items ends up enabled.
  if (old) ItemDependents(Item(o, old), false);
  ItemDependents(Item(o, hit), true);
  Poke8(PeekFar(o + G::selected), uint8_t(hit));
  PointerOn();
}

// Returns whether the state changed. Disabling reaches the dependents of every item, while
// enabling brings back those of the selected item only. The selection byte is untouched, so the
// same item is selected afterwards.
bool SetOptionGroupEnabled(FarPtr o, bool enable) {
  const bool changed = enable != ObjectEnabled(o);
  if (enable) {
    if (const uint16_t s = Selected(o)) ItemDependents(Item(o, s), true);
  } else {
    for (uint16_t n = 1; n <= Count(o); ++n) ItemDependents(Item(o, n), false);
  }
  Poke8(o + UIObjectHeader::enabled, enable ? 1 : 0);
  return changed;
}

}  // namespace hub::ui

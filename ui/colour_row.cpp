/*
 * Offers sixteen colours as a row of cells and stores the chosen number in a byte owned by the
 * caller. The object holds a far pointer to that byte, so every full draw and every selection
 * reads the current value from there. InitColourRowClass must run first, as it enters the
 * procedures in KindProcs. CycleColourRow moves the pointer onto a cell and SelectColourAtPointer
 * turns a pointer position back into a cell, so the two are linked through PointerState. Choices
 * count from 1 while colours count from 0.
 */
#include "ui/colour_row.h"

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/check_box.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/option_group.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using pc::Peek16;
using pc::Peek8;
using pc::PeekFar;
using pc::Poke16;
using pc::Poke8;
using R = ColourRowObject;

constexpr uint8_t kCells = 16;
constexpr uint8_t kThinRingColour = 7;
// Bit 15 is the left column: 0x8002 sets columns 0 and 14, so the ring is 15 pixels wide and the
// 16-pixel pitch leaves a gap of one.
constexpr uint16_t kThinRing[15] = {0x07C0, 0x1830, 0x2008, 0x4004, 0x4004, 0x8002, 0x8002, 0x8002,
                                    0x8002, 0x8002, 0x4004, 0x4004, 0x2008, 0x1830, 0x07C0};

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

int CellX(FarPtr o, unsigned k) { return ObjectX1(o) + 16 * int(k); }

// Cell k's ring as DrawColourRow draws it, with the disc when marked.
void DrawCell(FarPtr o, unsigned k, bool marked) {
  const int x = CellX(o, k), y = ObjectY1(o);
  // Cell 0 returns before the disc is drawn, so a chosen colour 0 has no mark.
  if (k == 0) {
    slots::SetColor(ObjectEnabled(o) ? kThinRingColour : DisabledTextColour);
    slots::DrawWordBitmap(kThinRing, x, y);
    return;
  }
  slots::SetColor(ObjectEnabled(o) ? uint8_t(k) : DisabledTextColour);
  slots::DrawWordBitmap(kOptionCircle, x, y);
  // Centre 7 and radius 4 keep the disc in columns 3 to 11, inside the ring.
  if (marked && ObjectEnabled(o)) slots::DrawOval(x + 7, y + 7, 4, 4, true);
}

void Draw(FarPtr o, bool erase, bool) { DrawColourRow(o, erase); }

}  // namespace

void InitColourRowClass() {
  if (gState.initCount++ > 0) return;
  InitUIObjects();
  InitUIColours();
  InitKeyboard();
  InitEntryFieldClass();
  InitCheckBoxClass();
  KindProcs[kColourRowKind] = UIKindProcs{Draw,    PointerInObject, PlacePointerOnCheckBox, CycleColourRow,
                                          SelectColourAtPointer, nullptr, nullptr};
}

FarPtr CreateColourRow(int16_t x, int16_t y, FarPtr caption, FarPtr colour) {
  uint8_t status = 0;
  const FarPtr o = UIStorage.Allocate(R::kSize, status);
  const int16_t x1 = lib::IsNil(caption) ? x : int16_t(x + 8 * Peek8(caption) + 4);
  // The last cell starts at x1 + 240 and is 15 wide, which gives x1 + 254. A six-letter caption at
  // x = 10 puts x1 at 10 + 48 + 4 = 62.
  SetObjectHeader(o, kColourRowKind, x1, y, x1 + 254, y + 15);
  pc::PokeFar(o + R::caption, caption);
  Poke16(o + R::x, uint16_t(x));
  Poke16(o + R::y, uint16_t(y));
  pc::PokeFar(o + R::colour, colour);
  RegisterUIObject(o);
  return o;
}

void DrawColourRow(FarPtr o, bool erase) {
  if (!ObjectVisible(o)) return;
  const int16_t x = int16_t(Peek16(o + R::x)), y = int16_t(Peek16(o + R::y));
  if (erase) slots::ClearRectangle(x, y, ObjectX2(o), ObjectY2(o));
  const FarPtr caption = PeekFar(o + R::caption);
  if (!lib::IsNil(caption)) {
    if (ObjectEnabled(o)) {
      DrawNormalText(caption, x, int16_t(y + 11));
    } else {
      DrawDisabledText(caption, x, int16_t(y + 11));
    }
  }
  // A colour above 15 marks no cell.
  const uint8_t colour = Peek8(PeekFar(o + R::colour));
  for (unsigned k = 0; k < kCells; ++k) DrawCell(o, k, k == colour);
}

void CycleColourRow(FarPtr o, uint16_t& choice) {
  // The caller advances choice; here 0 and 17 wrap to the first cell. Choice 3 gives x1 + 39, the
  // centre of cell 2.
  if (choice > kCells || choice == 0) choice = 1;
  PointerState.pointerX = int16_t(ObjectX1(o) + 7 + 16 * (choice - 1));
  PointerState.pointerY = int16_t(ObjectY1(o) + 7);
}

// Tests the horizontal position alone. With x1 = 62, x = 145 lies in cell 5 (142 to 156) and gives
// choice 6; x = 157 is a gap and leaves both choice and colour as they were.
void SelectColourAtPointer(FarPtr o, uint16_t& choice) {
  const int px = PointerState.pointerX;
  unsigned hit = kCells;
  for (unsigned k = 0; k < kCells && hit == kCells; ++k)
    if (px >= CellX(o, k) && px <= CellX(o, k) + 14) hit = k;
  if (hit == kCells) return;
  const FarPtr colourByte = PeekFar(o + R::colour);
  const uint8_t current = Peek8(colourByte);
  if (hit != current) {
    PointerOff();
    // Only a cell of the row is cleared and drawn again.
    if (current < kCells) {
      slots::ClearRectangle(CellX(o, current), ObjectY1(o), CellX(o, current) + 14, ObjectY1(o) + 14);
      DrawCell(o, current, false);
    }
    slots::ClearRectangle(CellX(o, hit), ObjectY1(o), CellX(o, hit) + 14, ObjectY1(o) + 14);
    DrawCell(o, hit, true);
    Poke8(colourByte, uint8_t(hit));
    PointerOn();
  }
  choice = uint16_t(hit + 1);
}

bool SetColourRowEnabled(FarPtr o, bool enable) {
  const bool changed = enable != ObjectEnabled(o);
  Poke8(o + UIObjectHeader::enabled, enable ? 1 : 0);
  return changed;
}

}  // namespace hub::ui

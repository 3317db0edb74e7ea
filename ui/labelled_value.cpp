/*
 * Draws a caption with a value text beside it as a UI object that takes no input.
 * CreateLabelledValue allocates the record, fills it and registers it with the object manager,
 * which reaches the drawing and enabling code through KindProcs; InitLabelledValueClass must
 * therefore have run first. The record holds pointers to both texts, so they have to outlive the
 * object.
 */
#include "ui/labelled_value.h"

#include <algorithm>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using pc::Peek16;
using pc::Peek8;
using pc::PeekFar;
using pc::Poke16;
using pc::Poke8;
using L = LabelledValueObject;

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

void Draw(FarPtr o, bool erase, bool) { DrawLabelledValue(o, erase); }

}  // namespace

void InitLabelledValueClass() {
  if (gState.initCount++ > 0) return;
  InitUIObjects();
  InitUIColours();
  KindProcs[kLabelledValueKind] =
      UIKindProcs{Draw, nullptr, nullptr, nullptr, nullptr, SetLabelledValueEnabled, nullptr};
}

FarPtr CreateLabelledValue(int16_t x, int16_t y, FarPtr caption, FarPtr value) {
  uint8_t status = 0;
  const FarPtr o = UIStorage.Allocate(L::kSize, status);
  // The object's own rectangle starts behind the caption, at 8 pixels a character: x 10 with a
  // 5-character caption gives x1 = 54, and a 3-character value x2 = 84.
  const int16_t x1 = lib::IsNil(caption) ? x : int16_t(x + 8 * Peek8(caption) + 4);
  const int16_t x2 = int16_t(x1 + 6 + (lib::IsNil(value) ? 0 : 8 * Peek8(value)));
  SetObjectHeader(o, kLabelledValueKind, x1, y, x2, y + 14);
  pc::PokeFar(o + L::caption, caption);
  Poke16(o + L::x, uint16_t(x));
  Poke16(o + L::y, uint16_t(y));
  pc::PokeFar(o + L::value, value);
  RegisterUIObject(o);
  return o;
}

void DrawLabelledValue(FarPtr o, bool erase) {
  if (!ObjectVisible(o) || !InsideView(o)) return;
  const FarPtr caption = PeekFar(o + L::caption), value = PeekFar(o + L::value);
  const int16_t x = int16_t(Peek16(o + L::x)), y = int16_t(Peek16(o + L::y));
  // The value may have grown since the object was made.
  if (!lib::IsNil(value)) {
    const int16_t wide = int16_t(ObjectX1(o) + 6 + 8 * Peek8(value));
    // Growing only, so that erasing also clears what a longer earlier value left behind.
    Poke16(o + UIObjectHeader::x2, uint16_t(std::max(ObjectX2(o), wide)));
  }
  if (erase) slots::ClearRectangle(x, y, ObjectX2(o), ObjectY2(o));
  // A disabled object shows its caption alone.
  if (ObjectEnabled(o)) {
    if (!lib::IsNil(caption)) DrawNormalText(caption, x, int16_t(y + 11));
    if (!lib::IsNil(value)) DrawNormalText(value, int16_t(ObjectX1(o) + 3), int16_t(ObjectY1(o) + 11));
  } else if (!lib::IsNil(caption)) {
    DrawDisabledText(caption, x, int16_t(y + 11));
  }
}

bool SetLabelledValueEnabled(FarPtr o, bool enable) {
  const bool changed = enable != ObjectEnabled(o);
  Poke8(o + UIObjectHeader::enabled, enable ? 1 : 0);
  return changed;
}

}  // namespace hub::ui

/*
 * Draws and toggles check boxes whose state lives in a byte owned by the caller, reached through a
 * far pointer. The object manager calls in through the KindProcs entry set by InitCheckBoxClass.
 * ToggleCheckBox writes the byte, repaints the box and then passes the new value to the
 * dependents; SetCheckBoxEnabled applies the same matching when the box itself is switched on or
 * off. Drawing reads the byte afresh, so a change made by the caller shows at the next draw.
 */
#include "ui/check_box.h"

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
using C = CheckBoxObject;

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

void Draw(FarPtr o, bool erase, bool) { DrawCheckBox(o, erase); }
void Activate(FarPtr o, uint16_t&) { ToggleCheckBox(o); }

uint8_t Value(FarPtr o) { return Peek8(PeekFar(o + C::checked)); }

void Bevel(FarPtr o, int k, uint8_t topLeft, uint8_t bottomRight) {
  DrawBevel(int16_t(ObjectX1(o) + k), int16_t(ObjectY1(o) + k), int16_t(ObjectX2(o) - k), int16_t(ObjectY2(o) - k),
            topLeft, bottomRight);
}

void Inner(FarPtr o, uint8_t colour) {
  slots::SetColor(colour);
  slots::FillRectangle(ObjectX1(o) + 2, ObjectY1(o) + 2, ObjectX2(o) - 2, ObjectY2(o) - 2);
}

void DrawBox(FarPtr o) {
  const bool many = ColourCount >= 16;
  // The disabled look does not read the value, so checked and unchecked boxes look alike.
  if (!ObjectEnabled(o)) {
    Bevel(o, 0, DisabledTextColour, DisabledTextColour);
    Bevel(o, many ? 1 : 2, DisabledTextColour, DisabledTextColour);
  } else if (Value(o)) {
    Bevel(o, 0, DialogFaceColour, DialogLightColour);
    // With fewer than 16 colours the checked box is marked by its filled inside, the unchecked one
    // by a second ring around an unfilled inside. DrawBox paints no background there, so an old
    // mark has to be cleared first.
    if (many) Bevel(o, 1, DialogFaceColour, DialogLightColour);
    Inner(o, BoxFrameColour);
  } else {
    Bevel(o, 0, DialogLightColour, DialogFaceColour);
    Bevel(o, 1, DialogLightColour, DialogFaceColour);
    if (many) Inner(o, DialogDarkColour);
  }
}

// Each dependent whose record state equals the value when `matching`, or
// differs from it when not, enabled or disabled.
void SetDependents(FarPtr o, uint8_t value, bool matching, bool enable) {
  const FarPtr deps = PeekFar(o + C::dependents);
  if (lib::IsNil(deps)) return;
  const uint16_t count = Peek16(o + C::dependentCount);
  for (uint16_t i = 0; i < count; ++i) {
    const FarPtr record = deps + int(i * DependentRecord::kSize);
    // With value 1 and matching false this picks the records whose state is not 1; with matching
    // true, those whose state is 1.
    if ((Peek8(record + DependentRecord::state) == value) == matching)
      SetUIObjectEnabled(PeekFar(record + DependentRecord::object), enable);
  }
}

}  // namespace

void InitCheckBoxClass() {
  if (gState.initCount++ > 0) return;
  InitUIObjects();
  InitUIColours();
  InitKeyboard();
  InitEntryFieldClass();
  KindProcs[kCheckBoxKind] =
      UIKindProcs{Draw, PointerInObject, PlacePointerOnCheckBox, nullptr, Activate, SetCheckBoxEnabled, nullptr};
}

FarPtr CreateCheckBox(int16_t x, int16_t y, FarPtr caption, FarPtr checked, FarPtr dependents,
                      uint16_t dependentCount) {
  uint8_t status = 0;
  const FarPtr o = UIStorage.Allocate(C::kSize, status);
  SetObjectHeader(o, kCheckBoxKind, x, y, x + 14, y + 14);
  // The caption, the Boolean and the dependent records are kept as pointers, so they must stay in
  // place as long as the box is in use.
  pc::PokeFar(o + C::caption, caption);
  Poke16(o + C::x, uint16_t(x));
  Poke16(o + C::y, uint16_t(y));
  pc::PokeFar(o + C::checked, checked);
  pc::PokeFar(o + C::dependents, dependents);
  Poke16(o + C::dependentCount, dependentCount);
  RegisterUIObject(o);
  return o;
}

void DrawCheckBox(FarPtr o, bool erase) {
  if (!ObjectVisible(o) || !InsideView(o)) return;
  const FarPtr caption = PeekFar(o + C::caption);
  const bool hasCaption = !lib::IsNil(caption);
  if (erase) {
    // The caption starts 4 pixels right of the box at 8 pixels a character, so "Recover" extends
    // the cleared area by 4 + 56 = 60 pixels.
    slots::ClearRectangle(ObjectX1(o), ObjectY1(o), hasCaption ? ObjectX2(o) + 4 + 8 * Peek8(caption) : ObjectX2(o),
                          ObjectY2(o));
  }
  DrawBox(o);
  if (!hasCaption) return;
  const int16_t x = int16_t(ObjectX2(o) + 4), y = int16_t(ObjectY2(o) - 3);
  if (ObjectEnabled(o)) {
    DrawNormalText(caption, x, y);
  } else {
    DrawDisabledText(caption, x, y);
  }
}

void ToggleCheckBox(FarPtr o) {
  PointerOff();
  const FarPtr checked = PeekFar(o + C::checked);
  const uint8_t value = Peek8(checked) == 0 ? 1 : 0;
  Poke8(checked, value);
  // Clears the box alone; the caption does not change with the value and stays on screen.
  slots::ClearRectangle(ObjectX1(o), ObjectY1(o), ObjectX2(o), ObjectY2(o));
  DrawBox(o);
  // Disabling comes first, so an object listed under both states ends up enabled.
  SetDependents(o, value, false, false);
  SetDependents(o, value, true, true);
  PointerOn();
}

bool SetCheckBoxEnabled(FarPtr o, bool enable) {
  const bool changed = enable != ObjectEnabled(o);
  if (enable) {
    SetDependents(o, Value(o), true, true);
  } else {
    // The two calls together cover state 0 and every other state, so all dependents go off
    // whatever the value is.
    SetDependents(o, 0, true, false);
    SetDependents(o, 0, false, false);
  }
  Poke8(o + UIObjectHeader::enabled, enable ? 1 : 0);
  return changed;
}

void PlacePointerOnCheckBox(FarPtr o) {
  PointerState.pointerX = int16_t(ObjectX1(o) + 7);
  PointerState.pointerY = int16_t(ObjectY1(o) + 7);
}

}  // namespace hub::ui

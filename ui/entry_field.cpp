/*
 * Shows a line of text in a framed box and lets the user edit it directly in the caller's counted
 * buffer. ActivateEntryField turns the pointer position into a cursor column, hands over to the
 * key loop in EditEntryField, then applies upper case and sets the dependents by whether any text
 * is left. Drawing the text cursor a second time at the same column takes it away, so Cursor calls
 * pair up around each move. EditEntryField expects the cursor to be showing on entry and leaves it
 * showing on return.
 */
#include "ui/entry_field.h"

#include <algorithm>
#include <cstdlib>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/text_routines.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using pc::Peek16;
using pc::Peek8;
using pc::PeekFar;
using pc::Poke16;
using pc::Poke8;
using pc::PokeFar;
using E = EntryFieldObject;

constexpr uint8_t kOutlineColour = 8;

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

uint8_t Width(FarPtr o) { return Peek8(o + E::width); }
FarPtr Text(FarPtr o) { return PeekFar(o + E::buffer); }
uint8_t TextLength(FarPtr o) { return Peek8(Text(o)); }

// One bit per character code: 'a' is 97, so byte 12, bit 1. A NIL set allows nothing, and the
// limit on key keeps larger key codes from reading past the 32 bytes.
bool Allowed(FarPtr set, KeyCode key) {
  if (lib::IsNil(set) || key >= 255) return false;
  return (Peek8(set + (key / 8)) >> (key & 7)) & 1;
}

// Stores the far pointers, not the text, so buffer, character set and dependents must outlive the
// object. Typing can grow the text to width characters, so the buffer needs width + 1 bytes with
// its length byte.
FarPtr Create(int16_t x, int16_t y, FarPtr caption, FarPtr buffer, FarPtr allowedChars, uint8_t width,
              FarPtr dependents, uint16_t dependentCount, bool upperCase) {
  uint8_t status = 0;
  const FarPtr o = UIStorage.Allocate(E::kSize, status);
  const int16_t x1 = lib::IsNil(caption) ? x : int16_t(x + 8 * Peek8(caption) + 4);
  // Three pixels each side of the character cells: x1 = 64 and width 10 give x2 = 150.
  const int16_t x2 = int16_t(x1 + 6 + 8 * width);
  SetObjectHeader(o, kEntryFieldKind, x1, y, x2, y + 14);
  PokeFar(o + E::caption, caption);
  Poke16(o + E::captionX, uint16_t(x));
  Poke16(o + E::captionY, uint16_t(y));
  Poke8(o + E::width, width);
  PokeFar(o + E::buffer, buffer);
  PokeFar(o + E::dependents, dependents);
  Poke16(o + E::dependentCount, dependentCount);
  Poke8(o + E::upperCase, upperCase ? 1 : 0);
  PokeFar(o + E::allowed, allowedChars);
  RegisterUIObject(o);
  return o;
}

void Draw(FarPtr o, bool erase, bool) { DrawEntryField(o, erase); }
void Activate(FarPtr o, uint16_t&) { ActivateEntryField(o); }

// The inner box cleared and the text drawn again.
void RedrawText(FarPtr o) {
  const int16_t x1 = ObjectX1(o), y1 = ObjectY1(o);
  slots::ClearRectangle(x1 + 2, y1 + 2, ObjectX2(o) - 2, ObjectY2(o) - 2);
  DrawNormalText(Text(o), int16_t(x1 + 3), int16_t(y1 + 11));
}

void Cursor(FarPtr o, uint16_t column) {
  DrawTextCursor(int16_t(ObjectX1(o) + 3), int16_t(ObjectY1(o) + 3), int16_t(column));
}

}  // namespace

void InitEntryFieldClass() {
  if (gState.initCount++ > 0) return;
  InitUIObjects();
  InitUIColours();
  InitKeyboard();
  KindProcs[kEntryFieldKind] =
      UIKindProcs{Draw, PointerInObject, PlacePointerInEntryField, nullptr, Activate, SetEntryFieldEnabled, nullptr};
}

FarPtr CreateEntryField(int16_t x, int16_t y, FarPtr caption, FarPtr buffer, FarPtr allowedChars, uint8_t width,
                        FarPtr dependents, uint16_t dependentCount) {
  return Create(x, y, caption, buffer, allowedChars, width, dependents, dependentCount, true);
}

FarPtr CreateEntryFieldMixedCase(int16_t x, int16_t y, FarPtr caption, FarPtr buffer, FarPtr allowedChars,
                                 uint8_t width, FarPtr dependents, uint16_t dependentCount) {
  return Create(x, y, caption, buffer, allowedChars, width, dependents, dependentCount, false);
}

// A partial overlap counts: a field from 40 to 54 is inside a view that begins at 50.
bool InsideView(FarPtr o) { return ObjectY2(o) >= PointerState.top && ObjectY1(o) <= PointerState.bottom; }

void DrawEntryField(FarPtr o, bool erase) {
  if (!ObjectVisible(o) || !InsideView(o)) return;
  if (erase) {
    slots::ClearRectangle(int16_t(Peek16(o + E::captionX)), int16_t(Peek16(o + E::captionY)), ObjectX2(o),
                          ObjectY2(o));
  }
  DrawEntryFieldText(o);
}

void DrawEntryFieldText(FarPtr o) {
  const FarPtr caption = PeekFar(o + E::caption);
  const int16_t cx = int16_t(Peek16(o + E::captionX)), cy = int16_t(Peek16(o + E::captionY) + 11);
  // A disabled field draws no text at all, so its box looks empty although the buffer is
  // unchanged.
  if (ObjectEnabled(o)) {
    if (!lib::IsNil(caption)) DrawNormalText(caption, cx, cy);
    DrawNormalText(Text(o), int16_t(ObjectX1(o) + 3), int16_t(ObjectY1(o) + 11));
    slots::SetColor(kOutlineColour);
  } else {
    if (!lib::IsNil(caption)) DrawDisabledText(caption, cx, cy);
    slots::SetColor(DisabledTextColour);
  }
  DrawFrame(ObjectX1(o), ObjectY1(o), ObjectX2(o), ObjectY2(o));
}

void SetDependentsEnabled(FarPtr dependents, uint16_t count, bool enable) {
  if (lib::IsNil(dependents)) return;
  for (uint16_t i = 0; i < count; ++i)
    SetUIObjectEnabled(PeekFar(dependents + int(i * DependentRecord::kSize) + DependentRecord::object), enable);
}

bool SetEntryFieldEnabled(FarPtr o, bool enable) {
  const bool changed = enable != ObjectEnabled(o);
  const FarPtr deps = PeekFar(o + E::dependents);
  const uint16_t count = Peek16(o + E::dependentCount);
  if (enable) {
    // With an empty text the dependents stay as they are, because they may be enabled only while
    // there is text.
    if (TextLength(o) > 0) SetDependentsEnabled(deps, count, true);
  } else {
    SetDependentsEnabled(deps, count, false);
  }
  Poke8(o + UIObjectHeader::enabled, enable ? 1 : 0);
  return changed;
}

uint16_t CursorColumnFromPointer(FarPtr o, uint16_t textLength) {
  // The distance has no sign, so 8 pixels left of the text gives column 1, the same as 8 pixels
  // right of it. The result is limited first to the last cell and then to the text length: with
  // width 10 and 6 characters, column 9 becomes 6.
  const int distance = std::abs(PointerState.pointerX - (ObjectX1(o) + 3));
  uint16_t column = uint16_t(distance / 8);
  const uint8_t width = Width(o);
  if (width > 0 && column > width - 1) column = uint16_t(width - 1);
  return std::min(column, textLength);
}

void ActivateEntryField(FarPtr o) {
  PointerOff();
  uint16_t cursor = CursorColumnFromPointer(o, TextLength(o));
  Cursor(o, cursor);
  EditEntryField(o, PeekFar(o + E::allowed), cursor);
  // Takes away the cursor that the key loop left showing, at the column it ended on. This comes
  // before InsertMode is reset, as the cursor was drawn under the mode then in force.
  Cursor(o, cursor);
  InsertMode = true;
  const FarPtr text = Text(o);
  const uint8_t length = Peek8(text);
  if (Peek8(o + E::upperCase) && length > 0) {
    // Byte 0 is the length, so characters start at 1. Only ASCII letters change ('a' 97 becomes
    // 65), and typed letters stay lower case on screen until the edit ends.
    for (uint8_t i = 1; i <= length; ++i) {
      const uint8_t c = Peek8(text + i);
      if (c >= 'a' && c <= 'z') Poke8(text + i, uint8_t(c - 32));
    }
    DrawEntryField(o, true);
  }
  const FarPtr deps = PeekFar(o + E::dependents);
  const uint16_t count = Peek16(o + E::dependentCount);
  if (!lib::IsNil(deps) && count > 0) {
    if (length == 0) SetDependentsEnabled(deps, count, false);
    if (length > 0) SetDependentsEnabled(deps, count, true);
  }
  PointerOn();
}

void EditEntryField(FarPtr o, FarPtr allowedChars, uint16_t& cursor) {
  InsertMode = true;
  const uint16_t width = Width(o);
  const FarPtr text = Text(o);
  for (;;) {
    const KeyCode key = GetKey();
    // These keys are tested before the character set, so no set can turn them into text. Edits go
    // straight into the buffer, so there is nothing to commit or undo here.
    if (key == kKeyEnter || key == kKeyTab || key == kKeyBacktab) return;
    const uint16_t length = Peek8(text);
    // Tested before the editing keys: a set that contains code 8 makes Backspace type a character
    // instead of deleting.
    if (Allowed(allowedChars, key)) {
      // Insert mode needs a spare cell, while overwriting also works in a full field.
      if (InsertMode ? length < width : width > 0) {
        PointerState.pointerX = int16_t(PointerState.pointerX + 8);
        InsertCharAtCursor(text, cursor, uint8_t(key));
        if (cursor > width) cursor = width;
        RedrawText(o);
        // Typing in the last cell steps the cursor back onto it, so in overwrite mode the next
        // character replaces that one.
        if (cursor == width) cursor = uint16_t(width - 1);
        Cursor(o, cursor);
      }
      continue;
    }
    uint16_t to = cursor;
    switch (key) {
      case kKeyLeft:
        if (cursor > 0) to = uint16_t(cursor - 1);
        break;
      case kKeyRight:
        if (cursor < length && cursor + 1 < width) to = uint16_t(cursor + 1);
        break;
      case kKeyHome:
        to = 0;
        break;
      case kKeyEnd:
        // Goes to the cell after the text, or to the last cell if the text fills the box: length 5
        // in width 8 gives 5, length 4 in width 4 gives 3.
        if (cursor < length && cursor + 1 < width) to = std::min<uint16_t>(length, uint16_t(width - 1));
        break;
      case kKeyRubout:
        if (cursor > 0) {
          uint8_t removed = 0;
          DeleteCharBeforeCursor(text, cursor, removed);
          RedrawText(o);
          Cursor(o, cursor);
        }
        continue;
      case kKeyDel:
        if (cursor < length) {
          uint8_t removed = 0;
          DeleteCharAtCursor(text, cursor, removed);
          RedrawText(o);
          Cursor(o, cursor);
        }
        continue;
      case kKeyIns:
        // The cursor must be removed under the old mode and drawn again under the new one.
        Cursor(o, cursor);
        InsertMode = !InsertMode;
        Cursor(o, cursor);
        continue;
      default:
        continue;
    }
    // A key that moves nothing leaves the cursor undisturbed.
    if (to != cursor) {
      Cursor(o, cursor);
      cursor = to;
      Cursor(o, cursor);
    }
  }
}

void PlacePointerInEntryField(FarPtr o) {
  // Seven pixels into the box is 4 past the start of the text, which CursorColumnFromPointer turns
  // into column 0.
  PointerState.pointerX = int16_t(ObjectX1(o) + 7);
  PointerState.pointerY = int16_t(ObjectY1(o) + 7);
}

bool SetObjectVisible(FarPtr o, bool visible) {
  const bool changed = visible != ObjectVisible(o);
  Poke8(o + UIObjectHeader::visible, visible ? 1 : 0);
  return changed;
}

bool PointerInObject(FarPtr o) {
  // Edges count as inside. A caption does not, since x1 lies to its right.
  const PointerStateRecord& p = PointerState;
  return ObjectVisible(o) && ObjectEnabled(o) && p.pointerX >= ObjectX1(o) && p.pointerX <= ObjectX2(o) &&
         p.pointerY >= ObjectY1(o) && p.pointerY <= ObjectY2(o);
}

}  // namespace hub::ui

// UI object kind 0, the entry field: a one-line text box with an optional
// caption, edited in place when activated; its text lives in a counted
// buffer of the caller's, a 256-bit set says which characters may be typed,
// and its dependents are enabled only while the text is not empty. Also the
// visibility switch and the hit test that every kind may use.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// DependentRecord: 12 bytes; arrays of them are owned by the caller.
struct DependentRecord {
  static constexpr uint16_t object = 0;  // far pointer
  static constexpr uint16_t state = 4;   // byte: the check box state that enables it
  static constexpr uint16_t kSize = 12;
};

// EntryFieldObject: 35 bytes behind the header's 11.
struct EntryFieldObject {
  static constexpr uint16_t caption = 11;      // far pointer, counted text or NIL
  static constexpr uint16_t captionX = 15;     // 16-bit signed
  static constexpr uint16_t captionY = 17;     // 16-bit signed, top of the row
  static constexpr uint16_t width = 19;        // byte: character cells of the box
  static constexpr uint16_t buffer = 20;       // far pointer, counted text
  static constexpr uint16_t dependents = 24;   // far pointer to DependentRecords or NIL
  static constexpr uint16_t dependentCount = 28;
  static constexpr uint16_t upperCase = 30;    // byte Boolean
  static constexpr uint16_t allowed = 31;      // far pointer to a 32-byte character set
  static constexpr uint16_t kSize = 35;
};

// Module initialisation (once): the kind-0 procedures.
void InitEntryFieldClass();

FarPtr CreateEntryField(int16_t x, int16_t y, FarPtr caption, FarPtr buffer, FarPtr allowedChars, uint8_t width,
                        FarPtr dependents, uint16_t dependentCount);
FarPtr CreateEntryFieldMixedCase(int16_t x, int16_t y, FarPtr caption, FarPtr buffer, FarPtr allowedChars,
                                 uint8_t width, FarPtr dependents, uint16_t dependentCount);
void DrawEntryField(FarPtr object, bool erase);
bool SetEntryFieldEnabled(FarPtr object, bool enable);
void ActivateEntryField(FarPtr object);
void EditEntryField(FarPtr object, FarPtr allowedChars, uint16_t& cursor);
void PlacePointerInEntryField(FarPtr object);
uint16_t CursorColumnFromPointer(FarPtr object, uint16_t textLength);
void DrawEntryFieldText(FarPtr object);

// Any kind: the visible byte (nothing drawn; TRUE when it changed), and the
// hit test of a visible, enabled object under the pointer.
bool SetObjectVisible(FarPtr object, bool visible);
bool PointerInObject(FarPtr object);

// Whether the object is vertically inside the view (the pointer limits).
bool InsideView(FarPtr object);
// Enables or disables each object of a dependent list.
void SetDependentsEnabled(FarPtr dependents, uint16_t count, bool enable);

}  // namespace hub::ui

// UI object kind 7, the option group (a choice kind): circular option items
// in rows and columns, one of them selected in a caller-owned byte; each item
// may own dependents that are enabled only while it is selected.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// OptionItem: 20 bytes; the caller fills text, spacing and dependents, the
// group the rectangle.
struct OptionItem {
  static constexpr uint16_t x1 = 0, y1 = 2, x2 = 4, y2 = 6;
  static constexpr uint16_t text = 8;      // far pointer; offset FFFFh: an empty slot
  static constexpr uint16_t spacing = 12;  // to the next item; 0 means 18
  static constexpr uint16_t dependents = 14;
  static constexpr uint16_t dependentCount = 18;
  static constexpr uint16_t kSize = 20;
};

// OptionGroupObject: 33 bytes.
struct OptionGroupObject {
  static constexpr uint16_t caption = 11;
  static constexpr uint16_t x = 15;
  static constexpr uint16_t y = 17;
  static constexpr uint16_t itemsPerColumn = 19;  // byte
  static constexpr uint16_t columnStep = 20;
  static constexpr uint16_t selected = 22;        // far pointer to the caller's byte, 1-based, 0 none
  static constexpr uint16_t items = 26;           // far pointer to the OptionItem array
  static constexpr uint16_t itemCount = 30;
  static constexpr uint16_t irregular = 32;       // byte Boolean
  static constexpr uint16_t kSize = 33;
};

// The item's circle: a ring 15 pixels across, 15 rows of 16 bits.
constexpr uint16_t kOptionCircle[15] = {0x07C0, 0x1FF0, 0x3838, 0x701C, 0x600C, 0xC006, 0xC006, 0xC006,
                                        0xC006, 0xC006, 0x600C, 0x701C, 0x3838, 0x1FF0, 0x07C0};

// Module initialisation (once): the kind-7 procedures.
void InitOptionGroupClass();

FarPtr CreateOptionGroup(int16_t x, int16_t y, FarPtr caption, uint8_t itemsPerColumn, uint16_t columnStep,
                         FarPtr selected, FarPtr items, uint16_t itemCount);
void DrawOptionGroup(FarPtr object, bool erase);
bool OptionGroupHitTest(FarPtr object);
void PlacePointerOnOptionGroup(FarPtr object);
void CycleOptionGroup(FarPtr object, uint16_t& choice);
void SelectOptionAtPointer(FarPtr object, uint16_t& choice);
bool SetOptionGroupEnabled(FarPtr object, bool enable);

}  // namespace hub::ui

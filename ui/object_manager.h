// The UI object manager: the table of registered objects (byte records in
// machine memory that begin with UIObjectHeader), the dispatch of each
// generic operation to the procedures of the object's kind, the stack of
// nested dialog scopes, the keyboard focus and the dialog key loop.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"
#include "ui/key_names.h"

namespace hub::ui {

using hub::pc::FarPtr;

// UIObjectHeader: the first 11 bytes of every object.
struct UIObjectHeader {
  static constexpr uint16_t kind = 0;     // byte, UIObjectKind
  static constexpr uint16_t enabled = 1;  // byte Boolean
  static constexpr uint16_t visible = 2;  // byte Boolean
  static constexpr uint16_t x1 = 3, y1 = 5, x2 = 7, y2 = 9;  // 16-bit signed, world pixels
  static constexpr uint16_t kSize = 11;
};

// UIObjectKind.
enum UIObjectKind : uint8_t {
  kEntryFieldKind = 0,
  kDecimalRangeKind = 1,
  kCardinalRangeKind = 2,
  kReservedKind3 = 3,
  kLongRangeKind = 4,
  kButtonKind = 5,
  kCheckBoxKind = 6,
  kOptionGroupKind = 7,
  kColourRowKind = 8,
  kScrollingListKind = 9,
  kLabelledValueKind = 10,
  kReservedKind11 = 11,
  kFirstUserKind = 12,
  kFirstUserChoiceKind = 128,
};
// The far pointer at bytes 20-23 of kinds 1 to 4: a block freed with the object.
constexpr uint16_t kRangeBlockOffset = 20;

// One record of procedures per kind. Draw's reset matters to the scrolling
// list and the user kinds; Activate's choice to the choice kinds (and the
// user kinds); Destroy only to the user kinds. An empty slot is never called.
struct UIKindProcs {
  void (*Draw)(FarPtr object, bool erase, bool reset) = nullptr;
  bool (*HitTest)(FarPtr object) = nullptr;
  void (*PlacePointer)(FarPtr object) = nullptr;
  void (*CycleValue)(FarPtr object, uint16_t& choice) = nullptr;
  void (*Activate)(FarPtr object, uint16_t& choice) = nullptr;
  bool (*SetEnabled)(FarPtr object, bool enable) = nullptr;
  void (*Destroy)(FarPtr object, uint8_t& status) = nullptr;
};
constexpr unsigned kSystemKinds = 12;
extern UIKindProcs KindProcs[kSystemKinds];  // filled by each kind's initialisation
extern UIKindProcs UserKindProcs;            // kinds 12-255; nothing in this system fills it

struct DialogScopeRecord {
  uint16_t first = 0;                 // index of the scope's first object
  void (*redraw)(bool) = nullptr;     // nullptr: does nothing
};
constexpr uint16_t kMaxDialogScopes = 7;

// Exported state.
extern FarPtr UIObjectTable;  // array of far pointers to objects, 1-based
extern uint16_t initial_UIobjects;
extern uint16_t UIObjectsPerExtraBlock;
extern uint16_t ScopeLevel;
extern DialogScopeRecord DialogScope[kMaxDialogScopes + 1];  // 1-based
extern uint16_t FocusIndex;
extern uint16_t ChoiceIndex;
extern void (*RedrawAllHook)(bool clear);

// The storage procedures: the UIHeap's by default; HUBMAIN puts in StackHeap's.
struct UIStorageProcs {
  FarPtr (*Allocate)(uint32_t size, uint8_t& status);
  void (*Free)(FarPtr block, uint8_t& status);
  void (*PushLevel)();
  void (*PopLevel)();
};
extern UIStorageProcs UIStorage;

// Settings the boxes and the help viewer read, aimed by the program at
// variables of its own: NUL-terminated texts and a byte Boolean. NIL (until
// the program aims them) reads as an empty text and FALSE.
extern FarPtr HelpDirectory;
extern FarPtr ViewOutputFile;
extern FarPtr EditorProgramName;
extern FarPtr EditorOptionText;
extern FarPtr EditorFound;

// Module initialisation (once).
void InitUIObjects();

uint16_t UIObjectCount();
uint16_t UIObjectCapacity();
FarPtr UIObjectAt(uint16_t index);  // 1-based; NIL outside the table

void RegisterUIObject(FarPtr object);
// Writes a new object's header: its kind, enabled and visible, and its extent.
void SetObjectHeader(FarPtr object, UIObjectKind kind, int x1, int y1, int x2, int y2);
bool UnregisterUIObject(FarPtr object);
void DestroyUIObject(FarPtr object);

void OpenDialogScope(void (*redraw)(bool));
void CloseDialogScope();

void DrawUIObject(FarPtr object);
void RedrawAllObjects(bool clear);
void RedrawArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool erase);
void RedrawTopScope(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool erase);

FarPtr DialogKeyLoop();
FarPtr ActivateObjectAtPointer();
void FocusNextObject();
void FocusPreviousObject();
void FocusFirstObject();
void FocusLastObject();
void PageViewUp();
void PageViewDown();
void CycleFocusedObject();

void PlacePointerOnObject(FarPtr object);
void SetUIObjectEnabled(FarPtr object, bool enable);
void EnableUIObject(FarPtr object);
void DisableUIObject(FarPtr object);

// Header fields of an object.
uint8_t ObjectKind(FarPtr object);
bool ObjectEnabled(FarPtr object);
bool ObjectVisible(FarPtr object);
int16_t ObjectX1(FarPtr object);
int16_t ObjectY1(FarPtr object);
int16_t ObjectX2(FarPtr object);
int16_t ObjectY2(FarPtr object);

}  // namespace hub::ui

/*
 * Keeps a 1-based table of far pointers to interface objects and routes each operation to the
 * procedures chosen by the object's kind byte. InitUIObjects comes first; registering then appends
 * to the table, and an open dialog scope owns the table's tail from its first index on. Focus
 * moves and hit tests search that tail, while a full redraw walks the whole table. DialogKeyLoop
 * turns keys into focus moves, paging or pointer movement until Enter activates what lies under
 * the pointer. FocusIndex, ChoiceIndex and PointerState are shared by these steps, so they must be
 * changed together.
 */
#include "ui/object_manager.h"

#include <string>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "lib/heaps.h"
#include "platform/machine/memory.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"

namespace hub::ui {
namespace {

using pc::Peek8;
using pc::Peek16;

constexpr uint16_t kDefaultObjects = 150;
constexpr uint16_t kDefaultExtraObjects = 20;
// The pointer is near an edge when it is less than 10 units inside it or lies beyond it: with top
// at 100, y = 109 counts and y = 110 does not.
constexpr int16_t kNearLimit = 10;
constexpr int16_t kPageStep = 11;

// A capacity of 0 means that the table has not been allocated yet; count is both the number of
// entries and the index of the last one.
struct ModuleState {
  int initCount = 0;
  uint16_t count = 0;
  uint16_t capacity = 0;
};
ModuleState gState;

// Stands in as the default hook, so RedrawAllObjects can call the hook without a null test.
void NoHook(bool) {}

[[noreturn]] void FullTableExit(std::string_view text) {
  lib::WriteConsoleString(text);
  lib::WriteConsoleString("\r\n");
  lib::ExitProgram(lib::kExitUiMemory);
}

// The kind's procedure; a kind without one is a programming-sequence error.
template <class Slot>
Slot Need(Slot slot, uint8_t kind) {
  if (!slot) {
    // The kind number in the message shows whose initialisation has to fill the empty slot.
    lib::SequenceError("\r\nProgram Error:\r\n    UI object of kind " + std::to_string(kind) +
                       " has no procedures.\r\n");
  }
  return slot;
}

// Kinds 0 to 11 have an entry of their own. Kinds from 12 up share one record, and the test also
// keeps the index inside KindProcs.
const UIKindProcs& ProcsOf(uint8_t kind) { return kind < kSystemKinds ? KindProcs[kind] : UserKindProcs; }

bool IsChoiceKind(uint8_t kind) {
  return kind == kOptionGroupKind || kind == kColourRowKind || kind == kScrollingListKind ||
         kind >= kFirstUserChoiceKind;
}

void AllocateTable() {
  // The heap is told the object counts before its first allocation here. An entry takes 4 bytes,
  // so the default 150 objects need 600. The capacity is fixed from then on; raising
  // initial_UIobjects later does not enlarge the table.
  lib::SetUIHeapObjectCounts(initial_UIobjects, UIObjectsPerExtraBlock);
  uint8_t status = 0;
  UIObjectTable = UIStorage.Allocate(uint32_t(initial_UIobjects) * 4, status);
  gState.capacity = initial_UIobjects;
}

// Entry 1 lies at byte 0 and entry 3 at byte 8.
void StoreEntry(uint16_t index, FarPtr object) { pc::PokeFar(UIObjectTable + int(4 * (index - 1)), object); }

bool CanTakeFocus(uint16_t index) {
  const FarPtr o = UIObjectAt(index);
  return ObjectEnabled(o) && ObjectKind(o) != kLabelledValueKind;
}

// The objects of the current scope: [first, count]; empty when first > count.
uint16_t ScopeFirst() { return ScopeLevel > 0 ? DialogScope[ScopeLevel].first : 1; }

// The paging functions ask this first, so the view does not move when the scope has nothing to
// focus.
bool AnyFocusable() {
  for (uint16_t i = ScopeFirst(); i <= gState.count; ++i)
    if (CanTakeFocus(i)) return true;
  return false;
}

// ChoiceIndex belongs to the object that had the focus, so it starts again at 1 for the new one.
void MoveFocusTo(uint16_t index) {
  PointerOff();
  ChoiceIndex = 1;
  FocusIndex = index;
  PlacePointerOnObject(UIObjectAt(index));
  PointerOn();
}

// The first focusable object from `from` on within the scope, wrapping to the
// scope's first, each object at most once; 0 when none.
uint16_t SearchForward(uint16_t from, bool wrap) {
  const uint16_t lo = ScopeFirst(), hi = gState.count;
  if (lo > hi) return 0;
  uint16_t i = from < lo || from > hi ? lo : from;
  // The counter n limits the search to one visit per object, so it ends even when nothing can take
  // the focus. In scope 4 to 6 with only 5 focusable, a search from 6 tries 6, 4 and 5.
  for (uint16_t n = uint16_t(hi - lo + 1); n > 0; --n) {
    if (CanTakeFocus(i)) return i;
    if (i == hi && !wrap) return 0;
    i = i == hi ? lo : uint16_t(i + 1);
  }
  return 0;
}

uint16_t SearchBackward(uint16_t from, bool wrap) {
  const uint16_t lo = ScopeFirst(), hi = gState.count;
  if (lo > hi) return 0;
  // Mirror of SearchForward: a start outside the scope becomes its last object, and wrapping goes
  // from the first object to the last.
  uint16_t i = from < lo || from > hi ? hi : from;
  for (uint16_t n = uint16_t(hi - lo + 1); n > 0; --n) {
    if (CanTakeFocus(i)) return i;
    if (i == lo && !wrap) return 0;
    i = i == lo ? hi : uint16_t(i - 1);
  }
  return 0;
}

// In an empty scope the first index is count + 1, so no index passes.
bool InScope(uint16_t index) { return index >= ScopeFirst() && index <= gState.count; }

void FollowFocusWithView() {
  const PointerStateRecord& p = PointerState;
  if (p.pointerY < p.top + kNearLimit || p.pointerY > p.bottom - kNearLimit || p.pointerX < p.left + kNearLimit ||
      p.pointerX > p.right - kNearLimit) {
    lib::ApplProcVars.RecalculateScreen(true, true);
  }
}

}  // namespace

UIKindProcs KindProcs[kSystemKinds];
UIKindProcs UserKindProcs;
FarPtr UIObjectTable = lib::kNilPtr;
uint16_t initial_UIobjects = kDefaultObjects;
uint16_t UIObjectsPerExtraBlock = kDefaultExtraObjects;
uint16_t ScopeLevel = 0;
DialogScopeRecord DialogScope[kMaxDialogScopes + 1];
uint16_t FocusIndex = 0;
uint16_t ChoiceIndex = 1;
void (*RedrawAllHook)(bool clear) = NoHook;
FarPtr HelpDirectory = lib::kNilPtr;
FarPtr ViewOutputFile = lib::kNilPtr;
FarPtr EditorProgramName = lib::kNilPtr;
FarPtr EditorOptionText = lib::kNilPtr;
FarPtr EditorFound = lib::kNilPtr;
UIStorageProcs UIStorage = {lib::UIHeapAllocate, lib::UIHeapFree, lib::PushUIHeapLevel, lib::PopUIHeapLevel};

uint8_t ObjectKind(FarPtr o) { return Peek8(o + UIObjectHeader::kind); }
bool ObjectEnabled(FarPtr o) { return Peek8(o + UIObjectHeader::enabled) != 0; }
bool ObjectVisible(FarPtr o) { return Peek8(o + UIObjectHeader::visible) != 0; }
// Coordinates are stored as unsigned words; the cast restores the sign, so FFFB hex reads as -5.
int16_t ObjectX1(FarPtr o) { return int16_t(Peek16(o + UIObjectHeader::x1)); }
int16_t ObjectY1(FarPtr o) { return int16_t(Peek16(o + UIObjectHeader::y1)); }
int16_t ObjectX2(FarPtr o) { return int16_t(Peek16(o + UIObjectHeader::x2)); }
int16_t ObjectY2(FarPtr o) { return int16_t(Peek16(o + UIObjectHeader::y2)); }

void InitUIObjects() {
  // Later calls only raise the counter, so a second module's initialisation cannot discard objects
  // that are already registered.
  if (gState.initCount++ > 0) return;
  lib::InitExits();
  lib::InitDOSServices();
  InitKeyboard();
  lib::InitUIHeap();
  initial_UIobjects = kDefaultObjects;
  UIObjectsPerExtraBlock = kDefaultExtraObjects;
  UIObjectTable = lib::kNilPtr;
  gState.capacity = 0;
  gState.count = 0;
  ScopeLevel = 0;
  FocusIndex = 0;
  ChoiceIndex = 1;
  RedrawAllHook = NoHook;
  UIStorage = {lib::UIHeapAllocate, lib::UIHeapFree, lib::PushUIHeapLevel, lib::PopUIHeapLevel};
  for (DialogScopeRecord& s : DialogScope) s = DialogScopeRecord{};
}

uint16_t UIObjectCount() { return gState.count; }
uint16_t UIObjectCapacity() { return gState.capacity; }

FarPtr UIObjectAt(uint16_t index) {
  // Index 0 also stands for no focus, so looking up FocusIndex before any focus is set gives NIL.
  if (index < 1 || index > gState.count) return lib::kNilPtr;
  return pc::PeekFar(UIObjectTable + int(4 * (index - 1)));
}

void SetObjectHeader(FarPtr object, UIObjectKind kind, int x1, int y1, int x2, int y2) {
  pc::Poke8(object + UIObjectHeader::kind, kind);
  pc::Poke8(object + UIObjectHeader::enabled, 1);
  pc::Poke8(object + UIObjectHeader::visible, 1);
  pc::Poke16(object + UIObjectHeader::x1, uint16_t(x1));
  pc::Poke16(object + UIObjectHeader::y1, uint16_t(y1));
  pc::Poke16(object + UIObjectHeader::x2, uint16_t(x2));
  pc::Poke16(object + UIObjectHeader::y2, uint16_t(y2));
}

void RegisterUIObject(FarPtr object) {
  // At a registration with no scope open; OpenDialogScope takes it earlier,
  // so that it never lies in a level a scope pops.
  if (gState.capacity == 0) AllocateTable();
  // The table does not grow: when count has reached the capacity, the program ends before anything
  // is written past the last entry.
  if (gState.count >= gState.capacity) FullTableExit("Too many UI objects -- increase 'initial_UIobjects'");
  ++gState.count;
  StoreEntry(gState.count, object);
}

bool UnregisterUIObject(FarPtr object) {
  for (uint16_t i = 1; i <= gState.count; ++i) {
    if (UIObjectAt(i) != object) continue;
    // Closes the gap: with 5 entries and the second removed, entries 3 to 5 move to 2 to 4. The
    // count must drop after the loop, because UIObjectAt returns NIL beyond it and the last move
    // would store NIL.
    for (uint16_t j = i; j < gState.count; ++j) StoreEntry(j, UIObjectAt(uint16_t(j + 1)));
    --gState.count;
    DestroyUIObject(object);
    return true;
  }
  return false;
}

void DestroyUIObject(FarPtr object) {
  const uint8_t kind = ObjectKind(object);
  uint8_t status = 0;
  // A user kind's Destroy has to release the object itself too, as nothing is freed here after it.
  if (kind >= kFirstUserKind) {
    Need(UserKindProcs.Destroy, kind)(object, status);
    return;
  }
  if (kind >= kDecimalRangeKind && kind <= kLongRangeKind) {
    // The second block goes first, because its address is stored inside the object.
    const FarPtr block = pc::PeekFar(object + kRangeBlockOffset);
    if (!lib::IsNil(block)) UIStorage.Free(block, status);
  }
  UIStorage.Free(object, status);
}

void OpenDialogScope(void (*redraw)(bool)) {
  if (ScopeLevel >= kMaxDialogScopes) FullTableExit("Too many dialog scopes -- at most 7 may be open");
  if (gState.capacity == 0) AllocateTable();
  lib::SetUIHeapObjectCounts(initial_UIobjects, UIObjectsPerExtraBlock);
  UIStorage.PushLevel();
  ++ScopeLevel;
  // The scope starts at the next free index: with 5 objects registered it is 6. FocusIndex 1 then
  // lies outside the scope, so the first Tab begins at the scope's first object.
  DialogScope[ScopeLevel] = DialogScopeRecord{uint16_t(gState.count + 1), redraw};
  FocusIndex = 1;
  ChoiceIndex = 1;
}

void CloseDialogScope() {
  if (ScopeLevel == 0) return;
  // Objects go from last to first, so no entries need to move. They must be freed before PopLevel
  // removes the storage level that was pushed for them.
  const uint16_t first = DialogScope[ScopeLevel].first;
  while (gState.count >= first && gState.count > 0) UnregisterUIObject(UIObjectAt(gState.count));
  FocusIndex = 1;
  ChoiceIndex = 1;
  UIStorage.PopLevel();
  DialogScope[ScopeLevel] = DialogScopeRecord{};
  --ScopeLevel;
}

void DrawUIObject(FarPtr object) {
  const uint8_t kind = ObjectKind(object);
  Need(ProcsOf(kind).Draw, kind)(object, false, false);
}

void RedrawAllObjects(bool clear) {
  PointerOff();
  // The hook draws first and the objects follow in table order, so inner scopes are painted over
  // outer ones.
  RedrawAllHook(clear);
  for (uint16_t i = 1; i <= gState.count; ++i) {
    // The redraw of the last open scope that begins here: the scope that
    // owns the object, also when empty scopes share its index.
    for (uint16_t s = ScopeLevel; s >= 1; --s) {
      // If scopes 1 and 2 both begin at 6, s starts at 2 and matches; the break keeps the redraw
      // of the empty scope 1 from running.
      if (DialogScope[s].first != i) continue;
      if (DialogScope[s].redraw) DialogScope[s].redraw(true);
      break;
    }
    DrawUIObject(UIObjectAt(i));
  }
  PointerOn();
}

void RedrawArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool erase) {
  // The pointer is hidden before the erase as well, since RedrawAllObjects would hide it only
  // afterwards. The redraw covers every object, not just those inside the rectangle.
  PointerOff();
  if (erase) slots::ClearRectangle(x1, y1, x2, y2);
  RedrawAllObjects(false);
  PointerOn();
}

void RedrawTopScope(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool erase) {
  PointerOff();
  if (erase) slots::ClearRectangle(x1, y1, x2, y2);
  // With a scope open, its own redraw and objects are enough, and the scopes beneath are left as
  // they are.
  if (ScopeLevel > 0) {
    if (DialogScope[ScopeLevel].redraw) DialogScope[ScopeLevel].redraw(false);
    for (uint16_t i = DialogScope[ScopeLevel].first; i <= gState.count; ++i) DrawUIObject(UIObjectAt(i));
  } else {
    RedrawAllObjects(false);
  }
  PointerOn();
}

FarPtr ActivateObjectAtPointer() {
  for (uint16_t i = ScopeFirst(); i <= gState.count; ++i) {
    const FarPtr o = UIObjectAt(i);
    const uint8_t kind = ObjectKind(o);
    if (kind == kLabelledValueKind) continue;
    const UIKindProcs& procs = ProcsOf(kind);
    if (!Need(procs.HitTest, kind)(o)) continue;
    uint16_t choice = 1;
    Need(procs.Activate, kind)(o, choice);
    // Other kinds always leave 1 here, whatever Activate wrote. Kinds 12 to 127 keep their value
    // although IsChoiceKind is false for them.
    ChoiceIndex = IsChoiceKind(kind) || kind >= kFirstUserKind ? choice : 1;
    FocusIndex = i;
    return o;
  }
  return lib::kNilPtr;
}

void FocusNextObject() {
  // The search starts one past the focus, or at the scope's first object after the last, so the
  // focused object is tried last.
  const uint16_t from = InScope(FocusIndex) ? uint16_t(FocusIndex == gState.count ? ScopeFirst() : FocusIndex + 1)
                                            : ScopeFirst();
  if (const uint16_t i = SearchForward(from, true)) MoveFocusTo(i);
}

void FocusPreviousObject() {
  // Staying 0 means that the focus does not move, as when Backtab is pressed on the first object
  // of a scope.
  uint16_t i = 0;
  if (!InScope(FocusIndex)) {
    i = SearchBackward(gState.count, true);
  } else if (ScopeLevel == 0) {
    i = SearchBackward(FocusIndex == 1 ? gState.count : uint16_t(FocusIndex - 1), true);
  } else if (FocusIndex > ScopeFirst()) {
    // Inside a scope Backtab does not wrap: from the scope's first focusable
    // object it stays there.
    i = SearchBackward(uint16_t(FocusIndex - 1), false);
  }
  if (i) MoveFocusTo(i);
}

void FocusFirstObject() {
  if (const uint16_t i = SearchForward(ScopeFirst(), false)) MoveFocusTo(i);
}

void FocusLastObject() {
  if (const uint16_t i = SearchBackward(gState.count, false)) MoveFocusTo(i);
}

void PageViewUp() {
  if (!AnyFocusable()) return;
  PointerStateRecord& p = PointerState;
  // Puts the pointer 11 units above the view before the recalculation. p is a reference, so the
  // comparisons below use the edges as they stand after RecalculateScreen.
  p.pointerY = int16_t(p.top - kPageStep);
  PointerOn();
  lib::ApplProcVars.RecalculateScreen(false, true);
  ChoiceIndex = 1;
  PointerOff();
  const uint16_t lo = ScopeFirst();
  // Steps back to an object that starts at or above the top, then forward to the first focusable
  // one below it. With y1 of 50, 100, 150 and 200, focus 4 and top 120, i stops at 2 and the
  // target is 3.
  uint16_t i = InScope(FocusIndex) ? FocusIndex : gState.count;
  while (i >= lo && ObjectY1(UIObjectAt(i)) > p.top) --i;
  uint16_t target = 0;
  if (i < lo) {
    target = SearchForward(lo, false);
  } else {
    for (uint16_t j = i; j <= gState.count && !target; ++j)
      if (CanTakeFocus(j) && ObjectY1(UIObjectAt(j)) > p.top) target = j;
  }
  // MoveFocusTo is not needed: the pointer is already off and ChoiceIndex reset, and PointerOn
  // must follow even without a target.
  if (target) {
    FocusIndex = target;
    PlacePointerOnObject(UIObjectAt(target));
  }
  PointerOn();
}

void PageViewDown() {
  if (!AnyFocusable()) return;
  PointerStateRecord& p = PointerState;
  p.pointerY = int16_t(p.bottom + kPageStep);
  PointerOn();
  lib::ApplProcVars.RecalculateScreen(false, true);
  ChoiceIndex = 1;
  PointerOff();
  const uint16_t lo = ScopeFirst(), hi = gState.count;
  // Mirror of PageViewUp using lower edges: with y2 of 60, 110, 160 and 210, focus 1 and bottom
  // 170, i stops at 4 and the target is 3. If all end above the bottom, the last focusable object
  // is taken.
  uint16_t i = InScope(FocusIndex) ? FocusIndex : lo;
  while (i <= hi && ObjectY2(UIObjectAt(i)) < p.bottom) ++i;
  uint16_t target = 0;
  if (i > hi) {
    target = SearchBackward(hi, false);
  } else {
    for (uint16_t j = i; j >= lo && !target; --j)
      if (CanTakeFocus(j) && ObjectY2(UIObjectAt(j)) < p.bottom) target = j;
  }
  if (target) {
    FocusIndex = target;
    PlacePointerOnObject(UIObjectAt(target));
  }
  PointerOn();
}

void CycleFocusedObject() {
  PointerOff();
  // The first Space after a focus move asks for choice 2. ChoiceIndex is passed by reference, so
  // the kind's procedure can correct a number past its last choice.
  ++ChoiceIndex;
  const FarPtr o = UIObjectAt(FocusIndex);
  if (!lib::IsNil(o)) {
    const uint8_t kind = ObjectKind(o);
    if (kind == kOptionGroupKind || kind == kColourRowKind || kind == kScrollingListKind ||
        kind >= kFirstUserChoiceKind) {
      Need(ProcsOf(kind).CycleValue, kind)(o, ChoiceIndex);
    }
  }
  PointerOn();
}

FarPtr DialogKeyLoop() {
  for (;;) {
    const KeyCode key = GetKey();
    switch (key) {
      // Enter is the one way out of the loop, and the result is NIL when the pointer is on no
      // object, so callers must expect that.
      case kKeyEnter: return ActivateObjectAtPointer();
      case kKeyTab: FocusNextObject(); break;
      case kKeyBacktab: FocusPreviousObject(); break;
      case kKeyHome: FocusFirstObject(); break;
      case kKeyEnd: FocusLastObject(); break;
      // Paging has already recalculated the screen, so continue skips the follow-up that the focus
      // keys need.
      case kKeyPgUp: PageViewUp(); continue;
      case kKeyPgDn: PageViewDown(); continue;
      case kKeySpace: CycleFocusedObject(); break;
      default: MovePointerByKey(key); continue;
    }
    FollowFocusWithView();
  }
}

void PlacePointerOnObject(FarPtr object) {
  const uint8_t kind = ObjectKind(object);
  if (kind == kLabelledValueKind) return;
  Need(ProcsOf(kind).PlacePointer, kind)(object);
}

void SetUIObjectEnabled(FarPtr object, bool enable) {
  const uint8_t kind = ObjectKind(object);
  // Returns before the slots are looked up, so a colour row needs no SetEnabled procedure.
  if (kind == kColourRowKind) return;
  const UIKindProcs& procs = ProcsOf(kind);
  // The object is redrawn, with erase set, only when SetEnabled returns true.
  if (Need(procs.SetEnabled, kind)(object, enable)) Need(procs.Draw, kind)(object, true, false);
}

void EnableUIObject(FarPtr object) { SetUIObjectEnabled(object, true); }
void DisableUIObject(FarPtr object) { SetUIObjectEnabled(object, false); }

}  // namespace hub::ui

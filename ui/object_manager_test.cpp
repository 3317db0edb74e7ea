// The object table, dialog scopes, focus walks, activation and redraws, with
// a stand-in kind whose procedures log what the manager asks of them.
#include "ui/object_manager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/heaps.h"
#include "platform/machine/memory.h"
#include "ui/keyboard.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

constexpr uint16_t kTagOffset = UIObjectHeader::kSize;  // the stand-in's one field: its tag letter
std::string gLog;

char Tag(FarPtr o) { return char(pc::Peek8(o + kTagOffset)); }
void LogDraw(FarPtr o, bool, bool) { gLog += Tag(o); }
bool PointerInside(FarPtr o) {
  const PointerStateRecord& p = PointerState;
  return ObjectVisible(o) && p.pointerX >= ObjectX1(o) && p.pointerX <= ObjectX2(o) && p.pointerY >= ObjectY1(o) &&
         p.pointerY <= ObjectY2(o);
}
void PointerToCentre(FarPtr o) {
  PointerState.pointerX = int16_t((ObjectX1(o) + ObjectX2(o)) / 2);
  PointerState.pointerY = int16_t((ObjectY1(o) + ObjectY2(o)) / 2);
}
void LogActivate(FarPtr o, uint16_t& choice) {
  gLog += std::string("!") + Tag(o);
  choice = 3;
}
void LogCycle(FarPtr o, uint16_t& choice) { gLog += std::string("~") + Tag(o) + std::to_string(choice); }
bool ChangeEnabled(FarPtr o, bool enable) {
  const bool was = ObjectEnabled(o);
  pc::Poke8(o + UIObjectHeader::enabled, enable ? 1 : 0);
  return was != enable;
}

void RedrawScope1(bool all) { gLog += all ? "[1]" : "[1f]"; }
void RedrawScope2(bool all) { gLog += all ? "[2]" : "[2f]"; }
void RedrawScope3(bool all) { gLog += all ? "[3]" : "[3f]"; }

std::vector<std::string> gFreed;
FarPtr LoggedAllocate(uint32_t size, uint8_t& status) { return lib::UIHeapAllocate(size, status); }
void LoggedFree(FarPtr block, uint8_t&) {
  gFreed.push_back(pc::Peek8(block + kTagOffset) ? std::string(1, Tag(block)) : std::string("?"));
}
void NoLevel() {}

class ObjectManager : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UiRig>();
    InitUIObjects();
    // The manager's state outlives a machine: each test starts from the defaults.
    while (ScopeLevel > 0) CloseDialogScope();
    ResetManagerForTest();
    const UIKindProcs stand_in{LogDraw, PointerInside, PointerToCentre, LogCycle, LogActivate, ChangeEnabled, nullptr};
    for (uint8_t kind : {kEntryFieldKind, kButtonKind, kCheckBoxKind, kOptionGroupKind, kScrollingListKind})
      KindProcs[kind] = stand_in;
    KindProcs[kLabelledValueKind] = UIKindProcs{LogDraw, nullptr, nullptr, nullptr, nullptr, ChangeEnabled, nullptr};
    gLog.clear();
    gFreed.clear();
  }
  void TearDown() override {
    for (UIKindProcs& k : KindProcs) k = UIKindProcs{};
  }
  static void ResetManagerForTest();

  // An object of the stand-in kind: tag, kind, enabled, rectangle.
  FarPtr Make(char tag, uint8_t kind = kButtonKind, bool enabled = true, int x1 = 0, int y1 = 0, int x2 = 9,
              int y2 = 9, bool visible = true) {
    uint8_t status = 0;
    const FarPtr o = UIStorage.Allocate(16, status);
    pc::Poke8(o + UIObjectHeader::kind, kind);
    pc::Poke8(o + UIObjectHeader::enabled, enabled);
    pc::Poke8(o + UIObjectHeader::visible, visible);
    pc::Poke16(o + UIObjectHeader::x1, uint16_t(x1));
    pc::Poke16(o + UIObjectHeader::y1, uint16_t(y1));
    pc::Poke16(o + UIObjectHeader::x2, uint16_t(x2));
    pc::Poke16(o + UIObjectHeader::y2, uint16_t(y2));
    pc::Poke8(o + kTagOffset, uint8_t(tag));
    RegisterUIObject(o);
    return o;
  }
  // Objects from a pattern: a letter per object; upper case enabled, lower
  // case disabled, '=' a labelled value, '*' an invisible enabled object,
  // '(' opens a scope (no object). Objects stand 20 pixels apart downwards.
  void Build(const std::string& pattern) {
    int y = 20;
    for (char c : pattern) {
      if (c == '(') {
        OpenDialogScope(nullptr);
        continue;
      }
      const bool labelled = c == '=';
      const bool invisible = c == '*';
      const char tag = labelled ? 'v' : invisible ? 'i' : c;
      Make(tag, labelled ? kLabelledValueKind : kButtonKind, labelled || invisible || std::isupper(c), 10, y, 100,
           y + 10, !invisible);
      y += 20;
    }
  }

  std::unique_ptr<UiRig> rig_;
};

void ObjectManager::ResetManagerForTest() {
  // Unregister whatever an earlier test left at level 0.
  while (UIObjectCount() > 0) UnregisterUIObject(UIObjectAt(UIObjectCount()));
  initial_UIobjects = 150;
  UIStorage = {lib::UIHeapAllocate, lib::UIHeapFree, lib::PushUIHeapLevel, lib::PopUIHeapLevel};
  RedrawAllHook = [](bool) {};
  FocusIndex = 1;
  ChoiceIndex = 1;
}

TEST_F(ObjectManager, FocusWalksStayInTheScopeAndEnd) {
  using Move = void (*)();
  struct Case {
    const char* what;
    std::string pattern;
    uint16_t start;  // FocusIndex before the moves
    std::vector<std::pair<Move, uint16_t>> moves;  // each move and FocusIndex after it
  } cases[] = {
      {"Tab skips labelled and disabled objects and wraps", "A=bC", 1,
       {{FocusNextObject, 4}, {FocusNextObject, 1}}},
      {"invisible objects take the focus", "A*B", 1, {{FocusNextObject, 2}, {FocusNextObject, 3}}},
      {"Backtab at level 0 wraps from the first", "AbC", 1, {{FocusPreviousObject, 3}, {FocusPreviousObject, 1}}},
      {"Tab in a scope wraps to the scope's first focusable", "AB(=CdE", 7,
       {{FocusNextObject, 4}, {FocusNextObject, 6}, {FocusNextObject, 4}}},
      {"Backtab in a scope stops at its first focusable, also behind a labelled value", "AB(=CdE", 6,
       {{FocusPreviousObject, 4}, {FocusPreviousObject, 4}}},
      {"Backtab stays when the scope begins with a disabled object", "A(bC", 3, {{FocusPreviousObject, 3}}},
      {"Home and End in a scope", "AB(=Cd", 1, {{FocusLastObject, 4}, {FocusFirstObject, 4}}},
      {"End skips backwards to a focusable object", "ABc=", 1, {{FocusLastObject, 2}}},
      {"no focusable object in the scope: every move stays", "AB(=c", 2,
       {{FocusNextObject, 2}, {FocusPreviousObject, 2}, {FocusFirstObject, 2}, {FocusLastObject, 2}}},
      {"an empty scope: every move stays", "AB(", 2,
       {{FocusNextObject, 2}, {FocusPreviousObject, 2}, {FocusFirstObject, 2}, {FocusLastObject, 2},
        {PageViewUp, 2}, {PageViewDown, 2}}},
      {"nested scopes: only the inner one", "A(B(CD", 3, {{FocusNextObject, 4}, {FocusNextObject, 3}}},
  };
  for (const Case& c : cases) {
    while (ScopeLevel > 0) CloseDialogScope();
    ResetManagerForTest();
    Build(c.pattern);
    FocusIndex = c.start;
    PointerState.pointerX = 500;
    PointerState.pointerY = 400;
    for (const auto& [move, want] : c.moves) {
      move();
      EXPECT_EQ(FocusIndex, want) << c.what;
    }
    bool moved = false;
    for (const auto& m : c.moves) moved = moved || m.second != c.start;
    if (!moved) {
      EXPECT_EQ(PointerState.pointerX, 500) << c.what << ": the pointer stays";
    } else {
      EXPECT_TRUE(PointerInside(UIObjectAt(FocusIndex))) << c.what << ": the pointer is on the focus";
    }
  }
}

TEST_F(ObjectManager, PagingMovesTheViewAndTheFocusToAnObjectInIt) {
  // Object k spans y 20k to 20k + 10 in a world 2000 pixels tall; k = 34 is disabled.
  std::string pattern(60, 'A');
  pattern[33] = 'a';
  Build(pattern);
  PointerState.worldHeight = 2000;
  FocusIndex = 1;
  PageViewDown();
  // Centred on the pointer pushed 11 below the old bottom (469): a view of 459.
  EXPECT_EQ(PointerState.top, 480 - 229);
  EXPECT_EQ(PointerState.bottom, 480 - 229 + 459);
  EXPECT_EQ(FocusIndex, 33);  // the last focusable object wholly above the new bottom
  EXPECT_TRUE(PointerInside(UIObjectAt(33)));
  PageViewUp();
  EXPECT_EQ(PointerState.top, 251 - 11 - 229);
  EXPECT_EQ(FocusIndex, 1);  // every object begins below the new top: the first focusable
}

TEST_F(ObjectManager, EnterActivatesTheFirstHitOfTheCurrentScopeOnly) {
  Make('A', kButtonKind, true, 0, 0, 100, 100);
  OpenDialogScope(nullptr);
  Make('B', kButtonKind, true, 50, 50, 150, 150);
  Make('C', kOptionGroupKind, true, 0, 0, 200, 200);  // overlaps B, registered later
  Make('L', kLabelledValueKind, true, 0, 0, 300, 300);
  struct Case {
    int x, y;
    char want;  // 0: NIL
    uint16_t focus, choice;
  } cases[] = {
      {60, 60, 'B', 2, 1},   // B and C overlap: the first registered
      {10, 10, 'C', 3, 3},   // A is in the outer scope; C is a choice kind: its choice
      {250, 250, 0, 3, 3},   // only the labelled value: NIL, nothing changes
  };
  for (const Case& c : cases) {
    PointerState.pointerX = int16_t(c.x);
    PointerState.pointerY = int16_t(c.y);
    const FarPtr got = ActivateObjectAtPointer();
    if (c.want) {
      ASSERT_FALSE(lib::IsNil(got)) << c.x;
      EXPECT_EQ(Tag(got), c.want);
    } else {
      EXPECT_TRUE(lib::IsNil(got)) << c.x;
    }
    EXPECT_EQ(FocusIndex, c.focus) << c.x;
    EXPECT_EQ(ChoiceIndex, c.choice) << c.x;
  }
  // Space cycles the focused choice object; a button only counts.
  gLog.clear();
  CycleFocusedObject();
  FocusIndex = 2;
  CycleFocusedObject();
  EXPECT_EQ(gLog, "~C4");
  EXPECT_EQ(ChoiceIndex, 5);
}

TEST_F(ObjectManager, TheKeyLoopActsOnKeysAndReturnsWhatEnterActivates) {
  OpenDialogScope(nullptr);
  Make('A', kButtonKind, true, 0, 0, 40, 40);
  Make('B', kButtonKind, true, 100, 0, 140, 40);
  PointerState.pointerX = 300;
  PointerState.pointerY = 300;
  UiRig::Keys({"Enter", "Tab", "Enter"});
  EXPECT_TRUE(lib::IsNil(DialogKeyLoop()));  // nothing under the pointer
  const FarPtr got = DialogKeyLoop();
  ASSERT_FALSE(lib::IsNil(got));
  EXPECT_EQ(Tag(got), 'B');
  EXPECT_EQ(gLog, "!B");
}

TEST_F(ObjectManager, RedrawingCallsEachOwningScopeBeforeItsFirstObject) {
  RedrawAllHook = [](bool clear) { gLog += clear ? "<bg>" : "<BG>"; };
  Make('A');
  OpenDialogScope(RedrawScope1);
  Make('B');
  OpenDialogScope(RedrawScope2);  // empty: shares C's index with scope 3
  OpenDialogScope(RedrawScope3);
  Make('C');
  Make('D');
  RedrawAllObjects(true);
  EXPECT_EQ(gLog, "<bg>A[1]B[3]CD");
  gLog.clear();
  RedrawTopScope(0, 0, 10, 10, false);
  EXPECT_EQ(gLog, "[3f]CD");
  gLog.clear();
  RedrawArea(0, 0, 10, 10, true);
  EXPECT_EQ(gLog, "<BG>A[1]B[3]CD");
}

TEST_F(ObjectManager, ClosingAScopeDestroysItsObjectsLastFirstAndDrawsNothing) {
  UIStorage = {LoggedAllocate, LoggedFree, lib::PushUIHeapLevel, lib::PopUIHeapLevel};
  Make('A');
  OpenDialogScope(RedrawScope1);
  Make('B');
  Make('C');
  OpenDialogScope(RedrawScope2);
  Make('D');
  CloseDialogScope();
  CloseDialogScope();
  EXPECT_EQ(gFreed, (std::vector<std::string>{"D", "C", "B"}));
  EXPECT_EQ(gLog, "");
  EXPECT_EQ(UIObjectCount(), 1);
  EXPECT_EQ(ScopeLevel, 0);
  CloseDialogScope();  // none open: nothing
  EXPECT_EQ(UIObjectCount(), 1);
  EXPECT_TRUE(UnregisterUIObject(UIObjectAt(1)));
  EXPECT_FALSE(UnregisterUIObject(UIObjectTable));
}

TEST_F(ObjectManager, TheTableOutlivesTheScopeInWhichItWasTaken) {
  // The first registration inside a scope: the table is taken before its level.
  OpenDialogScope(nullptr);
  Make('B');
  CloseDialogScope();
  const FarPtr a = Make('A');
  OpenDialogScope(nullptr);
  // A new level's blocks take the memory the popped level gave back.
  uint8_t status = 0;
  const FarPtr block = UIStorage.Allocate(1000, status);
  std::memset(pc::RealAt(block, 1000), 0xEE, 1000);
  EXPECT_EQ(UIObjectAt(1), a);
  CloseDialogScope();
}

TEST_F(ObjectManager, TheTableHoldsInitialUIobjectsAndEndsWithExit8) {
  for (uint16_t capacity : {uint16_t(150), uint16_t(200)}) {
    while (UIObjectCount() > 0) UnregisterUIObject(UIObjectAt(UIObjectCount()));
    EXPECT_EXIT(
        {
          initial_UIobjects = capacity;
          // A fresh table at the new capacity (the module's own was taken by earlier tests).
          for (uint16_t i = 0; i <= capacity; ++i) Make('x');
        },
        ::testing::ExitedWithCode(8), "");
  }
  EXPECT_NE(rig_->ConsoleLog().find("Too many UI objects -- increase 'initial_UIobjects'\r\n"), std::string::npos);
}

TEST_F(ObjectManager, AnEighthScopeEndsWithExit8) {
  UIStorage = {lib::UIHeapAllocate, lib::UIHeapFree, NoLevel, NoLevel};  // as with StackHeap
  EXPECT_EXIT(
      {
        for (int i = 0; i < 7; ++i) OpenDialogScope(nullptr);
        if (ScopeLevel != 7) std::abort();
        OpenDialogScope(nullptr);
      },
      ::testing::ExitedWithCode(8), "");
  EXPECT_NE(rig_->ConsoleLog().find("Too many dialog scopes"), std::string::npos);
  // The UIHeap's levels allow six scopes.
  UIStorage = {lib::UIHeapAllocate, lib::UIHeapFree, lib::PushUIHeapLevel, lib::PopUIHeapLevel};
  EXPECT_EXIT(
      {
        for (int i = 0; i < 6; ++i) OpenDialogScope(nullptr);
        OpenDialogScope(nullptr);
      },
      ::testing::ExitedWithCode(8), "");
}

TEST_F(ObjectManager, AKindWithoutProceduresIsASequenceError) {
  for (uint8_t kind : std::vector<uint8_t>{kReservedKind3, kReservedKind11, kFirstUserKind, 200}) {
    const FarPtr o = Make('u', kind);
    EXPECT_EXIT(DrawUIObject(o), ::testing::ExitedWithCode(255), "") << int(kind);
    // Destroying a user kind needs its Destroy; the reserved kinds are only freed.
    if (kind >= kFirstUserKind) {
      EXPECT_EXIT(UnregisterUIObject(o), ::testing::ExitedWithCode(255), "") << int(kind);
    } else {
      EXPECT_TRUE(UnregisterUIObject(o));
    }
  }
}

TEST_F(ObjectManager, EnablingRedrawsOnlyOnAChange) {
  const FarPtr a = Make('A');
  DisableUIObject(a);
  DisableUIObject(a);
  EnableUIObject(a);
  EXPECT_EQ(gLog, "AA");
  EXPECT_TRUE(ObjectEnabled(a));
}

}  // namespace
}  // namespace hub::ui

// Alert and choice boxes: centring, buttons and results, nesting, the
// editor run, and the box levels after a resume.
#include "ui/alert_boxes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "ui/button.h"
#include "ui/driver_slots.h"
#include "ui/input_handlers.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

class AlertBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UiRig>();
    InitAlerts();
    while (ScopeLevel > 0) CloseDialogScope();
    PointerState.worldWidth = 639;
    PointerState.worldHeight = 479;
    EditorFound = lib::kNilPtr;
    EditorProgramName = lib::kNilPtr;
    EditorOptionText = lib::kNilPtr;
    ViewOutputFile = lib::kNilPtr;
  }
  void TearDown() override {
    while (ScopeLevel > 0) CloseDialogScope();
    RedrawAllHook = [](bool) {};
  }
  FarPtr Text(const std::string& s) { return rig_->PutCounted(s); }
  FarPtr Chars(const std::string& s) {
    const FarPtr at = rig_->Data(uint16_t(s.size() + 1));
    pc::PokeString(at, s);
    return at;
  }
  static std::string Counted(FarPtr t) {
    std::string s(pc::Peek8(t), '\0');
    pc::CopyFromReal(s.data(), t + 1, s.size());
    return s;
  }
  std::unique_ptr<UiRig> rig_;
};

TEST_F(AlertBoxes, CentredBoxes) {
  int16_t x1 = 0, y1 = 0, x2 = 520, y2 = 58;
  CentreAlertBox(x1, y1, x2, y2);
  EXPECT_EQ(x1, 60);
  EXPECT_EQ(x2, 580);
  EXPECT_EQ(y1, 211);
  EXPECT_EQ(y2, 269);
}

TEST_F(AlertBoxes, ResultsAndTheKeysThatCloseABox) {
  struct Case {
    const char* what;
    uint16_t flags;
    std::vector<const char*> keys;
    bool want;
  } cases[] = {
      {"only OK", 1, {"Home", "Enter"}, false},
      {"ESC does nothing", 1, {"Esc", "Esc", "Home", "Enter"}, false},
      {"the check box on at OK", 4, {"Home", "Tab", "Enter", "Home", "Enter"}, true},
      {"the check box on and off again", 4, {"Home", "Tab", "Enter", "Enter", "Home", "Enter"}, false},
  };
  for (const Case& c : cases) {
    for (const char* k : c.keys) UiRig::Keys({k});
    EXPECT_EQ(ShowMessage(0, 0, 520, 78, Text("Message"), c.flags), c.want) << c.what;
    EXPECT_EQ(ScopeLevel, 0) << c.what;
    EXPECT_EQ(AlertLevelInUse(), 0) << c.what;
  }
}

TEST_F(AlertBoxes, AskChoiceReturnsTheButtonChosen) {
  struct Case {
    std::vector<const char*> keys;
    bool third;
    uint16_t want;
  } cases[] = {
      {{"Home", "Enter"}, false, 0},  // the right-hand button is button1
      {{"Home", "Tab", "Enter"}, false, 1},
      {{"Home", "Tab", "Tab", "Enter"}, false, 0},  // two buttons: Tab wraps
      {{"End", "Enter"}, true, 2},
      {{"Esc", "End", "Shift-Tab", "Enter"}, true, 1},
  };
  for (const Case& c : cases) {
    for (const char* k : c.keys) UiRig::Keys({k});
    EXPECT_EQ(AskChoice(0, 0, 400, 90, Text("Yes"), Text("No"), c.third ? Text("Maybe") : lib::kNilPtr,
                        Text("Line 1"), lib::kNilPtr, Text("never shown")),
              c.want);
    EXPECT_EQ(AlertLevelRecord(1).lineCount, 1);
  }
}

TEST_F(AlertBoxes, ClosingANestedBoxLeavesTheBoxBeneathWhole) {
  struct Case {
    const char* what;
    int16_t width;  // of the centred box over the alert
    bool choice;    // a choice box, else a message box
  } cases[] = {
      {"a choice box inside the alert", 300, true},
      {"a message box inside the alert", 300, false},
      // Over the dialog's button beside the alert too: it is repainted.
      {"a choice box reaching past the alert", 600, true},
      {"a message box reaching past the alert", 600, false},
  };
  for (const Case& c : cases) {
    OpenDialogScope(nullptr);
    DrawUIObject(CreateButton(24, 210, Text("Aside")));
    // An alert at level 1 (its own scope with a button), then a box over it.
    const uint16_t level = EnterAlertLevel(100, 100, 500, 300);
    AlertLevel& l = AlertLevelRecord(level);
    l.lines[0] = Text("The alert beneath");
    l.lineCount = 1;
    DrawAlertLevel(level, true);
    DrawUIObject(CreateButton(390, 260, Text("OK")));
    PointerOff();
    const std::vector<uint8_t> before = UiRig::Area(0, 0, 639, 479);
    UiRig::Keys({"Tab", "Enter"});  // from the alert's button to the box's
    if (c.choice) {
      EXPECT_EQ(AskChoice(0, 0, c.width, 80, Text("Go"), lib::kNilPtr, lib::kNilPtr, Text("Over it"),
                          lib::kNilPtr, lib::kNilPtr),
                0)
          << c.what;
    } else {
      ShowMessage(0, 0, c.width, 80, Text("Over it"), 1);
    }
    EXPECT_EQ(AlertLevelInUse(), 1) << c.what;
    PointerOff();
    EXPECT_EQ(UiRig::Area(0, 0, 639, 479), before) << c.what;
    // Redrawing everything repaints each box with its own level.
    slots::ClearRectangle(0, 0, 639, 469);
    RedrawAllObjects(false);
    PointerOff();
    EXPECT_EQ(UiRig::Area(0, 0, 639, 479), before) << c.what;
    LeaveAlertLevel();
    CloseDialogScope();
  }
}

int gRuns = 0;
void BoxThenBreak() {
  if (++gRuns == 1) {
    EnterAlertLevel(0, 0, 200, 60);
    EnterAlertLevel(0, 0, 200, 60);
    GetKey();  // Ctrl-End: back to the resume point
  }
}

TEST_F(AlertBoxes, AfterAResumeTheNextBoxTakesLevelOne) {
  gRuns = 0;
  UiRig::Keys({"Ctrl-End"});
  lib::RunAtResumePoint([] {
    // The resume code closes every scope, as the programs' resume points do.
    while (ScopeLevel > 0) CloseDialogScope();
    BoxThenBreak();
  });
  EXPECT_EQ(gRuns, 2);
  EXPECT_EQ(AlertLevelInUse(), 0);
  EXPECT_EQ(EnterAlertLevel(0, 0, 200, 60), 1);
  LeaveAlertLevel();
}

TEST_F(AlertBoxes, ASixthBoxLevelEndsWithExit8) {
  UIStorage.PushLevel = [] {};  // room for the scopes, as with StackHeap
  UIStorage.PopLevel = [] {};
  EXPECT_EXIT(
      {
        for (int i = 0; i < 6; ++i) EnterAlertLevel(0, 0, 100, 50);
      },
      ::testing::ExitedWithCode(8), "");
  EXPECT_NE(rig_->ConsoleLog().find("Too many nested message boxes"), std::string::npos);
}

std::vector<std::string> gSeen;
TEST_F(AlertBoxes, ViewButtonsRunTheEditorOrSayItIsMissing) {
  rig_->WriteFile("EDIT.EXE", "#!/bin/sh\necho \"$@\" > TAIL.TXT\n", true);
  rig_->WriteFile("SRC.TXT", "x");
  const FarPtr found = rig_->Data(1);
  pc::Poke8(found, 1);
  EditorFound = found;
  EditorProgramName = Chars("C:\\EDIT.EXE");
  EditorOptionText = Chars("/E");
  ViewOutputFile = Chars("#HUB_OUT.TXT");
  // While the editor's screen is gone and back, the box's objects are redrawn.
  gSeen.clear();
  RedrawAllHook = [](bool) {
    if (AlertLevelInUse() == 0) return;  // the repaint once the box is closed
    gSeen.push_back(Counted(AlertLevelRecord(1).lines[1]));
    for (uint16_t i = 1; i <= UIObjectCount(); ++i)
      gSeen.push_back(std::to_string(ObjectX1(UIObjectAt(i))) + "," + std::to_string(ObjectY1(UIObjectAt(i))));
  };
  UiRig::Keys({"Home", "Tab", "Enter", "Home", "Enter"});
  ShowMessageWithName(100, 100, 500, 200, Text("Output"), "NAME5", kAlertViewOutput | kAlertViewSource);
  ASSERT_EQ(gSeen.size(), 4u);
  EXPECT_EQ(gSeen[0], "  NAME5");
  EXPECT_EQ(gSeen[1], "393,163");  // OK at x2 - 107, y2 - 37
  EXPECT_EQ(gSeen[2], "286,163");  // View/Output at x2 - 214
  EXPECT_EQ(gSeen[3], "179,163");  // View/Source at x2 - 321
  EXPECT_EQ(rig_->ReadFile("TAIL.TXT"), "#HUB_OUT.TXT /E\n");
  EXPECT_EQ(pc::GetVector(0x23), BreakHandler());  // the hooks are back
  // Without the editor: the nested message, which OK closes.
  pc::Poke8(found, 0);
  gSeen.clear();
  UiRig::Keys({"Home", "Tab", "Enter", "Tab", "Enter", "Home", "Enter"});
  ShowMessageWithSource(0, 0, 520, 78, Text("Compiled"), Text("SRC.TXT"), kAlertViewSource);
  EXPECT_TRUE(gSeen.empty());
  EXPECT_EQ(AlertLevelInUse(), 0);
}

}  // namespace
}  // namespace hub::ui

// Selection at the pointer and by hot key: the hit test's edges, the
// screen's own choices, the changed flag, DISPLAY, Exit, and the reload of
// the data file after a design change (also from a hot key).
#include "shell/screens/pointer_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/heaps.h"
#include "lib/hub_data_layout.h"
#include "platform/runtime/dos_calls.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/local_configuration.h"
#include "shell/screens/main_screen.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/keyboard.h"

namespace hub::shell {
namespace {

using testing::ImageFixture;
using testing::ShellRig;
using ui::testing::UiRig;
constexpr FarPtr kNil{0, 0xFFFF};
const std::string kEnd(1, testing::kEndByte);

uint8_t gDesignResult = 7;
uint8_t DesignWindow(const HubDataImage&, FarPtr) { return gDesignResult; }
uint8_t Configured(const HubDataImage&, FarPtr, FarPtr) { return 5; }

// Two screens: "Main" (start-up) with one button whose choices are
// Run (DISPLAY Other), Configure and Design (the design manager), and
// "Other" with one button; the screen's own choice runs Exit.
struct Screens {
  ImageFixture image{0x3000};
  FarPtr main, other, button, otherButton, category;
  Screens(const std::string& otherName = "Other") {
    // Every record, list and text of its own, as a saved file needs them.
    const std::string display = testing::DisplayBytes("Other") + kEnd;
    const std::string design = testing::InternalBytes("Design_Window") + kEnd;
    auto makeButton = [&] {
      ImageFixture::ButtonSpec fields;
      fields.toolSet = lib::kTokAny;
      fields.choices = image.Choices({"Run", "Configure", "Design"});
      fields.mainAction = image.List({image.Put(display)});
      fields.extraActions = image.List({image.Put(design)});
      return image.Button(fields);
    };
    button = makeButton();
    lib::ButtonRecordAt(button).hotKey = 'd';
    otherButton = makeButton();
    category = image.Category("Editors", button, kNil);
    const FarPtr otherCategory = image.Category("Editors", otherButton, kNil);
    auto exitList = [&] { return image.List({image.Put(testing::InternalBytes("Exit") + kEnd)}); };
    other = image.Screen(otherName, image.Choices({"Exit"}), exitList(), otherCategory, kNil);
    main = image.Screen("Main", image.Choices({"Exit"}), exitList(), category, other);
    image.Header(main, main);
    LayOutScreens(image.image());
    PrepareMainScreen();
  }
  void PointAt(int x, int y) {
    ui::PointerState.pointerX = int16_t(x);
    ui::PointerState.pointerY = int16_t(y);
  }
};

TEST(PointerSelection, EdgesScreenChoicesDisplayAndExit) {
  ShellRig rig;
  PlugShellCommands();
  Screens s;
  const lib::ButtonRecord& b = lib::ButtonRecordAt(s.button);
  struct Case {
    const char* what;
    int x, y;
    std::vector<const char*> keys;
    bool exits;
    bool onOther;
  };
  const Case cases[] = {
      {"Esc at the button's choices", b.left, b.top, {"Esc"}, false, false},
      {"the right and bottom edges are the button's: Run shows Other", b.right, b.bottom, {"Enter"}, false, true},
      {"past the right edge: the screen's choices, Esc", b.right + 1, b.bottom, {"Esc"}, false, false},
      {"below the bottom edge: the screen's Exit", b.left, b.bottom + 1, {"Enter"}, true, false},
      {"the left and top edges", b.left, b.top, {"Enter"}, false, true},
  };
  for (const Case& c : cases) {
    SetCurrentScreen(s.main);
    s.PointAt(c.x, c.y);
    for (const char* k : c.keys) UiRig::Keys({k});
    EXPECT_EQ(RunButtonAtPointer(), c.exits) << c.what;
    EXPECT_EQ(CurrentScreen(), c.onOther ? s.other : s.main) << c.what;
    EXPECT_TRUE(lib::IsNil(HighlightedButton())) << c.what;
  }
}

TEST(PointerSelection, ChangedFlagAndReload) {
  ShellRig rig;
  PlugShellCommands();
  ConfigureCommand = Configured;
  ASSERT_TRUE(PlugInternalCommand("Design_Window", DesignWindow));
  // The stack heap the reload takes its blocks from.
  uint16_t segment = 0;
  ASSERT_EQ(pc::DosAllocate(0x1000, &segment), 0);
  lib::InitStackHeap(FarPtr(segment, 0), 0xF000);
  // The data file the reload reads: another design's, whose start-up screen is "Second".
  {
    Screens second("Second");
    lib::HubDataHeaderAt(second.image.base()).startScreen = second.other;
    ASSERT_TRUE(SaveHubDataFile(second.image.image(), DataFileName()));
  }
  Screens s;
  const lib::ButtonRecord& b = lib::ButtonRecordAt(s.button);
  SetLocalConfigurationsChanged(false);
  s.PointAt(b.left + 2, b.top + 2);
  UiRig::Keys({"Down", "Enter"});  // Configure
  EXPECT_FALSE(RunButtonAtPointer());
  EXPECT_TRUE(LocalConfigurationsChanged()) << "result 5";
  UiRig::Keys({"Esc"});
  RunButtonAtPointer();
  EXPECT_TRUE(LocalConfigurationsChanged()) << "a later 0 leaves it set";

  UiRig::Keys({"Down", "Down", "Enter"});  // Design: result 7
  EXPECT_FALSE(RunButtonAtPointer());
  const FarPtr start = lib::HubDataHeaderAt(MainImage().base).startScreen;
  EXPECT_EQ(CurrentScreen(), start) << "the new file's start-up screen";
  EXPECT_EQ(MachineText(lib::ScreenRecordAt(start).name), "Second");
  EXPECT_EQ(KeyboardButton(), lib::CategoryRecordAt(lib::ScreenRecordAt(start).firstCategory).firstButton);

  // A hot key whose action reports a design change reloads too.
  const FarPtr hot = lib::CategoryRecordAt(lib::ScreenRecordAt(start).firstCategory).firstButton;
  lib::ButtonRecordAt(hot).mainAction = lib::ButtonRecordAt(hot).extraActions;
  const FarPtr before = MainImage().base;
  lib::HubDataHeaderAt(before).headerColour = 0x5A;  // only in memory
  EXPECT_FALSE(RunHotKeyButton(hot));
  EXPECT_NE(lib::HubDataHeaderAt(MainImage().base).headerColour, 0x5A) << "the file read again";
  EXPECT_EQ(CurrentScreen(), lib::HubDataHeaderAt(MainImage().base).startScreen);
}

TEST(PointerSelection, HotKeys) {
  ShellRig rig;
  PlugShellCommands();
  Screens s;
  EXPECT_FALSE(RunHotKeyButton(s.button));
  EXPECT_EQ(CurrentScreen(), s.other) << "its main action shows Other";
  SetCurrentScreen(s.main);
  lib::ButtonRecordAt(s.button).enabled = 0;
  EXPECT_FALSE(RunHotKeyButton(s.button));
  EXPECT_EQ(CurrentScreen(), s.main) << "a disabled button runs nothing";
  EXPECT_TRUE(lib::IsNil(HighlightedButton()));
  SetCurrentScreen(s.other);
  EXPECT_SHELL_ENDS(rig, RunHotKeyButton(s.button), 19, "Unable to find button category");
}

}  // namespace
}  // namespace hub::shell

/*
 * Turns a selection on the main screen into an action and brings the display up to date
 * afterwards. The pointer path looks for the button under the pointer and falls back to the
 * screen's own choices; the hot-key path gets its button from the caller. Both share the
 * highlighted button, the current screen and the main image, and both read a result code and a
 * next screen, where nil means no switch. A design change replaces the whole image, so pointers
 * into the old one must not be used after the reload.
 */
#include "shell/screens/pointer_selection.h"

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "lib/heaps.h"
#include "lib/hub_data_layout.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/configure_command.h"
#include "shell/screens/hot_keys.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/local_configuration.h"
#include "shell/screens/main_screen.h"
#include "shell/screens/user_buttons.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"

namespace hub::shell {
namespace {

using lib::IsNil;
using pc::FarPtr;

// Only ever sets the flag; a later result of another kind leaves it set.
void NoteResult(uint8_t result) {
  if (result == kResultConfigurationChanged || result == kResultUserButtonChanged) {
    SetLocalConfigurationsChanged(true);
  }
}

uint8_t ExitCommand(const HubDataImage& image, FarPtr button) { return ExitShell(image, button); }
uint8_t EditCommand(const HubDataImage& image, FarPtr, FarPtr button) { return EditUserButton(image, button); }

}  // namespace

void ReloadHubData() {
  HubDataImage image = MainImage();
  FreeHubData(image);
  uint8_t status = 0;
  // Taken after the old image is freed and held until the new one is loaded and laid out. A
  // non-zero status means there is no gap to give back.
  const FarPtr gap = lib::StackHeapAllocate(kReloadGapBytes, status);
  const HubDataImage loaded = LoadHubDataFile(DataFileName(), DataFileName());
  LayOutScreens(loaded);
  ApplyCategoryColours(loaded);
  if (!status) lib::StackHeapFree(gap, status);
}

bool RunButtonAtPointer() {
  const HubDataImage image = MainImage();
  const int16_t x = ui::PointerState.pointerX, y = ui::PointerState.pointerY;
  FarPtr hitCategory = lib::kNilPtr, hit = lib::kNilPtr;
  const FarPtr screen = CurrentScreen();
  if (IsNil(screen)) return false;
  // The break below leaves only the inner loop, so this condition also stops at a hit. Where
  // categories overlap, the first in the list wins.
  for (FarPtr c = lib::ScreenRecordAt(screen).firstCategory; !IsNil(c) && IsNil(hit); c = lib::CategoryRecordAt(c).next) {
    for (FarPtr b = lib::CategoryRecordAt(c).firstButton; !IsNil(b); b = lib::ButtonRecordAt(b).next) {
      const lib::ButtonRecord& r = lib::ButtonRecordAt(b);
      // All four edges belong to the button: with columns 15 to 107 and 108 to 200, x = 107 hits
      // the first and 108 the second.
      if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) {
        hitCategory = c;
        hit = b;
        break;
      }
    }
  }
  uint8_t result = 0;
  FarPtr next = screen;
  if (!IsNil(hit)) {
    ui::PointerOff();
    SetHighlightedButton(hit);
    DrawMainButton(hitCategory, hit, true);
    ui::PointerOn();
    result = RunButtonChoice(image, next, hitCategory, hit);
    NoteResult(result);
    ui::PointerOff();
    if (!IsNil(next)) {
      SetCurrentScreen(next);
      SetHighlightedButton(lib::kNilPtr);
      // After a design change the redraw waits for the reload at the end.
      if (result != kResultDesignChanged) ui::RedrawAllObjects(true);
    } else if (result != kResultDesignChanged) {
      SetHighlightedButton(lib::kNilPtr);
      DrawMainButton(hitCategory, hit, false);
    }
    ui::PointerOn();
  } else {
    result = RunScreenChoice(image, next);
    NoteResult(result);
    ui::PointerOff();
    if (!IsNil(next)) {
      SetCurrentScreen(next);
      ui::RedrawAllObjects(true);
    }
    ui::PointerOn();
  }
  if (result == kResultDesignChanged) {
    ReloadHubData();
    // Without a switch the highlight still names a button of the freed image, so it is cleared
    // before the redraw.
    if (IsNil(next)) SetHighlightedButton(lib::kNilPtr);
    ui::RedrawAllObjects(true);
  }
  return result == kResultExit;
}

bool RunHotKeyButton(FarPtr button) {
  const HubDataImage image = MainImage();
  const FarPtr category = CategoryOfButton(button);
  // The button must be on the current screen; otherwise the shell ends here.
  if (IsNil(category)) lib::FatalErrorProc("Unable to find button category");
  ui::PointerOff();
  SetHighlightedButton(button);
  DrawMainButton(category, button, true);
  ui::PointerOn();
  // Starts as nil, unlike in RunButtonAtPointer, so it stays nil unless the action names a screen.
  FarPtr next = lib::kNilPtr;
  const uint8_t result =
      RunButtonAction(image, next, button, NthNodeText(image, lib::ButtonRecordAt(button).mainAction, 1));
  NoteResult(result);
  // Exit returns at once, with the button still drawn pressed.
  if (result == kResultExit) return true;
  ui::PointerOff();
  SetHighlightedButton(lib::kNilPtr);
  if (result == kResultDesignChanged) {
    // The design or vendor changed: the new design's data file, as Enter does.
    ReloadHubData();
    ui::RedrawAllObjects(true);
  } else if (!IsNil(next)) {
    SetCurrentScreen(next);
    ui::RedrawAllObjects(true);
  } else {
    DrawMainButton(category, button, false);
  }
  ui::PointerOn();
  return false;
}

void PlugShellCommands() {
  PlugInternalCommand("HotKey", HotKeyCommand);
  PlugInternalCommand("ShowHotKeys", ShowHotKeysCommand);
  PlugInternalCommand("Exit", ExitCommand);
  ConfigureCommand = ConfigureButton;
  EditUserButtonCommand = EditCommand;
  ClearUserButtonCommand = ClearUserButton;
}

}  // namespace hub::shell

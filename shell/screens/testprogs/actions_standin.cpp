// HUBMain.EXE for the end-to-end runs of the shell's actions: a small shell
// that binds to the launcher's shared area and its display driver, loads the
// data file of the design directory (else TEMPLATE's) and HUB.CFG as the
// shell does, and runs one choice of each button its command tail names, in
// order; the choice itself comes from the keys of the run. For each button
// it writes "CHOICE label RESULT n HEADER c" (c the data file's header colour)
// on standard output; it ends with 0. The alert boxes get the editor of
// HUB.CFG and the capture file for their View buttons.
// The command tail: button labels separated by blanks ("_" stands for a blank
// inside a label).
#include <cstdio>
#include <string>
#include <vector>

#include "lib/command_tail.h"
#include "lib/dos_services.h"
#include "lib/driver_interface.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/heaps.h"
#include "lib/hub_data_layout.h"
#include "lib/hub_interface.h"
#include "lib/shared_area.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/hub_data_file.h"
#include "shell/screens/run_executor.h"
#include "ui/alert_boxes.h"
#include "ui/button.h"
#include "ui/driver_slots.h"
#include "ui/help_viewer.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/prompt_line.h"
#include "ui/ui_colours.h"
#include "ui/view_recalculation.h"

namespace {

using hub::pc::FarPtr;
namespace lib = hub::lib;
namespace shell = hub::shell;
namespace ui = hub::ui;
namespace slots = hub::ui::slots;

// The data area: the library's and the toolkit's areas, then the stack heap
// of the data file, as HUBMAIN has it.
constexpr uint16_t kOwnData = 512;
constexpr uint16_t kStackHeapBytes = 50500;

// The texts the alert boxes' View buttons use, as the shell hands them over.
void HandOverEditor() {
  FarPtr at = hub::pc::ProgramData() + kOwnData + kStackHeapBytes;
  auto put = [&](const std::string& text) {
    const FarPtr p = at;
    hub::pc::PokeString(p, text);
    at = at + int(text.size() + 1);
    return p;
  };
  ui::EditorProgramName = put(lib::EditorProgram());
  ui::EditorOptionText = put(lib::EditorOptions());
  ui::ViewOutputFile = put(lib::CaptureFileName());
  ui::EditorFound = put(lib::EditorFound() ? "\x01" : "");
}

void Print(const std::string& line) { lib::WriteConsoleString(line + "\r\n"); }

void ClearWorld(bool clear) {
  int16_t w = 0, h = 0;
  slots::GetScreenSize(w, h);
  if (clear) slots::ClearRectangle(0, 0, w, h);
  slots::SetOrigin(0, 10);
}
void Redraw() { ui::RedrawAllObjects(false); }

void OpenGraphics() {
  hub::pc::Scratch vars(4);
  hub::pc::Poke16(vars.ptr(), 0);
  hub::pc::Poke8(vars.ptr() + 2, 0);
  slots::Call(lib::DriverSlot::OpenGraphics,
              {vars.ptr().seg, vars.ptr().off, 1, vars.ptr().seg, uint16_t(vars.ptr().off + 2)});
}

void PrepareScreen() {
  int16_t w = 0, h = 0;
  slots::GetScreenSize(w, h);
  ui::PointerState.worldWidth = w;
  ui::PointerState.worldHeight = int16_t(h - 10);
  ui::PointerState.left = 0;
  ui::PointerState.top = 0;
  ui::PointerState.right = w;
  ui::PointerState.bottom = int16_t(h - 10);
  ui::PointerState.screenWidth = w;
  ui::PointerState.screenHeight = h;
  slots::SetClipWindow(0, 0, w, h);
  slots::SetOrigin(0, 10);
}

// The button of that label and its category; NIL when the data file has none.
bool FindButton(const shell::HubDataImage& image, const std::string& label, FarPtr& category, FarPtr& button) {
  for (FarPtr s = shell::FirstScreen(image); !lib::IsNil(s); s = lib::ScreenRecordAt(s).next)
    for (FarPtr c = lib::ScreenRecordAt(s).firstCategory; !lib::IsNil(c); c = lib::CategoryRecordAt(c).next)
      for (FarPtr b = lib::CategoryRecordAt(c).firstButton; !lib::IsNil(b); b = lib::ButtonRecordAt(b).next)
        if (shell::TextAt(image, lib::ButtonRecordAt(b).label) == label) {
          category = c;
          button = b;
          return true;
        }
  return false;
}

}  // namespace

HUBPC_PROGRAM(kOwnData + kStackHeapBytes + 1024)

int HubMain(int, char**) {
  lib::InitExits();
  lib::FatalErrorProc = lib::FatalError;
  lib::FatalError2Proc = lib::FatalError2;
  lib::InitDriverInterface();
  lib::InitCommandLine();
  lib::InitEnvironment();
  lib::InitHubInterface();
  lib::InitStackHeap(hub::pc::ProgramData() + kOwnData, kStackHeapBytes);
  ui::InitUIColours();
  ui::InitKeyboard();
  ui::InitUIObjects();
  ui::InitButtonClass();
  ui::InitAlerts();
  ui::InitHelpViewer();
  ui::InitPromptLine();
  shell::InitActionInterpreter();
  if (!lib::HUBInitComm()) lib::FatalError("HUBMAIN must be launched by HUB");
  lib::ReadEnvironment("");

  shell::SetDesignName("TEMPLATE");
  std::string design = lib::ProjectDirectory();
  design += shell::DesignName();
  hub::pc::DosChangeDirectory(design);
  shell::HubDataImage image = shell::LoadHubDataFile(shell::kDefaultDataFileName, shell::kDefaultDataFileName);
  shell::ApplyHubConfig(image, true);
  lib::ReadEnvironment(shell::ConfiguredCaptureFileName());
  HandOverEditor();

  const lib::HubSharedArea& area = lib::SharedAreaAt(lib::HubArea().seg);
  lib::SetDisplayVector(area.driverSlotTable);
  ui::ColourCount = uint8_t(area.driverColourCount);
  lib::SetDriverToDisplay();
  OpenGraphics();
  lib::ApplProcVars.ApplFixupIO = ui::NoApplFixupIO;
  lib::ApplProcVars.CheckCoordinateDisplay = ui::NoCoordinateDisplay;
  lib::ApplProcVars.RecalculateScreen = ui::RecalculateView;
  lib::ApplProcVars.ReDraw = Redraw;
  ui::RedrawAllHook = ClearWorld;
  ui::InputFlags.printScreenDisabled = shell::PrintScreenDisabled();
  PrepareScreen();
  ui::SetupKeyboard(lib::kNilPtr, "", "");

  for (int i = 1; i <= lib::CommandWordCount(); ++i) {
    char word[lib::kCommandWordSize] = {};
    lib::GetCommandWord(i, word);
    std::string label = word;
    for (char& c : label)
      if (c == '_') c = ' ';
    FarPtr category, button;
    if (!FindButton(image, label, category, button)) {
      Print("NO BUTTON " + label);
      continue;
    }
    FarPtr next = lib::kNilPtr;
    const uint8_t result = shell::RunButtonChoice(image, next, category, button);
    Print("CHOICE " + label + " RESULT " + std::to_string(result) + " HEADER " +
          std::to_string(shell::HubHeader(image).headerColour));
  }
  slots::Call(lib::DriverSlot::CloseGraphics);
  return 0;
}

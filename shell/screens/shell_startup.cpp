/*
 * Takes the shell from its command tail to the key loop and back to DOS. RunHubMain reads the tail
 * and the environment, serves a maintenance switch or goes on to load the data file twice: once
 * for the configuration, then again after EnterInitialDesign has changed to the design's
 * directory. KeyLoop rebuilds the screen and feeds keys to HandleMainKey until one returns true;
 * ExitToStart then restores the drive and directory saved in gMain. The order matters throughout,
 * since later steps use the heap, design name, driver and layout that earlier ones set up.
 */
#include "shell/screens/shell_startup.h"

#include <algorithm>
#include <cctype>

#include "lib/command_tail.h"
#include "lib/dos_services.h"
#include "lib/driver_interface.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/heaps.h"
#include "lib/hub_interface.h"
#include "lib/redirection.h"
#include "lib/shared_area.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/hot_keys.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/hub_data_file.h"
#include "shell/screens/main_screen.h"
#include "shell/screens/pointer_selection.h"
#include "shell/screens/run_executor.h"
#include "shell/screens/shell_boxes.h"
#include "ui/alert_boxes.h"
#include "ui/button.h"
#include "ui/driver_slots.h"
#include "ui/help_viewer.h"
#include "ui/input_handlers.h"
#include "ui/key_names.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/prompt_line.h"
#include "ui/ui_colours.h"
#include "ui/view_recalculation.h"

namespace hub::shell {
namespace {

using pc::FarPtr;

// The data area: the library's and the toolkit's areas, the stack heap of the
// data file, the texts the toolkit is handed.
constexpr uint16_t kOwnData = 512;
// The toolkit's texts are placed directly behind these bytes, so a change here must also go into
// kHubMainDataSize.
constexpr uint32_t kStackHeapBytes = 50500;
constexpr uint16_t kFirstLoadGap = 2000;
constexpr uint16_t kSecondLoadGap = 1000;
constexpr uint16_t kUIObjects = 200;
constexpr size_t kDesignArgumentMax = 8;
constexpr size_t kTailMax = 64;
constexpr unsigned kHomesForMessage = 13;

// Set afresh by RunHubMain before the start drive, directory and tail are read; the drive and
// directory must be saved before EnterInitialDesign changes both.
struct MainState {
  std::string startDirectory;  // "\" and DOS's text
  uint8_t startDrive = 0;
  std::string tail;
  unsigned homes = 0;
};
MainState gMain;

void NoMaintenance() {}
void NoMaintenanceFile(std::string_view) {}
void Nothing() {}
void RedrawWithoutErasing() { ui::RedrawAllObjects(false); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// DOS counts drives from 0, so "C:\PROJ\" selects drive 2. A path without a drive letter leaves
// the current drive alone.
void SelectDriveOf(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') pc::DosSelectDrive(uint8_t(Upper(path[0]) - 'A'));
}


// The PSP holds the tail's length at offset 80h and its characters from 81h. The length is capped
// at 127, which keeps the reads inside the 256-byte PSP; a carriage return ends the text early,
// and what remains is cut to 64 characters.
std::string ReadTail(uint16_t pspSegment) {
  const FarPtr psp(pspSegment, 0);
  const uint8_t length = std::min<uint8_t>(pc::Peek8(psp + 0x80), 127);
  std::string tail;
  for (uint8_t i = 0; i < length; ++i) {
    const char c = char(pc::Peek8(psp + uint16_t(0x81 + i)));
    if (c == '\r') break;
    tail += c;
  }
  if (tail.size() > kTailMax) tail.resize(kTailMax);
  return tail;
}

// A text at a fixed place of the data area for the toolkit's far pointers.
FarPtr PutText(FarPtr& at, const std::string& text) {
  const FarPtr p = at;
  pc::PokeString(p, text);
  // One byte more than the text for its terminator, so consecutive calls pack the texts without
  // overlap: 7 characters move the position by 8.
  at = at + int(text.size() + 1);
  return p;
}

// Step 16, at the resume point: the screen state rebuilt, the image and the
// current screen kept.
void PrepareAtResumePoint() {
  // State left from before the resume is dropped first: the highlighted button, the visible
  // pointer and dialog scopes still open. Drawing starts after that, on a freshly opened graphics
  // screen.
  SetHighlightedButton(lib::kNilPtr);
  ui::PointerOff();
  while (ui::ScopeLevel > 0) ui::CloseDialogScope();
  ui::slots::OpenGraphics();
  PrepareMainScreen();
  // From here on a fatal error has to deal with a graphics screen, so the procedure is switched
  // once graphics are open and before the main screen is drawn.
  lib::FatalErrorProc = lib::GraphicsFatalError;
  DrawMainScreen(true);
  int16_t maxX = 0, maxY = 0;
  ui::slots::GetScreenSize(maxX, maxY);
  ComputeShellAreas(maxX, maxY);
}

// Cleared by RunHubMain before the resume point is set up and not by KeyLoop, which leaves it
// alone on entry.
bool gExit = false;

// The preparation belongs to the loop's entry, so entering KeyLoop again rebuilds the screen
// before a key is read.
void KeyLoop() {
  PrepareAtResumePoint();
  while (!gExit) {
    ui::PointerOn();
    if (HandleMainKey(ui::GetKey())) gExit = true;
  }
}

[[noreturn]] void ExitToStart() {
  // The drive goes first: the saved directory has no drive letter, and DOS applies such a path to
  // the current drive.
  pc::DosSelectDrive(gMain.startDrive);
  pc::DosChangeDirectory(gMain.startDirectory);
  ui::slots::Call(lib::DriverSlot::CloseGraphics);
  lib::ExitProgram(0);
}

}  // namespace

// The hooks start out as procedures that do nothing, so RunHubMain can call them without a null
// test.
void (*MergeAllVendorFilesHook)() = NoMaintenance;
void (*MergeVendorFileHook)(std::string_view) = NoMaintenanceFile;
void (*WriteVersionFileHook)() = NoMaintenance;

TailSwitches ScanSwitches(std::string_view tail) {
  TailSwitches found;
  // The bound leaves room for the letter, so a "/" that ends the tail is no switch: "AMP /" yields
  // kNone. The first "/" followed by a character decides the result and the rest is not examined.
  for (size_t i = 0; i + 1 < tail.size(); ++i) {
    if (tail[i] != '/') continue;
    const char letter = Upper(tail[i + 1]);
    switch (letter) {
      case 'A': found.kind = TailSwitches::kMergeAll; return found;
      case 'V': found.kind = TailSwitches::kVersionFile; return found;
      case 'M': {
        found.kind = TailSwitches::kMergeOne;
        // Blanks between the letter and the name are optional, and the name ends at a blank or at
        // the next "/": "/mACME.VDT /A" gives "ACME.VDT". With nothing after the letter the
        // argument is empty.
        size_t from = i + 2;
        while (from < tail.size() && tail[from] == ' ') ++from;
        const size_t to = tail.find_first_of(" /", from);
        found.argument = std::string(tail.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
        return found;
      }
      default:
        found.kind = TailSwitches::kUnknown;
        // Whatever stood before the switch is kept, so the message shows it in its place: "AMP /X
        // rest" gives "AMP /X".
        found.argument = std::string(tail.substr(0, i + 2));
        return found;
    }
  }
  return found;
}

std::string DesignArgument(std::string_view tail) {
  const size_t from = tail.find_first_not_of(' ');
  if (from == std::string_view::npos) return "";
  tail = tail.substr(from);
  std::string word(tail.substr(0, tail.find(' ')));
  if (word.size() > kDesignArgumentMax) word.resize(kDesignArgumentMax);
  return word;
}

std::string DesignNameOfDirectory(std::string_view directory) {
  while (!directory.empty() && directory.back() == '\\') directory.remove_suffix(1);
  // A colon also ends the search, so "C:AMP" gives "AMP". The root directory has lost its
  // backslash by now and gives an empty name.
  const size_t slash = directory.find_last_of("\\:");
  std::string name(slash == std::string_view::npos ? directory : directory.substr(slash + 1));
  for (char& c : name) c = Upper(c);
  if (name.size() > kDesignNameSize) name.resize(kDesignNameSize);
  return name;
}

void EnterInitialDesign() {
  const std::string project = lib::ProjectDirectory();
  // The project's drive first, so that a start on another drive reads and
  // writes the design's files there.
  SelectDriveOf(project);
  // The two parts are joined without a separator, so the project directory has to end in a
  // backslash: "C:\PROJ\" and "AMP" give "C:\PROJ\AMP".
  std::string path = project;
  path += DesignName();
  if (pc::DosChangeDirectory(path) != 0) {
    // The name changes before the second attempt, so the fatal message below names TEMPLATE and
    // not the design first asked for.
    SetDesignName("TEMPLATE");
    path = project;
    path += "TEMPLATE";
    if (pc::DosChangeDirectory(path) != 0) {
      std::string text = "Unable to set to initial project: ";
      text += DesignName();
      lib::FatalErrorProc(text);
    }
  }
  // Works on a copy, because SetDesignName replaces the text that DesignName returns.
  std::string upper = DesignName();
  for (char& c : upper) c = Upper(c);
  SetDesignName(upper);
}

unsigned HomeCount() { return gMain.homes; }

bool HandleMainKey(uint16_t key) {
  // A copy, not a reference: the moves below change PointerState, and the new position is compared
  // with the view as it was before the key.
  const ui::PointerStateRecord before = ui::PointerState;
  bool moved = false;
  if (key == ui::kKeyEnter) {
    gMain.homes = 0;
    return RunButtonAtPointer();
  }
  if (key == ui::kKeyTab || key == ui::kKeyBacktab || key == ui::kKeySpace || key == ui::kKeyHome ||
      key == ui::kKeyEnd) {
    MovePointerBetweenButtons(key);
    moved = true;
    if (key == ui::kKeyHome) {
      // Twelve presses leave the count at 12; the thirteenth shows the message and sets it to 0.
      // Tab, Backtab, Space, End and Enter reset it as well.
      if (++gMain.homes == kHomesForMessage) {
        ShowShortMessage("Toto, there's no place like home!");
        gMain.homes = 0;
      }
    } else {
      gMain.homes = 0;
    }
  } else {
    const FarPtr button = FindHotKey(key);
    if (lib::IsNil(button)) {
      // A key that is no hot key may still move the pointer; the result tells whether the view has
      // to be checked below.
      moved = ui::MovePointerByKey(key);
    } else if (RunHotKeyButton(button)) {
      return true;
    }
  }
  if (moved) {
    const ui::PointerStateRecord& p = ui::PointerState;
    // The edges belong to the view, so a pointer exactly on one of them causes no recalculation.
    if (p.pointerX < before.left || p.pointerX > before.right || p.pointerY < before.top || p.pointerY > before.bottom) {
      lib::ApplProcVars.RecalculateScreen(true, true);
    }
  }
  return false;
}

void RunHubMain(uint16_t psp, FarPtr dataArea) {
  // 1-2: modules, the start directory and drive, the tail, the fatal procedures.
  lib::InitExits();
  // These procedures are set early because the steps below report failures through them; the
  // graphics variant replaces the first at the resume point.
  lib::FatalErrorProc = lib::FatalError;
  lib::FatalError2Proc = lib::FatalError2;
  lib::InitDOSServices();
  lib::InitDriverInterface();
  lib::InitCommandLine();
  lib::InitEnvironment();
  lib::InitHubInterface();
  lib::InitRedirection();
  ui::InitUIColours();
  ui::InitKeyboard();
  ui::InitUIObjects();
  ui::InitButtonClass();
  ui::InitAlerts();
  ui::InitHelpViewer();
  ui::InitPromptLine();
  InitHubConfig();
  InitMainScreen();
  InitActionInterpreter();
  PlugShellCommands();
  gMain = MainState{};
  gMain.startDrive = pc::DosCurrentDrive();
  std::string dir;
  pc::DosCurrentDirectory(gMain.startDrive, &dir);
  // DOS reports the directory without its leading backslash, which is added so that ExitToStart
  // can change to it from anywhere on the drive.
  gMain.startDirectory.assign(1, '\\');
  gMain.startDirectory.append(dir);
  gMain.tail = ReadTail(psp);

  // 3-4: the environment, the stack heap of the data file and the heap.
  lib::ReadEnvironment("");
  const FarPtr data = dataArea + kOwnData;
  // The stack heap must exist before the gaps and both loads, which take their memory from it.
  lib::InitStackHeap(data, kStackHeapBytes);
  lib::SelectHeapBuild(lib::HeapBuild::Shell);
  lib::InitHeap();

  // 5: the maintenance switches.
  const TailSwitches switches = ScanSwitches(gMain.tail);
  switch (switches.kind) {
    // ExitProgram does not return, so these cases do not run into one another.
    case TailSwitches::kMergeAll: MergeAllVendorFilesHook(); lib::ExitProgram(0);
    case TailSwitches::kMergeOne: MergeVendorFileHook(switches.argument); lib::ExitProgram(0);
    case TailSwitches::kVersionFile: WriteVersionFileHook(); lib::ExitProgram(0);
    case TailSwitches::kUnknown:
      lib::WriteConsoleString("Unknown command line switch \r\n");
      lib::WriteConsoleString(switches.argument);
      lib::WriteConsoleString("\r\n");
      lib::FatalErrorProc("Exiting HUBMAIN");
      break;
    case TailSwitches::kNone: break;
  }

  // 6: the design argument and the procedure variables.
  const std::string argument = DesignArgument(gMain.tail);
  ui::initial_UIobjects = kUIObjects;
  lib::ApplProcVars.PrintScreen = Nothing;
  lib::ApplProcVars.ReDraw = RedrawWithoutErasing;
  lib::ApplProcVars.ApplFixupIO = ui::NoApplFixupIO;
  lib::ApplProcVars.CheckCoordinateDisplay = ui::NoCoordinateDisplay;
  lib::ApplProcVars.RecalculateScreen = ui::RecalculateView;
  ui::RedrawAllHook = DrawMainScreen;

  // 7-8: the shared area; the last fallback of the design name.
  if (!lib::HUBInitComm()) lib::FatalErrorProc("HUBMAIN must be launched by HUB");
  // A design argument replaces this name further down, after the first load, and
  // EnterInitialDesign falls back to TEMPLATE if the directory cannot be entered.
  SetDesignName(DesignNameOfDirectory(gMain.startDirectory));

  // 9: the first load, behind a 2000-byte gap, for HUB.CFG's first read.
  uint8_t status = 0;
  // The gap is held just while the file loads and given back before the configuration is applied.
  FarPtr gap = lib::StackHeapAllocate(kFirstLoadGap, status);
  HubDataImage first = LoadHubDataFile(DataFileName(), DataFileName());
  lib::StackHeapFree(gap, status);
  ApplyHubConfig(first, true);
  ui::InputFlags.printScreenDisabled = PrintScreenDisabled();
  ui::InputFlags.verticalMotionReversed = MouseYReversed();

  // 10-12: the environment again (the capture name); the design directory.
  lib::ReadEnvironment(ConfiguredCaptureFileName());
  // Comes after ApplyHubConfig so that the command line has the last word on the design name.
  if (!argument.empty()) SetDesignName(argument);
  EnterInitialDesign();
  // The first image goes before the second load, so the 50500 bytes need not hold both.
  FreeHubData(first);

  // 13: the display driver in the shared area.
  {
    // The inner block ends the life of the scratch path as soon as the driver has been loaded.
    pc::Scratch path(kDriverPathSize + 1);
    pc::Scratch::PutString(path, DisplayDriverPath());
    lib::LoadSharedDisplayDriver(path.ptr());
  }
  // Read after the load, since the slot table and colour count used here are those of the driver
  // just loaded.
  const lib::HubSharedArea& area = lib::SharedAreaAt(lib::HubArea().seg);
  lib::SetDisplayVector(area.driverSlotTable);
  ui::ColourCount = uint8_t(area.driverColourCount & 0xFF);
  lib::SetDriverToDisplay();

  // The toolkit's texts: the help directory, the editor and the capture file.
  FarPtr texts = data + int(kStackHeapBytes);
  ui::HelpDirectory = PutText(texts, lib::UserDirectory());
  ui::EditorProgramName = PutText(texts, lib::EditorProgram());
  ui::EditorOptionText = PutText(texts, lib::EditorOptions());
  ui::ViewOutputFile = PutText(texts, lib::CaptureFileName());
  ui::EditorFound = PutText(texts, lib::EditorFound() ? "\x01" : "");

  // 14: the design's data file behind a 1000-byte gap, laid out.
  gap = lib::StackHeapAllocate(kSecondLoadGap, status);
  lib::WriteConsoleString("\r\n");
  // The design's directory is current by now, unlike at the first load, and the name is asked for
  // again.
  const HubDataImage image = LoadHubDataFile(DataFileName(), DataFileName());
  lib::StackHeapFree(gap, status);
  ApplyHubConfig(image, false);
  ApplyCategoryColours(image);
  // The screens must be laid out before the key loop, whose preparation draws them.
  LayOutScreens(image);
  ui::SetupKeyboard(lib::kNilPtr, "", "");

  // 15-16 and the key loop.
  gExit = false;
  lib::RunAtResumePoint(KeyLoop);
  ExitToStart();
}

}  // namespace hub::shell

/*
 * Runs byte-coded actions: a loop takes a statement token, carries the statement out, demands a
 * comma or an end token after it and keeps the highest result. The button and screen entry points
 * ask for a choice on the prompt line, look up that choice's code and hand it to the same loop.
 * The reading position, the image and the keep-screen flag are shared state, so a command that
 * reads other code has to put the position back. Other modules supply their commands through the
 * name table and the function pointers, which start out with bodies that do nothing.
 */
#include "shell/screens/action_interpreter.h"

#include <algorithm>
#include <string>

#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "shell/screens/action_position.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/run_executor.h"
#include "ui/driver_slots.h"
#include "ui/help_viewer.h"
#include "ui/prompt_line.h"

namespace hub::shell {
namespace {

using lib::TokenByte;

// The tokens as single bytes, the form in which TakeActionByte and PeekActionByte deliver them.
constexpr uint8_t kDisplay = TokenByte(lib::kTokDisplay);
constexpr uint8_t kScreen = TokenByte(lib::kTokScreen);
constexpr uint8_t kHelp = TokenByte(lib::kTokHelp);
constexpr uint8_t kInternal = TokenByte(lib::kTokInternal);
constexpr uint8_t kRun = TokenByte(lib::kTokRun);
constexpr uint8_t kComma = TokenByte(lib::kTokComma);
constexpr uint8_t kEnd = TokenByte(lib::kTokSemicolon);

constexpr size_t kHelpNameMax = lib::kHelpNameMax;

// Bodies used until a module plugs in its own. Their 0 never raises an action's result, because
// the loop keeps the highest.
uint8_t NotBuiltYet(const HubDataImage&, FarPtr) { return 0; }
uint8_t NoButtonCommand(const HubDataImage&, FarPtr, FarPtr) { return 0; }
void NoFileWindow(int) {}
void NoVersion(std::string_view) {}

void RedrawMainArea() { lib::ApplProcVars.ReDraw(); }

uint8_t FileWindowSlot0(const HubDataImage&, FarPtr) {
  FileWindowCommand(0);
  RedrawMainArea();
  return 0;
}
uint8_t EditFileCommand(const HubDataImage&, FarPtr) {
  FileWindowCommand(0);
  return 0;
}
uint8_t ToolFileCommand(const HubDataImage&, FarPtr) {
  FileWindowCommand(2);
  RedrawMainArea();
  return 0;
}

// The reference files of a tool set: its directory under DRELMHUB, back to
// the design directory afterwards.
template <const char* kToolSet>
uint8_t ReferenceCommand(const HubDataImage&, FarPtr) {
  std::string path = lib::HubDirectory();
  path += kToolSet;
  // DOS keeps a current directory for each drive, so changing the directory alone would not switch
  // drives. A path starting with "c:" is folded to 'C' and selects drive 2.
  if (path.size() >= 2 && path[1] == ':') {
    const char drive = path[0] >= 'a' ? char(path[0] - 'a' + 'A') : path[0];
    pc::DosSelectDrive(uint8_t(drive - 'A'));
  }
  // A directory that cannot be entered opens no window, but the way back is taken regardless,
  // since the drive may already have changed.
  if (pc::DosChangeDirectory(path) == 0) FileWindowCommand(1);
  ReturnToDesignDirectory();
  RedrawMainArea();
  return 0;
}
// Named arrays, because a string literal cannot be a template argument.
constexpr char kCap[] = "CAP", kEmu[] = "EMU", kLay[] = "LAY", kGat[] = "GAT";

// The version of each program of the button's main action.
uint8_t VersionCommand(const HubDataImage& image, FarPtr button) {
  // An action of no button passes NIL here, so the pointer is checked before the record is read
  // through it.
  if (!image.Holds(button, sizeof(lib::ButtonRecord))) return 0;
  const FarPtr code = NthNodeText(image, lib::ButtonRecordAt(button).mainAction, 1);
  if (lib::IsNil(code)) return 0;
  // The interpreter is still inside the INTERNAL statement that called this. Its position is
  // restored at the end; without that it would go on reading in the button's main action.
  const FarPtr kept = ActionPosition();
  StartActionCode(code);
  for (;;) {
    const uint8_t statement = TakeActionByte();
    if (statement == kRun) {
      ProgramVersionCommand(ReadRunProgramWord());
    } else {
      // Any other statement counts as an unknown program and its operand is skipped. DISPLAY has
      // one more token byte in front of its name.
      ProgramVersionCommand("Unknown.EXE");
      if (statement == kDisplay) TakeActionByte();
      while (PeekActionByte() != 0 && PeekActionByte() < lib::kTokenBase) TakeActionByte();
      SkipActionBytes(0);
    }
    if (PeekActionByte() != kComma) break;
    TakeActionByte();
  }
  StartActionCode(kept);
  return 0;
}

struct InternalEntry {
  const char* name;
  InternalCommand body;
};

// Matched exactly, first match wins.
InternalEntry gInternalTable[] = {
    {"Design_Window", NotBuiltYet},
    {"Vendor_Window", NotBuiltYet},
    {"Suspend_to_DOS", NotBuiltYet},
    {"Exit", NotBuiltYet},
    {"File_Window", FileWindowSlot0},
    {"Edit_File", EditFileCommand},
    {"Tool_File", ToolFileCommand},
    {"EMU_Clear", NotBuiltYet},
    {"GAT_Clear", NotBuiltYet},
    {"CAP_Ref", ReferenceCommand<kCap>},
    {"EMU_Ref", ReferenceCommand<kEmu>},
    {"LAY_Ref", ReferenceCommand<kLay>},
    {"GAT_Ref", ReferenceCommand<kGat>},
    {"HotKey", NotBuiltYet},
    {"ShowHotKeys", NotBuiltYet},
    {"Version", VersionCommand},
};

// A name or topic up to its NUL, then the NULs after it.
std::string ReadName() {
  std::string name;
  while (PeekActionByte() != 0) name += char(TakeActionByte());
  SkipActionBytes(0);
  return name;
}

uint8_t RunDisplay(const HubDataImage& image, FarPtr& nextScreen) {
  if (TakeActionByte() != kScreen) ActionFatal("A ScreenToken was expected");
  const FarPtr screen = FindScreen(image, ReadName());
  // nextScreen stays as it was, and this result makes the loop drop the statements that follow.
  if (lib::IsNil(screen)) return kResultFailed;
  nextScreen = screen;
  SetKeepScreen(true);
  return kResultDone;
}

uint8_t RunHelp(uint8_t kind) {
  std::string name = ReadName();
  if (name.size() > kHelpNameMax) name.resize(kHelpNameMax);
  if (kind == lib::kButtonUser) {
    ui::ShowTextFile(name);
  } else {
    ui::ShowHelpTopic(name);
  }
  SetKeepScreen(false);
  return kResultDone;
}

uint8_t RunInternal(const HubDataImage& image, FarPtr button) {
  SkipActionBytes(' ');
  const std::string name = ReadName();
  // Cleared before the body runs, so a body that sets the flag itself has the last word. A name
  // without an entry clears it too.
  SetKeepScreen(false);
  for (const InternalEntry& e : gInternalTable)
    if (name == e.name) return e.body(image, button);
  return kResultNone;
}


// The loop of both entry points; button NIL for an action of no button.
uint8_t Interpret(const HubDataImage& image, FarPtr& nextScreen, FarPtr button, FarPtr code,
                  const char* separatorText) {
  const bool ofButton = !lib::IsNil(button);
  const lib::ButtonRecord* record = ofButton ? &lib::ButtonRecordAt(button) : nullptr;
  const bool disabled = ofButton && record->enabled == 0;
  const uint8_t kind = ofButton ? record->kind : 0;

  SetActionImage(image);
  StartActionCode(code);
  // An action whose statements leave the flag set returns nextScreen as DISPLAY or the caller left
  // it.
  SetKeepScreen(true);
  uint8_t result = kResultNone;
  for (;;) {
    const uint8_t statement = TakeActionByte();
    // HELP is not in this list, so a disabled button still shows its help. The return discards the
    // results so far: HELP followed by RUN gives kResultNone, not the 2 of the HELP.
    if (disabled && (statement == kDisplay || statement == kRun || statement == kInternal)) return kResultNone;
    uint8_t r = kResultNone;
    switch (statement) {
      case kDisplay: r = RunDisplay(image, nextScreen); break;
      case kHelp: r = RunHelp(kind); break;
      case kInternal: r = RunInternal(image, button); break;
      case kRun: r = RunProgramChain(image, kind); break;
      default: ActionFatal(kIllegalTokenText);
    }
    // The highest result wins whatever the order: HELP with 2 and a chain with 3 give 3.
    result = std::max(result, r);
    const uint8_t separator = PeekActionByte();
    if (separator != kComma && separator != kEnd) ActionFatal(separatorText);
    TakeActionByte();
    // The separator has been checked by now, so a failed statement with a wrong byte after it is
    // still fatal.
    if (separator == kEnd || r == kResultFailed) break;
  }
  ui::slots::OpenGraphics();
  // The last statement to touch the flag decides. DISPLAY then HELP gives NIL; HELP then DISPLAY
  // keeps the screen found.
  if (!KeepScreen()) nextScreen = lib::kNilPtr;
  return result;
}

// The "NO_" help topic of a disabled button's tool set.
void ShowNoToolSetHelp(uint8_t toolSet) {
  static constexpr const char* kToolSetTexts[] = {"CAP", "EMU", "LAY", "GAT", "WIZ", "ANY", "NOT"};
  std::string topic = "NO_";
  // The texts stand in token order from kTokCap, so kTokCap + 1 gives "NO_EMU". A value outside
  // the range leaves the bare "NO_".
  if (toolSet >= lib::kTokCap && toolSet <= lib::kTokNot) topic += kToolSetTexts[toolSet - lib::kTokCap];
  ui::ShowHelpTopic(topic);
}

// Runs the n-th node (from 1) of a list; a node the list lacks does nothing.
uint8_t RunNode(const HubDataImage& image, FarPtr& nextScreen, FarPtr button, FarPtr list, unsigned n) {
  const FarPtr code = NthNodeText(image, list, n);
  if (lib::IsNil(code)) return kResultNone;
  return RunButtonAction(image, nextScreen, button, code);
}

}  // namespace

namespace {
int gInitCount = 0;
}  // namespace

void InitActionInterpreter() {
  if (gInitCount++ > 0) return;
  InitRunExecutor();
  ui::InitHelpViewer();
  ui::InitPromptLine();
}

// These pointers are called without a null test, so whatever replaces a default must be a real
// function.
ButtonCommand ConfigureCommand = NoButtonCommand;
ButtonCommand EditUserButtonCommand = NoButtonCommand;
ButtonCommand ClearUserButtonCommand = NoButtonCommand;
void (*FileWindowCommand)(int wildcardSlot) = NoFileWindow;
void (*ProgramVersionCommand)(std::string_view programFile) = NoVersion;

// Only the body of an existing entry can change; the table never grows.
bool PlugInternalCommand(std::string_view name, InternalCommand body) {
  for (InternalEntry& e : gInternalTable) {
    if (name == e.name) {
      e.body = body;
      return true;
    }
  }
  return false;
}

uint8_t RunActionCode(const HubDataImage& image, FarPtr& nextScreen, FarPtr code) {
  return Interpret(image, nextScreen, lib::kNilPtr, code, "s. A CommaToken or a SeparatorToken was expected");
}

uint8_t RunButtonAction(const HubDataImage& image, FarPtr& nextScreen, FarPtr button, FarPtr code) {
  return Interpret(image, nextScreen, button, code, "b. A CommaToken or a SeparatorToken was expected");
}

uint8_t RunButtonChoice(const HubDataImage& image, FarPtr& nextScreen, FarPtr category, FarPtr button) {
  // A copy, so the fields used below stay the same even if a command changes the record in the
  // image.
  const lib::ButtonRecord b = lib::ButtonRecordAt(button);
  const uint16_t choice = lib::IsNil(b.choices) ? 0 : ui::PickFromList(b.choices, b.prompt);
  if (choice == 0) {
    nextScreen = lib::kNilPtr;
    return kResultNone;
  }
  const bool enabled = b.enabled != 0;
  if (b.kind == lib::kButtonUser) {
    switch (choice) {
      case 1: nextScreen = lib::kNilPtr; return RunNode(image, nextScreen, button, b.mainAction, 1);
      case 2: return EditUserButtonCommand(image, category, button);
      case 3: return ClearUserButtonCommand(image, category, button);
      // Three fixed choices come first, so choice 4 runs extra node 1. A tool button has two, and
      // its choice 3 runs node 1.
      default: return RunNode(image, nextScreen, button, b.extraActions, choice - 3u);
    }
  }
  switch (choice) {
    case 1:
      // Set before the node is looked up, so a button without a main action also ends with NIL.
      nextScreen = lib::kNilPtr;
      if (!enabled) {
        ShowNoToolSetHelp(b.toolSet);
        return kResultNone;
      }
      return RunNode(image, nextScreen, button, b.mainAction, 1);
    case 2:
      nextScreen = lib::kNilPtr;
      if (!enabled) {
        ShowNoToolSetHelp(b.toolSet);
        return kResultNone;
      }
      return ConfigureCommand(image, category, button);
    default: {
      // A missing node returns here, before the re-read below, and leaves nextScreen untouched.
      if (lib::IsNil(NthNodeText(image, b.extraActions, choice - 2u))) return kResultNone;
      const uint8_t result = RunNode(image, nextScreen, button, b.extraActions, choice - 2u);
      // Comes after the action, so that changes the action made to HUB.CFG are picked up.
      if (choice == 3 && EqualIgnoringCase(TextAt(image, lib::CategoryRecordAt(category).name), "Tools"))
        RereadHubConfig(image);
      return result;
    }
  }
}

uint8_t RunScreenChoice(const HubDataImage& image, FarPtr& screen) {
  const lib::ScreenRecord s = lib::ScreenRecordAt(screen);
  const uint16_t choice = lib::IsNil(s.choices) ? 0 : ui::PickFromList(s.choices, s.prompt);
  if (choice == 0) {
    screen = lib::kNilPtr;
    return kResultNone;
  }
  const FarPtr code = NthNodeText(image, s.actions, choice);
  // The choice has no action: screen keeps its value, so the caller stays on the same screen.
  if (lib::IsNil(code)) return kResultNone;
  return RunActionCode(image, screen, code);
}

}  // namespace hub::shell

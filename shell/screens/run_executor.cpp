/*
 * Turns RUN statement bytes into launcher commands, runs them as one chain and rebuilds the screen
 * afterwards. RunProgramChain drives the work: ReadProgramChain walks the statements, with
 * ReadRunHeader taking the leading tokens and ExpandCommandWords the text, and collects commands,
 * capture mode and result in a ProgramChain. The readers share one action position, so each must
 * leave it exactly where the next one starts. The commands are queued in the shared area before
 * ChainRunner is called, and the outcome is read back from that area's chainResult.
 */
#include "shell/screens/run_executor.h"

#include <cstdio>
#include <string_view>

#include "lib/dos_services.h"
#include "lib/driver_interface.h"
#include "lib/environment_settings.h"
#include "lib/hub_interface.h"
#include "lib/image_swap.h"
#include "lib/shared_area.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "shell/screens/action_position.h"
#include "shell/screens/hub_config.h"
#include "ui/alert_boxes.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"

namespace hub::shell {

// RunProgramChain looks at chainResult in the shared area after this returns, so a replacement has
// to leave its outcome there.
void (*ChainRunner)(pc::FarPtr area) = lib::SwapAndRunChain;

namespace {

using lib::kTokenBase;
using pc::FarPtr;

// Token bytes (token number plus 80h).
constexpr uint8_t kComma = 0x84;
constexpr uint8_t kRun = 0xA3;
constexpr uint8_t kOnOff = 0xA0;
constexpr uint8_t kOn = 0x9E;
constexpr uint8_t kOff = 0x9F;
constexpr uint8_t kOneShot = 0xAD;
constexpr uint8_t kReInvokable = 0xAE;

// Mode tokens are compared after ReadRunHeader has subtracted kTokenBase: 42 is the statement byte
// AAh, 43 is ABh and 18 is 92h.
constexpr uint8_t kModeHyphenText = 42;
constexpr uint8_t kModeHyphenBox = 43;
constexpr uint8_t kModeCompiler = 18;
constexpr uint8_t kNoCommandChar = 0x03;  // dropped from a command text

constexpr uint16_t kEnvironmentValueMax = 64;
constexpr uint8_t kUserButton = 1;

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The capture mode of a screen-mode token; false for a byte that is none.
bool CaptureModeOf(uint8_t token, uint16_t& mode, bool& compilerReport) {
  compilerReport = false;
  switch (token) {
    case 14: mode = 0; return true;
    case 15: mode = 1; return true;
    case 16: mode = 2; return true;
    case 17: mode = 3; return true;
    case kModeCompiler: mode = 2; compilerReport = true; return true;
    case kModeHyphenText: mode = 1; return true;
    case kModeHyphenBox: mode = 2; return true;
    default: return false;
  }
}

// An unset variable gives an empty string without a backslash, so "$(NONE)p" becomes "p". A value
// that is set always ends in one: "C:\TOOLS" becomes "C:\TOOLS\", ready for a file name.
std::string EnvironmentValue(const std::string& name) {
  char value[kEnvironmentValueMax + 1] = {};
  if (!lib::ReadEnvironmentVariable(name, std::span<char>(value, kEnvironmentValueMax))) return {};
  std::string text = value;
  if (!text.empty() && text.back() != '\\') text += '\\';
  return text;
}

// One word of a command text, up to a NUL (or, for the program word, a
// blank), with the expansions of both words.
void ExpandWord(uint8_t modeToken, bool programWord, std::string& out) {
  for (;;) {
    const uint8_t b = PeekActionByte();
    // The terminator is only peeked at and stays unread, because ExpandCommandWords uses it to
    // tell whether parameters follow.
    if (b == 0 || (programWord && b == ' ')) return;
    TakeActionByte();
    if (b == '$' && PeekActionByte() == '(') {
      TakeActionByte();
      std::string name;
      while (PeekActionByte() != ')' && PeekActionByte() != 0) name += char(TakeActionByte());
      // A name cut off by the NUL is still looked up, and the NUL stays in place to end the word.
      if (PeekActionByte() == ')') TakeActionByte();
      out += EnvironmentValue(name);
    } else if (b == kNoCommandChar) {
      continue;
    } else if (b == '?') {
      // The design name and environment values go in as they are; only literal characters of the
      // program word are put in upper case.
      out += DesignName();
    } else if (b == ',') {
      // The blank made from a comma does not end the program word, since the end test looks at the
      // source byte.
      out += ' ';
    } else if (b == '/' && (modeToken == kModeHyphenText || modeToken == kModeHyphenBox)) {
      out += '-';
    } else {
      out += programWord ? Upper(char(b)) : char(b);
    }
  }
}

std::string TwoDigits(uint8_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", unsigned(v));
  return text;
}

// The dialog programs' switches: "/P", "/Y", "/C" and the seven UI colours.
std::string DialogSwitches() {
  std::string s;
  if (PrintScreenDisabled()) s += "/P";
  if (MouseYReversed()) s += "/Y";
  s += "/C";
  // The order is fixed, because the values carry no labels. Colours 16, 8, 10, 15, 7, 15 and 8
  // give "/C16081015071508".
  for (uint8_t c : {ui::ColourCount, ui::DialogDarkColour, ui::BoxFrameColour, ui::DialogLightColour,
                    ui::DialogFaceColour, ui::TextColour, ui::DisabledTextColour})
    s += TwoDigits(c);
  return s;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// The box of a chain that failed or was refused.
void ShowChainFailure(const ProgramChain& chain) {
  constexpr int16_t kBoxWidth = 520, kBoxHeight = 58;
  // The boxes take a length byte followed by the characters, without a NUL, so each area is one
  // byte longer than its text.
  auto counted = [](pc::Scratch& area, std::string_view text) {
    area.host()[0] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), area.host() + 1);
    return area.ptr();
  };
  const std::string_view text = ChainFailureText(chain);
  pc::Scratch textArea(text.size() + 1);
  if (chain.compilerReport) {
    const std::string source = ChainFailureSource(chain);
    pc::Scratch sourceArea(source.size() + 1);
    ui::ShowMessageWithSource(0, 0, kBoxWidth, kBoxHeight, counted(textArea, text), counted(sourceArea, source),
                              ui::kAlertViewOutput | ui::kAlertViewSource);
    return;
  }
  ui::ShowMessage(0, 0, kBoxWidth, kBoxHeight, counted(textArea, text), ui::kAlertViewOutput);
}



}  // namespace

void RebindDisplayAfterChain(const lib::HubSharedArea& shared) {
  lib::SetDisplayVector(shared.driverSlotTable);
  lib::SetDriverToDisplay();
  ui::slots::SetNormalMode();
  ui::slots::SetScale(1);
  ui::slots::SetOrigin(0, 10);
  lib::DetectMouse(ui::InputFlags.mouseDisabled, ui::InputFlags.verticalMotionReversed);
}

void InitRunExecutor() {
  static int initCount = 0;
  if (initCount++ > 0) return;
  InitHubConfig();
  lib::InitEnvironment();
  lib::InitHubInterface();
  lib::InitDriverInterface();
  ui::InitKeyboard();
  ui::InitUIObjects();
  ui::InitAlerts();
}

void ReturnToDesignDirectory() {
  std::string path = lib::ProjectDirectory();
  path += DesignName();
  // DOS keeps a current directory for each drive, and changing directory does not change the
  // drive, so the drive is selected first. "C:" or "c:" selects drive 2.
  if (path.size() >= 2 && path[1] == ':') pc::DosSelectDrive(uint8_t(Upper(path[0]) - 'A'));
  pc::DosChangeDirectory(path);
}

void ExpandCommandWords(uint8_t modeToken, std::string& program, std::string& parameters) {
  program.clear();
  parameters.clear();
  SkipActionBytes(' ');
  ExpandWord(modeToken, true, program);
  if (PeekActionByte() != 0) {
    SkipActionBytes(' ');
    ExpandWord(modeToken, false, parameters);
  }
  // Passes the terminating NUL and the NULs that pad the text, so that the next read finds a
  // token.
  SkipActionBytes(0);
}

void ReadRunHeader(bool& on, uint8_t& modeToken) {
  // The option: ONOFF ON or OFF, or none before the invocation byte.
  on = true;
  const uint8_t option = PeekActionByte();
  if (option == kOnOff) {
    TakeActionByte();
    const uint8_t state = TakeActionByte();
    if (state != kOn && state != kOff) ActionFatal("An OnToken or an OffToken was expected");
    on = state == kOn;
  } else if (option >= kTokenBase && option != kOneShot && option != kReInvokable) {
    ActionFatal("OnOff or OneShot/ReInvokable token expected");
  }
  // After ONOFF this byte is taken unchecked. Without ONOFF it is the option byte tested above,
  // where a plain text byte is accepted too.
  TakeActionByte();  // the invocation byte
  // The screen mode: a token is consumed; any other byte is the command's first.
  modeToken = kNoModeToken;
  if (PeekActionByte() >= kTokenBase) modeToken = uint8_t(TakeActionByte() - kTokenBase);
}

std::string ReadRunProgramWord() {
  bool on = true;
  uint8_t modeToken = kNoModeToken;
  ReadRunHeader(on, modeToken);
  std::string program, parameters;
  // The mode token just read is not passed on, so slashes stay slashes even in a statement with
  // mode 42 or 43.
  ExpandCommandWords(kNoModeToken, program, parameters);
  return program;
}

ProgramChain ReadProgramChain(uint8_t kind) {
  ProgramChain chain;
  for (;;) {
    ++chain.programCount;
    const bool first = chain.programCount == 1;
    bool on = true;
    uint8_t modeToken = kNoModeToken;
    ReadRunHeader(on, modeToken);
    // The first statement sets the capture mode for the whole chain, even when it is switched off.
    // The mode token of a later statement still decides its own slashes.
    if (first) {
      if (modeToken == kNoModeToken) {
        chain.captureMode = 1;
      } else {
        bool compiler = false;
        if (!CaptureModeOf(modeToken, chain.captureMode, compiler)) ActionFatal("A ScreenMode token was expected");
        chain.compilerReport = compiler;
      }
    }
    std::string program, parameters;
    ExpandCommandWords(modeToken, program, parameters);
    if (program.empty()) program.push_back(' ');
    // Kept before any dialog switches are added, and for switched-off statements as well, so
    // ChainFailureSource sees the parameters as expanded.
    chain.lastParameters = parameters;
    if (on) {
      if (Contains(program, "_C.EXE")) parameters += DialogSwitches();
      if (kind == kUserButton) {
        chain.result = kResultUserChainRan;
        while (PeekActionByte() < kTokenBase) TakeActionByte();
      } else {
        chain.result = kResultChainRan;
      }
      if (kind == kUserButton || Contains(program, ".BAT")) {
        std::string wrapped = lib::CommandInterpreter();
        wrapped += " /C ";
        wrapped += program;
        program = wrapped;
      }
      // The blank is added even without parameters, so the search for the first blank below always
      // finds one. "AB " with 125 characters after it is 128 long with a tail of 126 and passes;
      // "A " with 126 after it has a tail of 127 and is refused.
      std::string command = program;
      command += ' ';
      command += parameters;
      // Run whole or not at all: the chain list keeps 128 characters of a
      // command, and the launcher 126 of its tail (from the first blank on).
      if (command.size() > kCommandBufferSize || command.size() - command.find(' ') > kCommandTailMax)
        chain.refused = true;
      if (Contains(command, "HUB_C.EXE")) chain.rereadHubConfig = true;
      chain.commands.push_back(command);
    }
    // "," RUN goes on with the next statement; anything else ends the chain.
    const FarPtr at = ActionPosition();
    if (PeekActionByte() != kComma) break;
    TakeActionByte();
    if (PeekActionByte() != kRun) {
      // Goes back to the comma, so the caller finds it still unread in front of the next
      // statement.
      StartActionCode(at);
      break;
    }
    TakeActionByte();
  }
  return chain;
}

std::string_view ChainFailureText(const ProgramChain& chain) {
  if (chain.compilerReport) return "The compiler did not complete successfully";
  // The count includes switched-off statements, so one program running beside a switched-off one
  // is still called a chain.
  return chain.programCount > 1 ? "The program chain did not complete successfully"
                                : "The program did not complete successfully";
}

std::string ChainFailureSource(const ProgramChain& chain) {
  return chain.lastParameters.substr(0, chain.lastParameters.find(' '));
}

ScreenBeforeChain ScreenActionFor(uint16_t captureMode) {
  switch (captureMode) {
    case 1: return ScreenBeforeChain::kCloseGraphics;
    case 3: return ScreenBeforeChain::kKeep;
    default: return ScreenBeforeChain::kCloseDrawing;
  }
}

uint8_t RunProgramChain(const HubDataImage& image, uint8_t kind) {
  ui::PointerOff();
  ProgramChain chain = ReadProgramChain(kind);
  // With nothing switched on, the result is still kResultDone and the keep-screen flag is left
  // alone.
  if (chain.commands.empty()) return chain.result;

  const FarPtr area = lib::HubArea();
  lib::HubSharedArea& shared = lib::SharedAreaAt(area.seg);
  // Every command is in the list, whole, before anything runs.
  if (!chain.refused) {
    lib::BeginChain("HUB", lib::CaptureFileName(), chain.captureMode);
    for (const std::string& command : chain.commands)
      if (!lib::AddChainCommand(command)) chain.refused = true;
  }
  // Covers both a command over the length limits and one the list would not take. The screen has
  // not been closed yet, so the box can be shown directly.
  if (chain.refused) {
    ShowChainFailure(chain);
    SetKeepScreen(false);
    return kResultFailed;
  }

  switch (ScreenActionFor(chain.captureMode)) {
    case ScreenBeforeChain::kCloseDrawing: ui::slots::Call(lib::DriverSlot::CloseDrawing); break;
    case ScreenBeforeChain::kCloseGraphics: ui::slots::Call(lib::DriverSlot::CloseGraphics); break;
    case ScreenBeforeChain::kKeep: break;
  }
  ChainRunner(area);

  // The driver is bound again before the slot calls below, which draw through it.
  RebindDisplayAfterChain(shared);
  ReturnToDesignDirectory();
  if (chain.rereadHubConfig) RereadHubConfig(image);
  // After capture mode 2 the graphics screen is not reopened; only a strip at the bottom is
  // cleared before the redraw. With maxY 479 the strip starts at 407.
  if (chain.captureMode != 2) {
    ui::slots::OpenGraphics();
  } else {
    int16_t maxX = 0, maxY = 0;
    ui::slots::GetScreenSize(maxX, maxY);
    ui::slots::ClearRectangle(0, maxY - 72, maxX, maxY);
  }
  ui::RedrawAllObjects(false);

  uint8_t result = chain.result;
  // Checked after the redraw, so that the box appears on top of the restored objects.
  if (shared.chainResult != 0) {
    result = kResultFailed;
    ShowChainFailure(chain);
  }
  SetKeepScreen(false);
  return result;
}

}  // namespace hub::shell

#include "lib/exits.h"

#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/redirection.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

using hub::pc::FarPtr;
using hub::pc::Scratch;

// The run-time core's part of the library's hook area.
constexpr uint16_t kDivideGate = 0x10;      // gate bytes of the divide-error handler
constexpr uint16_t kDividePrevious = 0x14;  // the divide-error vector before the hook
constexpr uint16_t kBreakGate = 0x18;       // gate bytes of the start-up Ctrl-Break handler
static_assert(kBreakGate + 4 <= kLibraryAreaSize);

struct ModuleState {
  int initCount = 0;
  bool divideHooked = false;
  bool resumePointSet = false;
  int keyLoopDepth = 0;
  void (*closeGraphics)() = nullptr;
};
ModuleState gState;

// Thrown by ReturnToResumePoint, caught by RunAtResumePoint only.
struct ResumeUnwind {};

void SetVectorByDos(uint8_t n, FarPtr v) { hub::pc::DosSetVector(n, v); }

// Ends the process with DOS function 4Ch after putting back the vectors that
// lead into this program's hooks.
[[noreturn]] void EndProcess(uint8_t code) {
  StopCountdown();
  if (gState.divideHooked) {
    SetVectorByDos(0x00, hub::pc::PeekFar(LibraryArea() + kDividePrevious));
    gState.divideHooked = false;
  }
  hub::pc::DosExit(code);  // DOS function 4Ch does not return
}

// DOS string output (function 09h) of a text without "$".
void WriteDollarString(std::string_view text) {
  Scratch buf(text.size() + 1);
  std::memcpy(buf.host(), text.data(), text.size());
  buf.host()[text.size()] = '$';
  hub::pc::DosPrint(buf.ptr());
}

// What every default hook does: name itself, the error line of code 5, 255.
[[noreturn]] void UninitialisedHook(const char* name) {
  WriteDollarString(std::string("\r\nProgram Error:\r\n    ") + name +
                    " called without initializing Procedure Variable.\r\n");
  ShowDOSError(5);
  EndProcess(kExitProgramError);
}

void StubApplFixupIO() { UninitialisedHook("ApplFixupIO"); }
void StubPrintScreen() { UninitialisedHook("PrintScreen"); }
void StubRecalculateScreen(bool, bool) { UninitialisedHook("RecalculateScreen"); }
void StubReDraw() { UninitialisedHook("ReDraw"); }
void StubCheckCoordinateDisplay() { UninitialisedHook("CheckCoordinateDisplay"); }
void StubFatalErrorProc(std::string_view) { UninitialisedHook("FatalErrorProc"); }
void StubFatalError2Proc(std::string_view, std::string_view) { UninitialisedHook("FatalError2Proc"); }

void SaveResumePoint() { gState.resumePointSet = true; }

void RestoreResumePoint() {
  // Only a resume point that a running key loop holds can be returned to.
  if (!gState.resumePointSet || gState.keyLoopDepth == 0) UninitialisedHook("ReturnToResumePoint");
  throw ResumeUnwind{};
}

constexpr ApplProcVarsRecord kDefaults = {
    SaveResumePoint, RestoreResumePoint, StubApplFixupIO,           StubPrintScreen,
    StubRecalculateScreen, StubReDraw,   StubCheckCoordinateDisplay,
};

// INT 00h: CR LF "Divide by zero" CR LF on the standard error handle, exit 255.
void DivideError(hub::pc::GateCall&) {
  static constexpr char kText[] = "\r\nDivide by zero\r\n";
  Scratch buf(sizeof kText - 1);
  std::memcpy(buf.host(), kText, sizeof kText - 1);
  uint16_t done = 0;
  hub::pc::DosWrite(2, buf.ptr(), sizeof kText - 1, &done);
  EndProcess(kExitProgramError);
}
HUB_GATE(hub::pc::kGateLibDivideError, DivideError)

// INT 23h until the keyboard module hooks it: end the program with 255.
void BreakExit(hub::pc::GateCall&) { EndProcess(kExitProgramError); }
HUB_GATE(hub::pc::kGateLibBreakExit, BreakExit)

void Hook(uint8_t n, uint16_t areaOffset, uint16_t gate) {
  const FarPtr at = LibraryArea() + areaOffset;
  hub::pc::WriteGate(at, gate);
  SetVectorByDos(n, at);
}

}  // namespace

FatalErrorProcedure FatalErrorProc = StubFatalErrorProc;
FatalError2Procedure FatalError2Proc = StubFatalError2Proc;
ApplProcVarsRecord ApplProcVars = kDefaults;

void InitExits() {
  if (gState.initCount++ > 0) return;
  InitDOSServices();
  InitRedirection();
  InitApplProcVars();
  // The start-up code's hooks.
  hub::pc::PokeFar(LibraryArea() + kDividePrevious, hub::pc::DosGetVector(0x00));
  Hook(0x00, kDivideGate, hub::pc::kGateLibDivideError);
  gState.divideHooked = true;
  Hook(0x23, kBreakGate, hub::pc::kGateLibBreakExit);
}

void RunTimeExit(uint8_t code) { EndProcess(code); }

void SequenceError(std::string_view text) {
  WriteDollarString(text);
  EndProcess(kExitProgramError);
}

void FatalError(std::string_view text) {
  RestoreStdout();
  WriteConsoleString(text);
  WriteConsoleString("\r\n");
  ExitProgram(kExitFatal);
}

void FatalError2(std::string_view text1, std::string_view text2) {
  RestoreStdout();
  WriteConsoleString(text1);
  WriteConsoleString("\r\n");
  WriteConsoleString(text2);
  WriteConsoleString("\r\n");
  ExitProgram(kExitFatal);
}

void GraphicsFatalError(std::string_view text) {
  RestoreStdout();
  if (gState.closeGraphics) gState.closeGraphics();
  WriteConsoleString(text);
  WriteConsoleString("\r\n");
  ExitProgram(kExitFatal);
}

void SetCloseGraphicsProc(void (*closeGraphics)()) { gState.closeGraphics = closeGraphics; }

void InitApplProcVars() { ApplProcVars = kDefaults; }

void RunAtResumePoint(void (*keyLoop)()) {
  ApplProcVars.SetResumePoint();
  ++gState.keyLoopDepth;
  for (;;) {
    try {
      keyLoop();
      break;
    } catch (const ResumeUnwind&) {
      // The abandoned command is gone; the key loop runs again.
    }
  }
  --gState.keyLoopDepth;
}

bool ResumePointHeld() {
  if (ApplProcVars.ReturnToResumePoint != RestoreResumePoint) return true;
  return gState.resumePointSet && gState.keyLoopDepth > 0;
}

}  // namespace hub::lib

// How a program of the system ends: the exit codes of the library and the
// run-time core, the fatal-error procedure variables, the start-up hooks
// (divide error, Ctrl-Break before the keyboard module takes over), and the
// application procedure variables with the resume point.
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::lib {

// Exit codes that the library and the run-time core produce.
enum ExitCode : uint8_t {
  kExitNormal = 0,
  kExitSeekBuffered = 1,       // SeekFile on a record of a buffered-file layer
  kExitBeforeHubInit = 5,      // a HUB interface routine before HUBInitComm
  kExitUiMemory = 8,           // UI object table full, UIHeap without memory or room
  kExitSystemDate = 10,        // system date before 1985
  kExitSeekBeyond = 13,        // one-word SeekFile position beyond 65535
  kExitFatal = 19,             // FatalError, FatalError2, GraphicsFatalError
  kExitWarnings = 129,         // the suite's tools: warnings issued
  kExitErrors = 130,           // error messages issued
  kExitFatalError = 131,       // fatal error (also the configurator builds of the Heap)
  kExitProgramError = 255,     // divide error, early Ctrl-Break, sequence errors
};

// Module initialisation (once): the DOS services first, then the default
// application procedure variables, then the start-up hooks: INT 00h writes
// CR LF "Divide by zero" CR LF to the standard error handle and ends the
// program with 255; INT 23h ends it with 255 until the keyboard module
// installs its own handler (DOS puts the earlier vector back at process end).
void InitExits();

// The run-time exit: puts back the vectors the program's hooks hold (the
// divide-error vector; the tick countdown's, should one still be hooked) and
// ends the process with DOS function 4Ch.
[[noreturn]] void RunTimeExit(uint8_t code);

// A programming-sequence error: writes text through DOS string output
// (function 09h) and ends the process at once with exit code 255, without the
// run-time exit and without claiming memory (the program's hooks are still
// unhooked, so that no vector points into a finished program).
[[noreturn]] void SequenceError(std::string_view text);

// Fatal errors: standard output back to the console, the text(s) each with an
// end of line, ExitProgram(19).
[[noreturn]] void FatalError(std::string_view text);
[[noreturn]] void FatalError2(std::string_view text1, std::string_view text2);
// The same after CloseGraphics through the driver jump slots.
[[noreturn]] void GraphicsFatalError(std::string_view text);

// The procedure variables through which library modules report unrecoverable
// errors (library modules call them; the program's main body assigns them,
// HUBMAIN FatalError and FatalError2 first). Their defaults are no usable
// procedure: a call before the program assigned them is a sequence error.
using FatalErrorProcedure = void (*)(std::string_view text);
using FatalError2Procedure = void (*)(std::string_view text1, std::string_view text2);
extern FatalErrorProcedure FatalErrorProc;
extern FatalError2Procedure FatalError2Proc;

// How GraphicsFatalError closes the graphics screen: the driver interface
// installs its CloseGraphics slot call here; until then nothing is closed.
void SetCloseGraphicsProc(void (*closeGraphics)());

// The seven application procedure variables. Library modules call them; the
// program's main body assigns the hooks it needs.
struct ApplProcVarsRecord {
  void (*SetResumePoint)();
  void (*ReturnToResumePoint)();
  void (*ApplFixupIO)();
  void (*PrintScreen)();
  void (*RecalculateScreen)(bool, bool);
  void (*ReDraw)();
  void (*CheckCoordinateDisplay)();
};
extern ApplProcVarsRecord ApplProcVars;

// Fills ApplProcVars with the defaults: the module's save and restore
// procedures for the resume point, and stubs for the five hooks that write
// "Program Error:" and the hook's name, the error line of code 5 and end the
// process with 255.
void InitApplProcVars();

// The key loop at the resume point: calls SetResumePoint, then keyLoop.
// ReturnToResumePoint abandons the current command: execution continues as if
// SetResumePoint had returned again, so keyLoop starts over. What the
// abandoned command had on the stack is dropped (its transfer areas are given
// back); dialog scopes, UIHeap levels and open files stay as they were, so no
// RAII guard may stand for them. Returns when keyLoop returns.
void RunAtResumePoint(void (*keyLoop)());

// TRUE when ReturnToResumePoint leads back to a resume point: a procedure the
// program installed, or the library's own while a key loop runs at it.
bool ResumePointHeld();

}  // namespace hub::lib

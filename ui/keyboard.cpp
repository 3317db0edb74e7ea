/*
 * Merges macro playback, the DOS keyboard, the mouse buttons and mouse motion into one stream of
 * key codes. GetKey asks NextMacroKey first and polls the live devices through ReadRawKey when no
 * macro delivers; a key with a macro definition starts that macro and the loop goes on with its
 * text. Interrupt keys and playback errors go through ShowMacroError, which resets the input
 * state, and then AbandonCommand, which does not return. InitKeyboard has to come before
 * SetupKeyboard, because it overwrites PointerState and InputFlags with their defaults.
 */
#include "ui/keyboard.h"

#include <algorithm>
#include <string>

#include "lib/disk_error.h"
#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/machine/gates.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "ui/driver_slots.h"
#include "ui/input_handlers.h"
#include "ui/macros.h"
#include "ui/prompt_line.h"

namespace hub::ui {
namespace {

// The mouse buttons in poll order: middle, left, right.
struct ButtonKey {
  uint8_t bit;
  KeyCode key;
};
// The order decides which press wins when several arrive in one poll, since ReadRawKey lets a
// later entry overwrite the key of an earlier one: left with right gives Escape, middle with left
// gives Enter.
constexpr ButtonKey kButtons[3] = {{2, kKeyMiddleButton}, {0, kKeyEnter}, {1, kKeyEscape}};

constexpr std::string_view kMacroNotFound = "ERROR: Macro not found.";
constexpr size_t kMessageLimit = 255;
constexpr uint16_t kBeepPause = 18;
constexpr uint16_t kSilentPause = 20;

struct ModuleState {
  int initCount = 0;
  uint8_t storedButtons = 0;
  bool vectorsTaken = false;
  bool printScreenTaken = false;
  FarPtr saved24, saved23, saved05;
};
ModuleState gState;

FarPtr GetVectorByDos(uint8_t n) { return pc::DosGetVector(n); }
void SetVectorByDos(uint8_t n, FarPtr v) { pc::DosSetVector(n, v); }

}  // namespace

void HookInputHandlers() {
  // A second pass would save the program's own handlers as the old vectors, and unhooking would
  // then restore those.
  if (gState.vectorsTaken) return;
  gState.saved24 = GetVectorByDos(0x24);
  lib::CriticalErrorActionProc = CriticalErrorAction;
  SetVectorByDos(0x24, lib::CriticalErrorHandler());
  gState.saved23 = GetVectorByDos(0x23);
  SetVectorByDos(0x23, BreakHandler());
  gState.printScreenTaken = !InputFlags.printScreenDisabled;
  if (gState.printScreenTaken) {
    gState.saved05 = GetVectorByDos(0x05);
    SetVectorByDos(0x05, PrintScreenHandler());
  }
  lib::SetBreakCheck(true);
  gState.vectorsTaken = true;
}

namespace {

void RestoreInputHandlers() {
  if (gState.vectorsTaken) {
    SetVectorByDos(0x24, gState.saved24);
    SetVectorByDos(0x23, gState.saved23);
    if (gState.printScreenTaken) SetVectorByDos(0x05, gState.saved05);
  }
  gState.vectorsTaken = false;
  gState.printScreenTaken = false;
  lib::SetBreakCheck(true);
}

// One idle step of a timed wait: reading the BIOS tick count lets time pass.
void IdleForTime() {
  pc::Regs r;
  r.ax = 0x0000;
  pc::Int(0x1A, r);
}

// Deliver returns the key from GetKey at once, without brace or macro handling; Again polls anew,
// starting with the macros; Continue passes the key on to that handling.
enum class Raw { Deliver, Again, Continue };

// Steps 1-9 of reading one raw key.
Raw ReadRawKey(KeyCode& key) {
  if (PrintScreenRequested()) lib::ApplProcVars.PrintScreen();
  const uint8_t ch = lib::ReadKeyNoWait();
  if (ch == 0xFF) {
    key = kNoKey;
    uint16_t buttons = 0;
    lib::MouseButtons(buttons);
    for (const ButtonKey& b : kButtons) {
      const uint8_t mask = uint8_t(1 << b.bit);
      // Only changes count: a press flips the stored bit to 1 and gives a key, a release flips it
      // back to 0 silently.
      if ((buttons & mask) != (gState.storedButtons & mask)) {
        gState.storedButtons ^= mask;
        if (gState.storedButtons & mask) key = b.key;
      }
    }
    if (key == kNoKey) key = PointerMotionKey();
  } else if (ch == 0) {
    key = KeyCodeOfScan(lib::ReadKeyNoWait());
  } else {
    key = KeyCodeOfCharacter(ch);
    // Typed braces leave here in either case, so they are not recorded in a capture and cannot
    // open a named-key escape in GetKey.
    if (key == '{' || key == '}') return InputFlags.literalBraces ? Raw::Deliver : Raw::Again;
  }
  if (key == kKeyMacroEnd) {
    if (MacroCapturing()) {
      // The capture must be closed before a message is shown, because ShowMacroError resets the
      // macro state and would cut a running capture away.
      if (!EndMacroCapture()) ShowMacroError("ERROR: <Macro> Buffer is full...");
      ShowMacroError("<<<MACRO END>>>");
    } else {
      ShowMacroError("<<<MACRO CAPTURE NOT RUNNING>>>");
    }
    AbandonCommand();
  }
  if (InputFlags.playbackPaused) {
    CheckControlBreak();
    if (key == kNoKey) return Raw::Again;
    if (key >= 256 && key <= kKeyCenter) {
      BeepOrWait(false);
      return Raw::Again;
    }
    if (key == kKeyEnter) InputFlags.playbackPaused = false;
    return Raw::Deliver;
  }
  if (key == kNoKey) return Raw::Again;
  // Recording precedes macro expansion, so a macro key pressed during a capture is stored by its
  // name and not as the text it plays.
  RecordCapturedKey(key);
  return Raw::Continue;
}

// A named-key escape: the name up to "}", from the macro or the keyboard.
KeyCode ReadNamedKey() {
  std::string name;
  for (;;) {
    const KeyCode k = GetKeyUpper();
    if (k == '}') break;
    // The cut leaves room for the error text in a 255-byte message: 255 - 23 = 232 characters of
    // name. Keys from 256 up are skipped.
    if (k < 256 && name.size() < kMessageLimit - kMacroNotFound.size()) name.push_back(char(k));
  }
  KeyNameRecord record{0, name};
  if (!FindKeyName(record)) {
    ShowMacroError(std::string(kMacroNotFound) + name);
    AbandonCommand();
  }
  return KeyCodeOfEntry(record.entry);
}

bool IsArrow(KeyCode k) { return k >= kKeyDown && k <= kKeyUp; }

}  // namespace

PointerStateRecord PointerState;
InputFlagsRecord InputFlags;

void InitKeyboard() {
  // InitMacros calls back into this function; counting before the calls below lets that inner call
  // return at once.
  if (gState.initCount++ > 0) return;
  lib::InitDOSServices();
  lib::InitExits();
  InitKeyNames();
  InitPromptLine();
  InitMacros();
  PointerState = PointerStateRecord{};
  InputFlags = InputFlagsRecord{};
  gState.storedButtons = 0;
  gState.vectorsTaken = false;
}

void SetupKeyboard(FarPtr macroBuffer, std::string_view macroFile, std::string_view startMacro) {
  SetMacroBuffer(macroBuffer);
  ResetInputState();
  // The handlers go in before the macro file is read, so a critical disk error during the reading
  // is already answered by CriticalErrorAction.
  HookInputHandlers();
  if (macroFile.empty()) return;
  ReadMacroFile(macroFile);
  if (startMacro.empty()) return;
  std::string upper(startMacro);
  for (char& c : upper) c = char(UpperCaseKey(uint8_t(c)));
  KeyNameRecord record{0, upper};
  if (FindKeyName(record)) StartMacro(KeyCodeOfEntry(record.entry));
}

void UnhookKeyboard() { RestoreInputHandlers(); }

KeyCode GetKey() {
  CheckControlBreak();
  for (;;) {
    KeyCode key = NextMacroKey();
    if (key == kNoKey) {
      switch (ReadRawKey(key)) {
        case Raw::Deliver: return key;
        case Raw::Again: continue;
        case Raw::Continue: break;
      }
    }
    if (key == '{') key = ReadNamedKey();
    if (key >= 256) {
      if (key == kKeyMacroBreak) {
        InputFlags.playbackPaused = true;
        if (!MacroPlaying()) BeepOrWait(false);
        continue;
      }
      if (MacroDefinitionOffset(key) != kNoDefinition) {
        if (!StartMacro(key)) {
          ShowMacroError("ERROR: Macro Stack Overflow");
          AbandonCommand();
        }
        lib::SetBreakCheck(true);
        continue;
      }
    }
    return key;
  }
}

KeyCode GetKeyUpper() { return UpperCaseKey(GetKey()); }

void CheckControlBreak() {
  lib::KeyReady();
  if (!BreakSeen()) return;
  ShowMacroError("<<<Control Break>>>");
  AbandonCommand();
}

void BeepOrWait(bool wait) {
  if (MacroPlaying()) return;
  if (InputFlags.beep) lib::Beep();
  if (wait) WaitTicks(kBeepPause, false);
}

void WaitTicks(uint16_t ticks, bool checkBreak) {
  lib::StartCountdown(ticks);
  while (lib::CountdownValue() != 0) {
    if (checkBreak) CheckControlBreak();
    IdleForTime();
  }
}

void PointerOff() { slots::SetPointer(false, 0, 0); }

void PointerOn() {
  slots::SetPointer(true, PointerState.pointerX * PointerState.pointerScale,
                    PointerState.pointerY * PointerState.pointerScale);
}

KeyCode PointerMotionKey() {
  PointerStateRecord& p = PointerState;
  lib::MouseMotion(p.motionX, p.motionY);
  const int16_t threshold = std::max<int16_t>(p.motionThreshold, 1);
  // A tie goes to the vertical axis, and one call takes one threshold off one axis, keeping the
  // rest for later calls. With threshold 2, motion (-7, 3) gives Left, Left, then at (-3, 3) Down,
  // then at (-3, 1) Left, and (-1, 1) gives no key.
  const bool vertical = std::abs(int(p.motionY)) >= std::abs(int(p.motionX));
  int16_t& motion = vertical ? p.motionY : p.motionX;
  const int steps = motion / threshold;
  if (steps > 0) {
    motion = int16_t(motion - threshold);
    return vertical ? kKeyDown : kKeyRight;
  }
  if (steps < 0) {
    motion = int16_t(motion + threshold);
    return vertical ? kKeyUp : kKeyLeft;
  }
  return kNoKey;
}

bool MovePointerByKey(KeyCode key) {
  if (!IsArrow(key)) return false;
  PointerStateRecord& p = PointerState;
  const bool playing = MacroPlaying();
  // During playback the live mouse must not add steps, so the key moves the pointer exactly once.
  const int repeat = playing ? 1 : p.motionRepeat;
  const bool world = playing && !InputFlags.drawDuringPlayback;
  bool stepped = false, atEdge = false;
  for (int i = 0; i < repeat && !atEdge; ++i) {
    // After the key itself, each round polls the mouse once; a poll without a step uses up a round
    // but does not end the loop.
    const KeyCode k = i == 0 ? key : PointerMotionKey();
    if (!IsArrow(k)) continue;
    stepped = true;
    const bool horizontal = k == kKeyLeft || k == kKeyRight;
    const bool forward = k == kKeyDown || k == kKeyRight;
    int16_t& pos = horizontal ? p.pointerX : p.pointerY;
    const int16_t low = world ? 0 : (horizontal ? p.left : p.top);
    const int16_t worldEnd = horizontal ? p.worldWidth : p.worldHeight;
    const int16_t high = world ? worldEnd : (horizontal ? p.right : p.bottom);
    pos = int16_t(pos + (forward ? p.pointerStep : -p.pointerStep));
    const bool past = forward ? pos > high : pos < low;
    if (!past) continue;
    const int16_t limit = forward ? high : low;
    // A limit that is also the world's edge stops the pointer there: with bottom and worldHeight
    // at 400, 395 + 10 = 405 becomes 400. At an inner limit the pointer is held, or with scrolling
    // on stays past it while the screen is recalculated.
    if (forward ? limit >= worldEnd : limit <= 0) {
      pos = forward ? limit : 0;
      atEdge = true;
    } else if (!InputFlags.scrollAtLimits) {
      pos = limit;
    } else {
      lib::ApplProcVars.RecalculateScreen(horizontal, !horizontal);
    }
  }
  if (atEdge) ResetMouseMotion();
  if (stepped) {
    slots::SetPointer(InputFlags.pointerVisible, p.pointerX * p.pointerScale, p.pointerY * p.pointerScale);
    lib::ApplProcVars.CheckCoordinateDisplay();
  }
  return true;
}

void ResetMouseMotion() {
  int16_t dx = 0, dy = 0;
  // Reading into locals empties the counts still held by the mouse driver; clearing the fields
  // alone would let them return at the next poll.
  lib::MouseMotion(dx, dy);
  PointerState.motionX = 0;
  PointerState.motionY = 0;
}

int16_t MouseThreshold(int16_t scale) {
  ResetMouseMotion();
  if (PointerState.pointerStep == 1) return 1;
  switch (scale) {
    case 1: return PointerState.thresholdByScale[0];
    case 2: return PointerState.thresholdByScale[1];
    case 4: return PointerState.thresholdByScale[2];
    case 5: return PointerState.thresholdByScale[3];
    case 10: return PointerState.thresholdByScale[4];
    default: return PointerState.thresholdByScale[5];
  }
}

void ShowMacroError(std::string_view text) {
  ResetInputState();
  ClearPromptLine();
  const size_t n = std::min(text.size(), kMessageLimit);
  pc::Scratch counted(n + 1);
  counted.host()[0] = uint8_t(n);
  std::copy(text.begin(), text.begin() + n, counted.host() + 1);
  ShowPromptMessage(counted.ptr());
  if (!InputFlags.beep) {
    // No break check during the pause: CheckControlBreak itself calls ShowMacroError.
    WaitTicks(kSilentPause, false);
  } else {
    lib::Beep();
    WaitTicks(kBeepPause, false);
  }
  PointerOn();
}

void ResetInputState() {
  lib::DetectMouse(InputFlags.mouseDisabled, InputFlags.verticalMotionReversed);
  ResetMouseMotion();
  slots::SetNormalMode();
  lib::ApplProcVars.ApplFixupIO();
  PointerState.motionThreshold = MouseThreshold(PointerState.motionScale);
  // Definitions survive; levels being played and an unfinished capture do not. The stored button
  // state is not touched either, so a button held through the reset gives no second key.
  ResetMacroState();
  InputFlags.literalBraces = false;
  InputFlags.playbackPaused = false;
  // Without this, the break that led here would be seen again by the next GetKey.
  ClearBreakSeen();
  ClearPrintScreenRequested();
  PointerState.motionRepeat = kMotionRepeatReset;
}

char CriticalErrorAction(uint8_t, uint8_t, uint16_t, FarPtr) { return 'F'; }

void AbandonCommand() {
  if (lib::ResumePointHeld()) lib::ApplProcVars.ReturnToResumePoint();
  lib::RunTimeExit(lib::kExitProgramError);
}

uint8_t StoredButtonState() { return gState.storedButtons; }

}  // namespace hub::ui

// Keyboard and mouse input: one stream of KeyCodes from DOS keyboard input,
// the mouse buttons and mouse motion; the graphics pointer and the limits of
// the visible part of the world; the Ctrl-Break, critical-error and Print
// Screen hooks; timed waits on the tick countdown.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/machine/farptr.h"
#include "ui/key_names.h"

namespace hub::ui {

using hub::pc::FarPtr;

struct PointerStateRecord {
  int16_t pointerStep = 10;   // pixels per arrow key
  int16_t motionRepeat = 40;  // mouse-motion polls one arrow key may continue
  int16_t motionX = 0, motionY = 0;  // mickeys not yet turned into arrow keys
  int16_t motionThreshold = 2;       // mickeys per arrow key
  int16_t thresholdByScale[6] = {8, 4, 2, 2, 1, 1};  // motion scale 1, 2, 4, 5, 10, other
  int16_t motionScale = 1;
  int16_t pointerScale = 1;
  int16_t left = 0, top = 0, right = 0, bottom = 0;  // the part of the world on the screen
  int16_t worldWidth = 0, worldHeight = 0;
  int16_t pointerX = 10, pointerY = 20;
  int16_t screenWidth = 0, screenHeight = 0;
};
extern PointerStateRecord PointerState;
constexpr int16_t kMotionRepeatReset = 40;

struct InputFlagsRecord {
  bool beep = true;
  bool scrollAtLimits = true;
  bool pointerVisible = true;
  bool drawDuringPlayback = true;
  bool printScreenDisabled = false;
  bool mouseDisabled = false;
  bool verticalMotionReversed = false;
  bool literalBraces = false;
  bool playbackPaused = false;
};
extern InputFlagsRecord InputFlags;

// Module initialisation (once): the defaults, the mouse button keys.
void InitKeyboard();
// Records the macro buffer (MacroBufferSize bytes at macroBuffer, cleared),
// resets the input state, hooks the handlers, and reads a macro file and
// starts its start macro when they are named.
void SetupKeyboard(FarPtr macroBuffer, std::string_view macroFile, std::string_view startMacro);
void UnhookKeyboard();
// Takes INT 24h, 23h and (unless Print Screen is disabled) 05h, when they are
// not taken yet, and switches DOS break checking on.
void HookInputHandlers();

KeyCode GetKey();
KeyCode GetKeyUpper();

void CheckControlBreak();
void BeepOrWait(bool wait);
void WaitTicks(uint16_t ticks, bool checkBreak);

void PointerOff();
void PointerOn();
bool MovePointerByKey(KeyCode key);
KeyCode PointerMotionKey();  // kNoKey when the motion makes no step
void ResetMouseMotion();
int16_t MouseThreshold(int16_t scale);

// A message on the prompt line after an input reset, with a beep and a pause.
void ShowMacroError(std::string_view text);
void ResetInputState();
// The answer to every critical error: fail the DOS call.
char CriticalErrorAction(uint8_t flags, uint8_t drive, uint16_t errorCode, FarPtr deviceHeader);

// Abandons the current command: back to the program's resume point, or, for a
// program that holds none, the end of the program with exit code 255.
[[noreturn]] void AbandonCommand();

// The stored state of the three mouse buttons (bit 0 left, 1 right, 2 middle).
uint8_t StoredButtonState();

}  // namespace hub::ui

// The machine-wide input queue between a front end and the running program,
// the handshake of a scripted front end, and the program's idle polls.
//
// The front end (one producer thread in the runner) pushes key and mouse
// events; the program's process takes them at safe points into the BIOS
// keyboard buffer and the mouse driver.
//
// A scripted front end and the program take turns so that headless runs
// repeat exactly: while the script runs its steps (Running), events stay
// queued and every idle poll of the program waits. "Wait until the program
// asks for input" is RequestInputWait(): the program then runs on, takes the
// queued events and, at its next key or mouse-button poll that finds nothing
// queued, answers (state back to Running, InputWaitAnswered()). After
// FinishInput() a program that waits for a key with nothing left, or keeps
// polling for input in vain (200000 polls), ends the whole run (the runner
// exits with 124), or on a machine without a run group ends with a fault, so
// no run hangs.
// A program of ours started without a front end should have its input
// finished at boot for the same reason.
#pragma once
#include <cstdint>

#include "platform/input/pc_key_names.h"

namespace hub::pc::input {

enum class ScriptState : uint32_t {
  None = 0,           // no script: events are taken as they arrive
  Running = 1,        // the script runs its steps; the program's idle polls wait
  WaitRequested = 2,  // the script waits until the program asks for input
  Finished = 3,       // no more input will come
};

// Front end side. The Push functions return false when the queue is full.
bool PushKey(const KeyStroke& key);
bool PushMouseMotion(int16_t dx, int16_t dy);
bool PushMouseButtons(uint8_t buttons);  // bit 0 left, bit 1 right, bit 2 middle
bool QueueEmpty();
void BeginScript();
// Lets the program run without waiting for the script's steps (as with no
// script) until BeginScript.
void ReleaseScript();
void RequestInputWait();
bool InputWaitAnswered();
void FinishInput();
ScriptState CurrentScriptState();
// How often the program polled for input and found none; whether it is
// blocked waiting for a key.
uint32_t InputPolls();
bool ProgramWaitsForKey();
// Print Screen requests that reached the default INT 05h handler.
uint32_t PrintScreenCount();

// Program side.
// Takes queued events into the BIOS keyboard buffer and the mouse (safe point).
void ConsumeInput();

// Input: a key or mouse-button poll that found nothing new; Other: any
// other wait (for time).
enum class IdleKind { Input, Other };
// The program polled and found nothing to do: lets time pass (one virtual
// tick, or a short host sleep) and runs a safe point.
void IdlePoll(IdleKind kind);
// The same for a program that waits for time (a countdown, a timed pause).
void IdleWait();
// The program must wait for a key and none is there: one idle step, or a
// fault when the input has ended.
void KeyWait();

}  // namespace hub::pc::input

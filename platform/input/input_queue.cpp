#include "platform/input/input_queue.h"

#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/clock/clock.h"
#include "platform/input/input_state.h"
#include "platform/input/bios_keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine/fault.h"
#include "platform/machine/gates.h"
#include "platform/machine/run_group.h"

namespace hub::pc::input {
namespace {

// Input polls that find nothing after the input ended before a polling
// program is taken to wait for input that cannot come.
constexpr uint32_t kFinishedPollLimit = 200000;
// How long a program waits for a scripted front end between steps.
constexpr int64_t kScriptStepTimeoutNs = 60LL * 1000000000;

std::atomic_ref<uint32_t> Atomic(uint32_t& v) { return std::atomic_ref<uint32_t>(v); }

// The program waits for input that will never come. In a run the whole run
// ends and the runner reports it; a machine of a unit test ends the program.
[[noreturn]] void InputRanOut() {
  EndRun(RunEnd::InputRanOut);
  Fault("input script ended while the program waits for a key");
}

ScriptState Script() { return ScriptState(Atomic(Input().script).load(std::memory_order_acquire)); }

bool Push(const InputEvent& e) {
  InputState& s = Input();
  uint32_t tail = Atomic(s.tail).load(std::memory_order_relaxed);
  uint32_t head = Atomic(s.head).load(std::memory_order_acquire);
  if (tail - head >= kQueueSize) return false;
  s.events[tail % kQueueSize] = e;
  Atomic(s.tail).store(tail + 1, std::memory_order_release);
  return true;
}

bool RingEmpty() {
  InputState& s = Input();
  return Atomic(s.head).load(std::memory_order_acquire) == Atomic(s.tail).load(std::memory_order_acquire);
}

// Applies one event; false when it must wait (a key and the buffer is full).
bool Apply(const InputEvent& e, bool dropKeys) {
  InputState& s = Input();
  switch (e.kind) {
    case EventKind::Key:
      return dropKeys || PutKey(e.word, e.shift);
    case EventKind::Break:
      KeyboardBreak();
      ++s.pendingBreaks;
      return true;
    case EventKind::PrintScreen:
      ++s.pendingPrintScreens;
      return true;
    case EventKind::MouseMotion:
      MouseMotion(e.dx, e.dy);
      return true;
    case EventKind::MouseButtons:
      MouseButtons(e.buttons);
      return true;
  }
  return true;
}

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Waits while a scripted front end runs its steps; true when it waited.
bool WaitForScript() {
  if (Script() != ScriptState::Running) return false;
  const int64_t start = MonotonicNs();
  while (Script() == ScriptState::Running) {
    if (MonotonicNs() - start > kScriptStepTimeoutNs) Fault("the input front end stopped answering");
    timespec ts{0, 100000};
    nanosleep(&ts, nullptr);
  }
  return true;
}

bool InsideSafePoint() { return Input().hookPid == Machine::ProcessId(); }

}  // namespace

bool PushKey(const KeyStroke& key) {
  InputEvent e{};
  switch (key.action) {
    case KeyAction::Key: e.kind = EventKind::Key; break;
    case KeyAction::Break: e.kind = EventKind::Break; break;
    case KeyAction::PrintScreen: e.kind = EventKind::PrintScreen; break;
  }
  e.word = key.word;
  e.shift = key.shift;
  return Push(e);
}

bool PushMouseMotion(int16_t dx, int16_t dy) {
  InputEvent e{};
  e.kind = EventKind::MouseMotion;
  e.dx = dx;
  e.dy = dy;
  return Push(e);
}

bool PushMouseButtons(uint8_t buttons) {
  InputEvent e{};
  e.kind = EventKind::MouseButtons;
  e.buttons = buttons;
  return Push(e);
}

bool QueueEmpty() { return RingEmpty(); }

void BeginScript() { Atomic(Input().script).store(uint32_t(ScriptState::Running), std::memory_order_release); }

void ReleaseScript() { Atomic(Input().script).store(uint32_t(ScriptState::None), std::memory_order_release); }

void RequestInputWait() {
  uint32_t expected = uint32_t(ScriptState::Running);
  Atomic(Input().script).compare_exchange_strong(expected, uint32_t(ScriptState::WaitRequested));
}

bool InputWaitAnswered() { return Script() != ScriptState::WaitRequested; }

void FinishInput() { Atomic(Input().script).store(uint32_t(ScriptState::Finished), std::memory_order_release); }

ScriptState CurrentScriptState() { return Script(); }
uint32_t InputPolls() { return Atomic(Input().inputPolls).load(); }
bool ProgramWaitsForKey() { return Atomic(Input().waitingForKey).load() != 0; }
uint32_t PrintScreenCount() { return Atomic(Input().printScreens).load(); }

void ConsumeInput() {
  InputState& s = Input();
  // Between the steps of a script the events stay queued, so that the
  // program takes each step's events together, whatever the threads' timing.
  if (Script() == ScriptState::Running) return;
  uint32_t head = Atomic(s.head).load(std::memory_order_relaxed);
  const uint32_t tail = Atomic(s.tail).load(std::memory_order_acquire);
  uint32_t dropUntil = head;  // keys before this event are dropped
  while (head != tail) {
    const InputEvent& e = s.events[head % kQueueSize];
    if (!Apply(e, int32_t(dropUntil - head) > 0)) {
      // The buffer is full: the keys wait until the program reads some,
      // unless a Ctrl-Break follows, which would flush them anyway.
      uint32_t i = head + 1;
      while (i != tail && s.events[i % kQueueSize].kind != EventKind::Break) ++i;
      if (i == tail) break;
      dropUntil = i;
      continue;
    }
    Atomic(s.head).store(++head, std::memory_order_release);
  }
}

void IdlePoll(IdleKind kind) {
  if (!InputReady() || InsideSafePoint()) return;
  InputState& s = Input();
  if (WaitForScript()) SafePoint();
  if (kind == IdleKind::Input) {
    Atomic(s.inputPolls).fetch_add(1);
    // Asked for input with nothing queued: the script's wait is answered.
    ScriptState st = Script();
    if (st == ScriptState::WaitRequested && RingEmpty() && KeysEmpty()) {
      uint32_t expected = uint32_t(ScriptState::WaitRequested);
      if (Atomic(s.script).compare_exchange_strong(expected, uint32_t(ScriptState::Running))) return;
    }
    if (st == ScriptState::Finished && ++s.finishedPolls > kFinishedPollLimit) {
      InputRanOut();
    }
  }
  if (clock::ClockReady()) clock::IdleTick();
  SafePoint();
}

void IdleWait() { IdlePoll(IdleKind::Other); }

void KeyWait() {
  if (!InputReady()) return;
  if (Script() == ScriptState::Finished && RingEmpty() && KeysEmpty()) {
    InputRanOut();
  }
  Atomic(Input().waitingForKey).store(1);
  IdlePoll(IdleKind::Input);
  Atomic(Input().waitingForKey).store(0);
}

}  // namespace hub::pc::input

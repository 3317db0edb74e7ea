#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/dos/dos_diskette.h"
#include "platform/hubpc/frontend.h"
#include "platform/hubpc/snapshot.h"
#include "platform/input/input_queue.h"
#include "platform/video/machine_video.h"

namespace hub::pc::runner {
namespace {

using namespace std::chrono_literals;

// Pushes one event, waiting while the queue is full and the program takes events.
template <class Push>
bool PushWaiting(Push push, const std::atomic<bool>& programDone) {
  while (!push()) {
    if (programDone) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

bool PushKeyStroke(const input::KeyStroke& k, const std::atomic<bool>& done) {
  return PushWaiting([&] { return input::PushKey(k); }, done);
}

}  // namespace

bool TakeSnapshot(const std::string& path, std::string* error) {
  video::Frame frame;
  video::RenderMachineFrame(frame);
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".raw") == 0)
    return WriteRaw(path, frame.width, frame.height, frame.raw, error);
  return WritePng(path, frame.width, frame.height, frame.rgb, error);
}

bool TakeNumberedSnapshot(const std::string& dir, std::string* path, std::string* error) {
  if (!ReserveNumberedSnapshot(dir, path, error)) return false;
  if (TakeSnapshot(*path, error)) return true;
  std::remove(path->c_str());
  return false;
}

bool RunScript(const std::vector<ScriptStep>& steps, const std::atomic<bool>& done, const std::string& snapshotDir,
               std::string* error) {
  input::BeginScript();
  uint8_t buttons = 0;
  auto fail = [&](const ScriptStep& s, const std::string& m) {
    *error = "script line " + std::to_string(s.line) + ": " + m;
    input::FinishInput();
    return false;
  };
  for (const ScriptStep& s : steps) {
    if (done) break;
    switch (s.kind) {
      case StepKind::Key:
        for (const std::string& name : s.keys) {
          std::optional<input::KeyStroke> k = input::KeyFromName(name);
          if (!k) return fail(s, "unknown key " + name);
          PushKeyStroke(*k, done);
        }
        break;
      case StepKind::Text:
        for (char c : s.text) {
          std::optional<input::KeyStroke> k = input::KeyFromChar(uint8_t(c));
          if (!k) return fail(s, std::string("no key types ") + c);
          PushKeyStroke(*k, done);
        }
        break;
      case StepKind::MouseMove:
        PushWaiting([&] { return input::PushMouseMotion(int16_t(s.dx), int16_t(s.dy)); }, done);
        break;
      case StepKind::MousePress:
      case StepKind::MouseRelease:
      case StepKind::MouseClick: {
        const uint8_t bit = uint8_t(1u << s.button);
        if (s.kind != StepKind::MouseRelease) {
          buttons = uint8_t(buttons | bit);
          PushWaiting([&] { return input::PushMouseButtons(buttons); }, done);
        }
        if (s.kind != StepKind::MousePress) {
          buttons = uint8_t(buttons & ~bit);
          PushWaiting([&] { return input::PushMouseButtons(buttons); }, done);
        }
        break;
      }
      case StepKind::Wait:
        input::RequestInputWait();
        while (!input::InputWaitAnswered() && !done) std::this_thread::sleep_for(1ms);
        break;
      case StepKind::WaitTicks: {
        // The program runs on its own until the clock has delivered the ticks.
        const uint64_t until = clock::TicksDelivered() + s.ticks;
        input::ReleaseScript();
        while (clock::TicksDelivered() < until && !done) std::this_thread::sleep_for(1ms);
        input::BeginScript();
        break;
      }
      case StepKind::DiskInsert: {
        std::string why;
        if (!dos::InsertDiskette(s.drive, s.text, uint16_t(s.kb), s.readOnly, &why)) return fail(s, why);
        break;
      }
      case StepKind::DiskEject:
        dos::EjectDiskette(s.drive);
        break;
      case StepKind::Snapshot: {
        std::string why, path;
        if (s.text.empty() ? !TakeNumberedSnapshot(snapshotDir, &path, &why) : !TakeSnapshot(s.text, &why))
          return fail(s, why);
        break;
      }
      case StepKind::Quit:
        input::FinishInput();
        return true;
    }
  }
  input::FinishInput();
  return true;
}

}  // namespace hub::pc::runner

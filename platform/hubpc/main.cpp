// hubpc: boots the virtual PC, runs its first program and exits with that
// program's return code (low byte). Bad options, a missing folder or a program
// that cannot be started: one line on standard error and exit status 125.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/dos_error_text.h"
#include "platform/dos/dos_process.h"
#include "platform/ems/ems.h"
#include "platform/hubpc/frontend.h"
#include "platform/hubpc/help.h"
#include "platform/hubpc/options.h"
#include "platform/hubpc/script.h"
#include "platform/input/input_queue.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_group.h"
#include "platform/video/machine_video.h"

namespace {

constexpr int kRunnerError = 125;
constexpr int kInputRanOut = 124;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "hubpc: %s\n", message.c_str());
  return kRunnerError;
}

// The comparison takes in the '=', so PATH is not found in an entry such as PATHX=1.
bool HasVariable(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& e : env)
    if (e.compare(0, name.size() + 1, name + "=") == 0) return true;
  return false;
}

bool IsFolder(const std::string& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace hub::pc;
  BlockHostSignals();
  runner::RunnerOptions o;
  // Set before the parse so that --date can replace it.
  o.boot.config.startTime = int64_t(time(nullptr));
  std::string error;
  if (!runner::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &o, &error)) return Refuse(error);
  if (o.help || o.version) {
    std::fputs(o.help ? runner::HelpText().c_str() : (runner::VersionText() + "\n").c_str(), stdout);
    return 0;
  }

  // The runner's read-only drive Z: holds the command interpreter.
  const std::string zdrive = HUBPC_ZDRIVE;
  bool haveZ = false;
  // The parser has upper-cased the letters, so a drive the user mounted as z: counts too and keeps
  // the built-in one out.
  for (const DriveMount& d : o.boot.drives) haveZ |= d.letter == 'Z';
  if (!haveZ && IsFolder(zdrive)) {
    o.boot.drives.push_back({'Z', zdrive, true});
    haveZ = true;
  }
  if (haveZ) {
    // Both defaults yield to a --set of the same name, and they are added for a user's own Z: as
    // well.
    if (!HasVariable(o.boot.environment, "COMSPEC")) o.boot.environment.insert(o.boot.environment.begin(), "COMSPEC=Z:\\COMMAND.COM");
    if (!HasVariable(o.boot.environment, "PATH")) o.boot.environment.push_back("PATH=Z:\\");
  }
  // A dash becomes an empty log name plus the descriptor of standard output, so the later tests of
  // consoleLog see no log file.
  if (o.boot.consoleLog == "-") {
    o.boot.consoleLog.clear();
    o.boot.consoleLogFd = STDOUT_FILENO;
  }
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) o.headless = true;
  std::vector<runner::ScriptStep> steps;
  if (!o.script.empty()) {
    std::ifstream f(o.script);
    if (!f) return Refuse("cannot read script " + o.script);
    std::stringstream text;
    text << f.rdbuf();
    if (!runner::ParseScript(text.str(), &steps, &error)) return Refuse(o.script + ": " + error);
    o.headless = true;
  }
  // A headless run shows the console on standard output unless a log takes it.
  if (o.headless && o.boot.consoleLog.empty()) o.boot.consoleLogFd = STDOUT_FILENO;
  // Headless runs use the virtual clock; a window follows real time.
  o.boot.config.virtualClock = o.headless;
  for (const runner::ScriptStep& f : o.floppies) {
    const bool empty = f.kind == runner::StepKind::DiskEject;
    o.boot.diskettes.push_back({f.drive, empty ? "" : f.text, uint16_t(f.kb), f.readOnly});
  }
  if (!BootMachine(o.boot, &error)) return Refuse(error);
  if (!StartRunGroup(&error)) return Refuse(error);
  if (o.emsFailFunction >= 0) ems::FailNextOnce(uint8_t(o.emsFailFunction), uint8_t(o.emsFailStatus));

  std::string tail;
  // Every argument brings its own leading blank: DESIGN and /V give " DESIGN /V", 10 characters.
  for (const std::string& a : o.args) tail += " " + a;
  if (tail.size() > 126) return Refuse("the command tail is longer than 126 characters");
  // The program thread writes these two without a lock, so they may be read only after join.
  uint16_t word = 0, err = 0;
  std::atomic<bool> done{false};
  // With no window and no script steps no input can come, so the input is finished before the
  // program starts.
  if (o.headless && steps.empty()) input::FinishInput();
  // The program gets its own thread because the script or the window loop below occupies this one;
  // done tells them that it has ended.
  std::thread program([&] {
    err = dos::ExecProgram(o.program, tail, &word);
    done = true;
  });
  EndRunOnSignals(o.headless);
  bool scriptOk = true;
  if (!steps.empty()) {
    scriptOk = runner::RunScript(steps, done, o.snapshotDir, &error);
  } else if (!o.headless) {
    std::atomic<bool> closed{false};
    // Without a window the run goes on headless: the console moves to standard output unless a log
    // file was named, and the input is finished. The program thread is already running by then,
    // hence the atomic store of the descriptor.
    if (!runner::RunWindow(done, closed, o.snapshotDir, &error)) {
      std::fprintf(stderr, "hubpc: %s; running headless\n", error.c_str());
      if (o.boot.consoleLog.empty()) std::atomic_ref(Machine::Header().consoleLogFd).store(STDOUT_FILENO);
      input::FinishInput();
    } else if (closed) {
      // The program may still be running when the user closes the window, so the end is recorded,
      // the input finished and the programs killed before join waits for the thread.
      EndRun(RunEnd::WindowClosed);
      input::FinishInput();
      dos::KillRunningPrograms();
    }
  }
  program.join();
  FinishRunGroup();
  // The bell rings silently in the machine; the run reports how often.
  if (const uint32_t beeps = video::MachineAdapter().beeps)
    std::fprintf(stderr, "hubpc: %u beep%s\n", unsigned(beeps), beeps == 1 ? "" : "s");
  // The first failure found decides the exit status: a program that did not start, then a failed
  // script, then exhausted input. Otherwise the program's own code counts.
  if (err) return Refuse("cannot start " + o.program + ": " + dos::DescribeDosError(err));
  if (!scriptOk) return Refuse(error);
  if (RunEndReason() == RunEnd::InputRanOut) {
    std::string what = o.script.empty() ? "the input" : "the input script " + o.script;
    std::fprintf(stderr, "hubpc: %s ran out while the program was waiting for input\n", what.c_str());
    return kInputRanOut;
  }
  // A result word of 0x0103 gives exit status 3.
  return word & 0xFF;
}

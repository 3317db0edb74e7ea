// hubpc: boots the virtual PC, runs its first program and exits with that
// program's return code (low byte). Bad options, a missing folder or a program
// that cannot be started: one line on standard error and exit status 125.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/dos_process.h"
#include "platform/ems/ems.h"
#include "platform/hubpc/options.h"
#include "platform/machine/machine.h"

namespace {

constexpr int kRunnerError = 125;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "hubpc: %s\n", message.c_str());
  return kRunnerError;
}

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
  o.boot.config.startTime = int64_t(time(nullptr));
  std::string error;
  if (!runner::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &o, &error)) return Refuse(error);

  // The runner's read-only drive Z: holds the command interpreter.
  const std::string zdrive = HUBPC_ZDRIVE;
  bool haveZ = false;
  for (const DriveMount& d : o.boot.drives) haveZ |= d.letter == 'Z';
  if (!haveZ && IsFolder(zdrive)) {
    o.boot.drives.push_back({'Z', zdrive, true});
    haveZ = true;
  }
  if (haveZ) {
    if (!HasVariable(o.boot.environment, "COMSPEC")) o.boot.environment.insert(o.boot.environment.begin(), "COMSPEC=Z:\\COMMAND.COM");
    if (!HasVariable(o.boot.environment, "PATH")) o.boot.environment.push_back("PATH=Z:\\");
  }
  if (o.boot.consoleLog == "-") {
    o.boot.consoleLog.clear();
    o.boot.consoleLogFd = STDOUT_FILENO;
  }
  if (!BootMachine(o.boot, &error)) return Refuse(error);
  if (o.emsFailFunction >= 0) ems::FailNextOnce(uint8_t(o.emsFailFunction), uint8_t(o.emsFailStatus));

  std::string tail;
  for (const std::string& a : o.args) tail += " " + a;
  if (tail.size() > 126) return Refuse("the command tail is longer than 126 characters");
  uint16_t word = 0;
  uint16_t err = dos::ExecProgram(o.program, tail, &word);
  if (err) return Refuse("cannot start " + o.program + " (DOS error " + std::to_string(err) + ")");
  return word & 0xFF;
}

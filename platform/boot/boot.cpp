#include "platform/boot/boot.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_error_text.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/input/input_queue.h"
#include "platform/machine/run_group.h"

namespace hub::pc {

bool BootMachine(const BootOptions& o, std::string* error) {
  try {
    Machine::Create(o.config);
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  dos::Boot();
  MachineHeader& h = Machine::Header();
  if (o.consoleLog.size() >= sizeof h.consoleLog) {
    *error = "console log path too long";
    return false;
  }
  std::strcpy(h.consoleLog, o.consoleLog.c_str());
  h.consoleLogFd = o.consoleLogFd;
  bool haveC = false;
  for (const DriveMount& d : o.drives) {
    if (!dos::MountDrive(d.letter, d.hostDir, d.readOnly, error)) return false;
    if ((d.letter | 0x20) == 'c') haveC = true;
  }
  dos::InitDisketteDrives();
  for (const DisketteAtBoot& d : o.diskettes) {
    if (d.hostDir.empty()) {
      dos::EjectDiskette(d.letter);
    } else if (!dos::InsertDiskette(d.letter, d.hostDir, d.kb, d.readOnly, error)) {
      return false;
    }
  }
  if (!haveC) {
    *error = "drive C: must be mounted";
    return false;
  }
  dos::SetRootEnvironment(o.environment);
  if (!dos::SetCurrentDirectory(o.cwd)) {
    *error = "cannot change to " + o.cwd;
    return false;
  }
  return true;
}

void BlockHostSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  // The run's programs are in a process group of their own, in the terminal's
  // background: console output to a terminal must not stop them.
  sigaddset(&set, SIGTTOU);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

int RunPrivateMachine(int argc, char** argv, const char* dosName) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    std::fprintf(stderr, "%s: cannot read the current folder\n", dosName);
    return 125;
  }
  BootOptions o;
  o.config.emsKB = 0;
  o.drives.push_back({'C', cwd, false});
  o.consoleLogFd = STDOUT_FILENO;
  std::string error;
  if (!BootMachine(o, &error)) {
    std::fprintf(stderr, "%s: %s\n", dosName, error.c_str());
    return 125;
  }
  input::FinishInput();
  if (!StartRunGroup(&error)) {
    std::fprintf(stderr, "%s: %s\n", dosName, error.c_str());
    return 125;
  }
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 125;
  self[n] = 0;
  uint16_t word = 0;
  uint16_t err = dos::ExecHostProgram(self, std::string("C:\\") + dosName, tail, &word);
  FinishRunGroup();
  if (err) {
    std::fprintf(stderr, "%s: cannot start: %s\n", dosName, dos::DescribeDosError(err).c_str());
    return 125;
  }
  if (RunEndReason() == RunEnd::InputRanOut) {
    std::fprintf(stderr, "%s: the input ran out while the program was waiting for input\n", dosName);
    return 124;
  }
  return word & 0xFF;
}

}  // namespace hub::pc

#include "platform/machine/run_group.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/machine/machine.h"

namespace hub::pc {
namespace {

// The keeper's pid (the run's group) in the runner, for its signal handler.
volatile sig_atomic_t gKeeper = 0;

// The keeper: waits until its parent, the runner, is gone (or it is told to
// end), then ends the whole group, itself included. Runs in a fork of a
// process that may have threads: system calls only.
[[noreturn]] void Keep(pid_t runner) {
  setpgid(0, 0);
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGUSR1);
  close_range(0, ~0U, 0);
  // A runner that was gone before the death signal was set is seen here.
  if (getppid() == runner) {
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, SIGUSR1);
    sigaddset(&wake, SIGTERM);
    sigaddset(&wake, SIGHUP);
    while (sigwaitinfo(&wake, nullptr) < 0) {
    }
  }
  kill(0, SIGKILL);
  _exit(0);
}

void KillGroup() {
  if (const pid_t g = gKeeper; g > 0) kill(-g, SIGKILL);
}

void OnEndSignal(int sig) {
  const char* line = sig == SIGINT   ? "hubpc: interrupted (Ctrl-C); the run is ended\n"
                     : sig == SIGHUP ? "hubpc: hung up (SIGHUP); the run is ended\n"
                                     : "hubpc: terminated (SIGTERM); the run is ended\n";
  const int saved = errno;
  ssize_t ignored = write(STDERR_FILENO, line, std::strlen(line));
  (void)ignored;
  KillGroup();
  // The handler was reset to the default: the runner ends by the signal.
  raise(sig);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
  errno = saved;
  _exit(128 + sig);
}

}  // namespace

bool StartRunGroup(std::string* error) {
  const pid_t runner = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    *error = std::string("cannot start the run's process group: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) Keep(runner);
  setpgid(pid, pid);  // as the keeper does, so the group exists whichever runs first
  gKeeper = pid;
  Machine::Header().runGroup = pid;
  return true;
}

int RunGroup() { return Machine::Attached() ? Machine::Header().runGroup : 0; }

RunSpawnAttributes::RunSpawnAttributes() {
  posix_spawnattr_init(&attr_);
  if (const int g = RunGroup(); g > 0) {
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr_, g);
  }
}

RunSpawnAttributes::~RunSpawnAttributes() { posix_spawnattr_destroy(&attr_); }

bool EndRun(RunEnd reason) {
  const int g = RunGroup();
  if (g <= 0) return false;
  // The first reason stands: what follows from it is no reason of its own.
  uint32_t none = uint32_t(RunEnd::None);
  __atomic_compare_exchange_n(&Machine::Header().runEnd, &none, uint32_t(reason), false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  kill(-g, SIGKILL);
  return true;
}

RunEnd RunEndReason() {
  if (!Machine::Attached()) return RunEnd::None;
  return RunEnd(__atomic_load_n(&Machine::Header().runEnd, __ATOMIC_SEQ_CST));
}

void FinishRunGroup() {
  const pid_t keeper = gKeeper;
  if (keeper <= 0) return;
  KillGroup();
  while (waitpid(keeper, nullptr, 0) < 0 && errno == EINTR) {
  }
  gKeeper = 0;
  Machine::Header().runGroup = 0;
}

void EndRunOnSignals(bool interrupt) {
  struct sigaction sa {};
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  if (!interrupt) return;
  sigaction(SIGINT, &sa, nullptr);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}

}  // namespace hub::pc

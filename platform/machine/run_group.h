// Every process of a run ends when the runner ends, however it ends.
//
// The runner starts a keeper: a small process that leads the run's own
// process group and does nothing but wait. Every program of the run, of ours
// or outside, is spawned into that group, and so are the outside programs'
// own children. The keeper learns of the runner's end from the kernel
// (PR_SET_PDEATHSIG, so also after SIGKILL, a crash or an X error) and then
// ends the whole group. The runner itself ends the group at its normal end
// and on SIGTERM, SIGHUP and, in a headless run, SIGINT.
//
// The run's group is no foreground group of a terminal: the terminal's Ctrl-C
// reaches the runner only, and inside the machine Ctrl-C stays a key.
#pragma once
#include <spawn.h>

#include <cstdint>
#include <string>

namespace hub::pc {

// Starts the keeper. Call in the runner's main thread (the keeper's parent
// must live as long as the runner) after the machine exists and before any
// other thread starts. False with a message when it cannot.
bool StartRunGroup(std::string* error);

// The run's process group, 0 when there is none (a machine of a unit test).
int RunGroup();

// Spawn attributes that put a child into the run's group (none without one).
class RunSpawnAttributes {
 public:
  RunSpawnAttributes();
  ~RunSpawnAttributes();
  RunSpawnAttributes(const RunSpawnAttributes&) = delete;
  RunSpawnAttributes& operator=(const RunSpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

enum class RunEnd : uint32_t {
  None = 0,
  InputRanOut = 1,  // a program waited for input that will never come
  WindowClosed = 2,
};

// Ends every process of the run at once, the caller's too when it is one of
// them; the reason stays for the runner. False when there is no run group.
bool EndRun(RunEnd reason);
RunEnd RunEndReason();

// The runner at its end: ends what is left of the run and reaps the keeper.
void FinishRunGroup();

// The runner ends the run on SIGTERM and SIGHUP, and also on SIGINT when
// `interrupt` (a headless run, where Ctrl-C in the terminal means "stop"):
// one line on standard error, then the runner ends by that signal. Call in
// the main thread after the program's thread started, which keeps SIGINT
// blocked for the programs it spawns.
void EndRunOnSignals(bool interrupt);

}  // namespace hub::pc

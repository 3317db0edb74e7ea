#include "platform/dos/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_group.h"
#include "platform/machine/scratch.h"

namespace hub::pc::dos {
namespace {

std::vector<std::string> SplitTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string w;
  for (char c : tail) {
    if (c == ' ' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}


// Writes host output of an outside program through DOS handle 1 or 2, so that
// redirection and INT 21h hooks see it.
void PumpThroughHandle(uint16_t handle, const uint8_t* data, size_t len) {
  Scratch buf(len);
  std::memcpy(buf.host(), data, len);
  Regs r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = uint16_t(len);
  r.ds = buf.ptr().seg;
  r.dx = buf.ptr().off;
  Dos(r);
}

std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (std::string& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

const char* SignalName(int sig) {
  const char* n = sigabbrev_np(sig);
  return n ? n : "?";
}

bool SpawnOurs(const std::string& host, Spawned* sp) {
  std::vector<std::string> env = {std::string(kMachineFdVariable) + "=" + std::to_string(Machine::Descriptor())};
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "HUBPC_TRACE"}) {
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  }
  std::vector<std::string> args = {host};
  auto argv = CStrings(args);
  auto envp = CStrings(env);
  RunSpawnAttributes attr;
  return posix_spawn(&sp->pid, host.c_str(), nullptr, attr.get(), argv.data(), envp.data()) == 0;
}

bool SpawnOutside(const std::string& host, uint16_t psp, Spawned* sp) {
  std::vector<std::string> env = EnvironmentOf(psp);
  std::vector<std::string> args = {host};
  for (const std::string& w : SplitTail(TailOf(psp))) args.push_back(w);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  int in = HandleEntry(psp, 0);
  if (in >= 0 && Sft(in).kind == kSftFile) posix_spawn_file_actions_adddup2(&fa, Sft(in).hostFd, 0);
  else posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  std::string cwd = CurrentHostDirectory();
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  // The outside program gets only the standard descriptors.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  auto argv = CStrings(args);
  auto envp = CStrings(env);
  RunSpawnAttributes attr;
  int rc = posix_spawn(&sp->pid, host.c_str(), &fa, attr.get(), argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    return false;
  }
  sp->outPipe = out[0];
  sp->errPipe = err[0];
  return true;
}

void PumpOutput(Spawned& sp) {
  pollfd fds[2] = {{sp.outPipe, POLLIN, 0}, {sp.errPipe, POLLIN, 0}};
  int open = 2;
  uint8_t buf[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        PumpThroughHandle(uint16_t(i + 1), buf, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace hub::pc::dos

// Programs run as host processes: one of ours is spawned with the machine's
// descriptor; an outside program gets the DOS environment and command tail as
// its Linux environment and arguments, and its standard output and error come
// back through pipes that are pumped into DOS handles 1 and 2 of its PSP.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace hub::pc::dos {

struct Spawned {
  pid_t pid = -1;
  int outPipe = -1;
  int errPipe = -1;
};

// Spawns a program of ours (its host file) attached to this machine.
bool SpawnOurs(const std::string& host, Spawned* sp);
// Spawns an outside program for the PSP psp, with its standard input from
// handle 0 when that is a host file, and pipes for its output.
bool SpawnOutside(const std::string& host, uint16_t psp, Spawned* sp);
// Copies an outside program's output into DOS handles 1 and 2 until both pipes close.
void PumpOutput(Spawned& sp);
// The wait status of a process, or -1.
int WaitFor(pid_t pid);
// The short name of a Linux signal ("SEGV").
const char* SignalName(int sig);

}  // namespace hub::pc::dos

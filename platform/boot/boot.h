// Booting a machine: memory object, DOS, drives, environment, console log.
#pragma once
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace hub::pc {

struct DriveMount {
  char letter;
  std::string hostDir;
  bool readOnly = false;
};

// A diskette drive's state at start: a diskette (a host folder) or, with no
// folder, an empty drive.
struct DisketteAtBoot {
  char letter;
  std::string hostDir;
  uint16_t kb = 1440;
  bool readOnly = false;
};

struct BootOptions {
  MachineConfig config;
  std::vector<DriveMount> drives;
  std::vector<std::string> environment;  // NAME=VALUE
  std::vector<DisketteAtBoot> diskettes; // in place before the current directory is set
  std::string cwd = "C:\\";
  std::string consoleLog;                // host file; "" none
  int consoleLogFd = -1;                 // or an open descriptor (the runner's stdout)
};

// Creates and boots a machine in this process; false with a message.
bool BootMachine(const BootOptions& options, std::string* error);

// Every process of a run keeps SIGINT out (Ctrl-C reaches programs as a key)
// and SIGTTOU (its programs write to the terminal from the background).
void BlockHostSignals();

// A program of ours started without a machine: boots a private headless one
// with the host's current folder as C: and runs the program in it.
int RunPrivateMachine(int argc, char** argv, const char* dosName);

}  // namespace hub::pc

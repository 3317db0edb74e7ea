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

struct BootOptions {
  MachineConfig config;
  std::vector<DriveMount> drives;
  std::vector<std::string> environment;  // NAME=VALUE
  std::string cwd = "C:\\";
  std::string consoleLog;                // host file; "" none
  int consoleLogFd = -1;                 // or an open descriptor (the runner's stdout)
};

// Creates and boots a machine in this process; false with a message.
bool BootMachine(const BootOptions& options, std::string* error);

// Every process of a run keeps SIGINT out: Ctrl-C reaches programs as a key.
void BlockHostSignals();

// A program of ours started without a machine: boots a private headless one
// with the host's current folder as C: and runs the program in it.
int RunPrivateMachine(int argc, char** argv, const char* dosName);

}  // namespace hub::pc

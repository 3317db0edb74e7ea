// The runner's command line and option files.
#pragma once
#include <string>
#include <vector>

#include "platform/boot/boot.h"
#include "platform/hubpc/script.h"

namespace hub::pc::runner {

struct RunnerOptions {
  BootOptions boot;
  std::string program;           // DOS path of the first program
  std::vector<std::string> args; // joined by blanks into its command tail
  bool headless = false;         // no window (also when no display is available)
  std::string script;            // headless script file
  int emsFailFunction = -1;      // --ems-fail AH:STATUS: that EMS function fails once
  int emsFailStatus = 0;
  std::vector<ScriptStep> floppies; // --floppy: diskettes in A: and B: at start (DiskInsert or DiskEject)
  std::string snapshotDir;       // where the snapshot key saves ("": the current folder)
  bool help = false;             // --help or -h: print the usage, run nothing
  bool version = false;          // --version: print the version, run nothing
};

// Parses the runner's arguments (and --config files). False with a one-line
// message that names the option file and line of an error found in one, and
// shows control characters as \xHH. --help, -h and --version end the parse.
bool ParseOptions(const std::vector<std::string>& argv, RunnerOptions* out, std::string* error);

// Parses "YYYY-MM-DD[THH:MM:SS]" as local time; false when malformed.
bool ParseDate(const std::string& text, int64_t* seconds);

}  // namespace hub::pc::runner

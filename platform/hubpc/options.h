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
};

// Parses the runner's arguments (and --config files). False with a one-line message.
bool ParseOptions(const std::vector<std::string>& argv, RunnerOptions* out, std::string* error);

// Parses "YYYY-MM-DD[THH:MM:SS]" as local time; false when malformed.
bool ParseDate(const std::string& text, int64_t* seconds);

}  // namespace hub::pc::runner

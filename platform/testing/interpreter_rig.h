// A machine with COMMAND.COM on C:\, for tests that run the interpreter as a
// child program and look at its console output, its return code and files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/machine_rig.h"

namespace hub::pc::command::testing {

struct ShellRun {
  uint16_t execError = 0;   // EXEC's error, 0 when COMMAND.COM ran
  uint8_t code = 0;         // its return code
  std::string console;      // what the run added to the console log
};

class ShellMachine {
 public:
  // Boots with COMSPEC=C:\COMMAND.COM, PATH=C:\BIN and the extra variables.
  explicit ShellMachine(const std::vector<std::string>& env = {});

  hub::pc::testing::TestMachine& m() { return m_; }
  void Write(const std::string& rel, const std::string& content) const { m_.WriteFile(rel, content); }
  std::string Read(const std::string& rel) const { return m_.ReadFile(rel); }
  bool Exists(const std::string& rel) const;
  // Installs the platform's test program PCTEST.EXE under another name.
  void InstallProgram(const std::string& rel) const { m_.InstallTestProgram(rel); }

  // COMMAND.COM with this tail ("/C line", or "" for a prompt).
  ShellRun Run(const std::string& tail);
  // COMMAND.COM with standard input redirected from a file holding `input`.
  ShellRun RunWithInput(const std::string& input, const std::string& tail = "");

 private:
  hub::pc::testing::TestMachine m_;
};

}  // namespace hub::pc::command::testing

// An in-process machine for unit tests: a temporary C: folder, the test
// process as the root program, the test program PCTEST.EXE on C:.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/boot/boot.h"
#include "platform/machine/regs.h"

namespace hub::pc::testing {

class TestMachine {
 public:
  explicit TestMachine(const std::vector<std::string>& env = {}, MachineConfig config = {});
  ~TestMachine();

  const std::string& root() const { return root_; }
  std::string HostPath(const std::string& rel) const { return root_ + "/" + rel; }
  void WriteFile(const std::string& rel, const std::string& content, bool executable = false) const;
  std::string ReadFile(const std::string& rel) const;
  std::string ConsoleLog() const;
  // Installs the test program under a DOS name (relative path on C:).
  void InstallTestProgram(const std::string& rel = "PCTEST.EXE") const;

 private:
  std::string root_;
};

// INT 21h with the given registers; returns them after the call.
Regs Int21(Regs r);
// Puts a string into the transfer area for the duration of one test.
uint16_t Exec(const std::string& path, const std::string& tail, uint16_t* word);

}  // namespace hub::pc::testing

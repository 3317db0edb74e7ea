// The machine of the library core's unit tests: one per test process, booted
// before the first test, with C: in a temporary folder, the library's hook
// area in a DOS block of its own and the core modules initialised.
//
// Routines that end the program run as death tests. Those fork (the "fast"
// style), so the child ends in the same machine: the parent sees the console
// output and the memory the child left, and EXPECT_ENDS puts the machine's
// memory back afterwards for the tests that follow.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/testing/machine_rig.h"

namespace hub::lib::testing {

pc::testing::TestMachine& Machine();

// Console output (the console log) since the last call.
std::string TakeConsole();

// Largest free DOS block in paragraphs.
uint16_t LargestFreeBlock();

// Copies the machine's real-mode space and platform state; puts them back on destruction.
class MachineSnapshot {
 public:
  MachineSnapshot();
  ~MachineSnapshot();
  MachineSnapshot(const MachineSnapshot&) = delete;
  MachineSnapshot& operator=(const MachineSnapshot&) = delete;

 private:
  std::string saved_;
};

// Runs the core's probe program C:\COREPROB.EXE with a tail; its return word.
uint16_t RunProbe(const std::string& tail);

}  // namespace hub::lib::testing

// The statement ends the program with the exit code; `after` (a statement)
// then inspects what it left, before the machine is put back.
#define EXPECT_ENDS_THEN(statement, code, after)                                     \
  do {                                                                               \
    ::hub::lib::testing::TakeConsole();                                              \
    ::hub::lib::testing::MachineSnapshot snapshot_;                                  \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(code), "");                     \
    after;                                                                           \
  } while (0)
#define EXPECT_ENDS(statement, code) EXPECT_ENDS_THEN(statement, code, (void)0)

// The machine of the driver and HUB interface tests: a TestMachine with
// PCTEST.EXE and HUBIFTST.EXE on C:, the library's areas in a DOS block of the
// test process, the modules initialised, and the launcher's side of the shared
// area played by the test process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "lib/testing/hubif_fakes_rig.h"
#include "platform/testing/machine_rig.h"

namespace hub::lib::testing {

pc::MachineConfig NoEms();
pc::MachineConfig WithEms(uint32_t kb = 2048);

class HubIfMachine : public pc::testing::TestMachine {
 public:
  explicit HubIfMachine(pc::MachineConfig config = WithEms(), std::vector<std::string> env = {});

  // Sets HUBSEG (or removes it with an empty value) in the environment the
  // test process and its children have.
  void SetHubSeg(const std::string& value);

  // The launcher's start-up: the 32 KB area in a DOS block, or with setup.ems
  // two EMS pages named HUBDRELM mapped at the page frame's first two pages;
  // its header filled, its Chain and BuildFileName in a resident block;
  // HUBSEG set to its segment.
  pc::FarPtr MakeSharedArea(const FakeLauncherSetup& setup = {});
  uint16_t resident() const { return resident_; }

  // Runs HUBIFTST.EXE with the tail: its return word, and in *output what it
  // added to the console log.
  uint16_t Run(const std::string& tail, std::string* output);

  // Console output since the last call.
  std::string TakeConsole();

 private:
  std::vector<std::string> env_;
  uint16_t resident_ = 0;
  size_t consoleSeen_ = 0;
};

std::string Hex4(unsigned v);

// EMS calls of the test process.
uint8_t Ems(pc::Regs& r);
// The handle of that name (8 characters), or -1.
int FindEmsHandle(const std::string& name);
uint16_t EmsHandlePages(uint16_t handle);

}  // namespace hub::lib::testing

// A booted in-process machine with the clock and input set up, for the
// keyboard, mouse and console tests. Video output goes nowhere (the console
// log still records it).
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/input/input_queue.h"
#include "platform/input/pc_key_names.h"
#include "platform/input/safe_point.h"
#include "platform/machine/gates.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::input {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MachineConfig config;
    config.emsKB = 0;
    machine_ = std::make_unique<testing::TestMachine>(std::vector<std::string>{}, config);
    InitClockAndInput();
    SetVector(0x10, RomGate(kGateIret));
  }
  void TearDown() override { machine_.reset(); }

  static void Keys(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      std::optional<KeyStroke> k = KeyFromName(n);
      ASSERT_TRUE(k) << n;
      ASSERT_TRUE(PushKey(*k)) << n;
    }
  }
  static void Type(const std::string& text) {
    for (char c : text) ASSERT_TRUE(PushKey(*KeyFromChar(uint8_t(c))));
  }
  static Regs Call(uint8_t n, Regs r) {
    Int(n, r);
    return r;
  }
  static Regs Dos(uint16_t ax, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.dx = dx;
    return Call(0x21, r);
  }
  std::string ConsoleLog() const { return machine_->ConsoleLog(); }

  std::unique_ptr<testing::TestMachine> machine_;
};

}  // namespace hub::pc::input

/*
 * Boots one TestMachine through a gtest global environment and keeps it in gMachine until
 * TearDown. The functions below reach that machine through the pointer or through DOS calls, so
 * they need SetUp to have run. TakeConsole also shares a read mark, gConsoleSeen, that moves with
 * each call.
 */
#include "lib/testing/core_rig.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "lib/heaps.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/machine.h"

namespace hub::lib::testing {
namespace {

std::unique_ptr<pc::testing::TestMachine> gMachine;
size_t gConsoleSeen = 0;

class CoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Death tests fork, so that the child ends inside this machine.
    GTEST_FLAG_SET(death_test_style, "fast");
    gMachine = std::make_unique<pc::testing::TestMachine>();
    pc::Regs r;
    r.ax = 0x4800;
    // DOS allocates in 16-byte paragraphs, so the size is rounded up; on success AX holds the new
    // block's segment.
    r.bx = (kLibraryAreaSize + 15) / 16;
    pc::dos::Dos(r);
    ASSERT_FALSE(r.carry());
    PlaceLibraryArea(pc::FarPtr(r.ax, 0));
    InitExits();
    InitHeap();
    InitUIHeap();
    std::filesystem::copy_file(COREPROBE_BINARY, gMachine->HostPath("COREPROB.EXE"));
    // Moves the mark past the start-up output, so the first test sees only its own.
    TakeConsole();
  }
  void TearDown() override { gMachine.reset(); }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

}  // namespace

pc::testing::TestMachine& Machine() { return *gMachine; }

std::string TakeConsole() {
  const std::string log = gMachine->ConsoleLog();
  std::string fresh = log.size() > gConsoleSeen ? log.substr(gConsoleSeen) : "";
  gConsoleSeen = log.size();
  return fresh;
}

uint16_t LargestFreeBlock() {
  pc::Regs r;
  r.ax = 0x4800;
  // No real-mode machine has FFFFh paragraphs free, so the request fails and DOS puts the largest
  // size in BX.
  r.bx = 0xFFFF;
  pc::dos::Dos(r);
  return r.bx;
}

constexpr size_t kSnapshotBytes = pc::kStateOffset + pc::kStateSize;

// The explicit length keeps zero bytes in the copy.
MachineSnapshot::MachineSnapshot() : saved_(reinterpret_cast<const char*>(pc::Machine::Base()), kSnapshotBytes) {}

MachineSnapshot::~MachineSnapshot() { std::memcpy(pc::Machine::Base(), saved_.data(), kSnapshotBytes); }

uint16_t RunProbe(const std::string& tail) {
  uint16_t word = 0;
  const uint16_t error = pc::dos::ExecProgram("C:\\COREPROB.EXE", tail, &word);
  EXPECT_EQ(error, 0) << "COREPROB.EXE " << tail;
  return word;
}

}  // namespace hub::lib::testing

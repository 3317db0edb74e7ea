// A driver image's entry on any driver file: the image loaded as the loader
// loads it into a room, then its entry called as a quiet load calls it, in a
// child process with a private copy of the machine (so whatever the entry
// does leaves the harness's machine alone, and a fault ends only the child).
// Asserts beyond no crash: the entry returns or ends with a platform fault,
// never by a signal or a hang; a fault that reports an access outside the
// 1 MB space names an address range that really leaves it.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/driver_loader.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_state.h"
#include "platform/testing/machine_rig.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using hub::pc::FarPtr;

constexpr uint16_t kRoom = 0x500;  // paragraphs: a little more than a display driver needs
constexpr int kReturned = 0, kFaulted = 3;

hub::pc::testing::TestMachine* gMachine = nullptr;
uint16_t gRoom = 0;
FarPtr gRecord;  // the entry record

// A fault is an accepted end of the entry, provided that an access reported
// outside the 1 MB space really leaves it.
void ChildFault(const std::string& message) {
  const std::string what = "outside the 1 MB address space at linear ";
  if (size_t at = message.find(what); at != std::string::npos) {
    unsigned linear = 0;
    unsigned long bytes = 0;
    if (std::sscanf(message.c_str() + at + what.size(), "%X, %lu bytes", &linear, &bytes) != 2 ||
        linear + bytes <= hub::pc::kRealSpaceSize) {
      std::fprintf(stderr, "misleading fault report: %s\n", message.c_str());
      std::abort();
    }
  }
  _exit(kFaulted);
}

[[noreturn]] void Child() {
  alarm(10);
  void* base = mmap(hub::pc::Machine::Base(), hub::pc::Machine::Header().objectSize, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_FIXED, hub::pc::Machine::Descriptor(), 0);
  if (base != hub::pc::Machine::Base()) _exit(100);
  hub::pc::SetFaultHandler(ChildFault);
  hub::pc::Poke16(gRecord + hub::lib::kEntryRecordMagic, hub::lib::kDriverMagicQuiet);
  hub::pc::Scratch name(16);
  hub::pc::Scratch::PutString(name, "C:\\DRIVER.DRV");
  uint8_t error = 0xFF;
  hub::lib::LoadDriverImage(name.ptr(), gRoom, gRoom, kRoom, true, gRecord, true, error);
  _exit(kReturned);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::pc::testing::TestMachine();
  std::atexit([] { delete gMachine; });
  const uint16_t psp = hub::pc::dos::State().currentPsp;
  gRoom = hub::pc::dos::Allocate(kRoom, psp).segment;
  gRecord = FarPtr(hub::pc::dos::Allocate(1, psp).segment, 0);
  FUZZ_CHECK(gRoom != 0 && gRecord.seg != 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  gMachine->WriteFile("DRIVER.DRV", std::string(hub::fuzz::AsText(data, size)));
  const pid_t pid = fork();
  FUZZ_CHECK(pid >= 0);
  if (pid == 0) Child();
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }  // libFuzzer's timer interrupts the wait
  FUZZ_CHECK(waited == pid);
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != kReturned && WEXITSTATUS(status) != kFaulted)) {
    std::fprintf(stderr, "the entry ended with wait status %d\n", status);
    std::abort();
  }
  return 0;
}

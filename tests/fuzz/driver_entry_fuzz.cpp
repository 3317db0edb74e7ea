// A driver image's entry on any driver file: the image loaded as the loader
// loads it into a room, then its entry called as a quiet load calls it, in a
// child process with a private copy of the machine (so whatever the entry
// does leaves the harness's machine alone, and a fault ends only the child).
// The coverage counters are shared with the child, so libFuzzer sees what the
// entry reached.
// Asserts beyond no crash: the entry returns or ends with a platform fault,
// never by a signal or a hang; a fault that reports an access outside the
// 1 MB space names an address range that really leaves it.
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/driver_entry_record.h"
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

// The coverage counters of the whole binary: its "__sancov_cntrs" section,
// found in the executable's section headers and moved by the load address.
bool FindCounters(uintptr_t* begin, uintptr_t* end) {
  uintptr_t bias = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        *static_cast<uintptr_t*>(out) = info->dlpi_addr;
        return 1;  // the first object is the executable
      },
      &bias);
  std::ifstream exe("/proc/self/exe", std::ios::binary);
  Elf64_Ehdr eh{};
  if (!exe.read(reinterpret_cast<char*>(&eh), sizeof eh) || eh.e_shentsize != sizeof(Elf64_Shdr)) return false;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  exe.seekg(std::streamoff(eh.e_shoff));
  if (!exe.read(reinterpret_cast<char*>(sh.data()), std::streamsize(sh.size() * sizeof(Elf64_Shdr))) ||
      eh.e_shstrndx >= sh.size())
    return false;
  std::vector<char> names(sh[eh.e_shstrndx].sh_size + 1, '\0');
  exe.seekg(std::streamoff(sh[eh.e_shstrndx].sh_offset));
  if (!exe.read(names.data(), std::streamsize(names.size() - 1))) return false;
  for (const Elf64_Shdr& s : sh) {
    if (s.sh_name < names.size() && std::strcmp(&names[s.sh_name], "__sancov_cntrs") == 0) {
      *begin = bias + s.sh_addr;
      *end = *begin + s.sh_size;
      return true;
    }
  }
  return false;
}

// Remaps the pages that hold only coverage counters as memory shared with
// children (the partial pages at either end stay private: they hold other data).
void ShareCoverageWithChildren() {
  uintptr_t first = 0, last = 0;
  if (!FindCounters(&first, &last)) return;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (first + page - 1) & ~(page - 1);
  const uintptr_t end = last & ~(page - 1);
  if (end <= begin) return;
  const size_t bytes = end - begin;
  std::vector<uint8_t> saved(reinterpret_cast<uint8_t*>(begin), reinterpret_cast<uint8_t*>(end));
  void* shared = mmap(reinterpret_cast<void*>(begin), bytes, PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  FUZZ_CHECK(shared == reinterpret_cast<void*>(begin));
  std::memcpy(shared, saved.data(), bytes);
}

[[noreturn]] void Child() {
  alarm(10);
  void* base = mmap(hub::pc::Machine::Base(), hub::pc::Machine::Header().objectSize, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_FIXED, hub::pc::Machine::Descriptor(), 0);
  if (base != hub::pc::Machine::Base()) _exit(100);
  hub::pc::SetFaultHandler(ChildFault);
  hub::lib::EntryRecordAt(gRecord).magic = hub::lib::kDriverMagicQuiet;
  hub::pc::Scratch name(16);
  hub::pc::Scratch::PutString(name, "C:\\DRIVER.DRV");
  uint8_t error = 0xFF;
  hub::lib::LoadDriverImage(name.ptr(), gRoom, gRoom, kRoom, true, gRecord, true, error);
  _exit(kReturned);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ShareCoverageWithChildren();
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

#include "platform/machine/machine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace hub::pc {
namespace {

constexpr uint32_t kMagic = 0x43504248;  // "HBPC"

struct Attachment {
  int fd = -1;
  uint8_t* base = nullptr;
  size_t size = 0;
  uint32_t pid = 0;
};
Attachment gMachine;

void MapObject(int fd, size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) throw std::runtime_error("cannot map the machine memory");
  gMachine.fd = fd;
  gMachine.base = static_cast<uint8_t*>(p);
  gMachine.size = size;
  gMachine.pid = uint32_t(getpid());
}

}  // namespace

void Machine::Create(const MachineConfig& config) {
  Detach();
  size_t emsBytes = size_t(config.emsKB / 16) * kEmsPageSize;
  size_t size = kEmsOffset + emsBytes;
  int fd = memfd_create("hubpc-machine", 0);  // no close-on-exec: children inherit it
  if (fd < 0) throw std::runtime_error("cannot create the machine memory");
  if (ftruncate(fd, off_t(size)) != 0) {
    close(fd);
    throw std::runtime_error("cannot size the machine memory");
  }
  MapObject(fd, size);
  MachineHeader& h = Header();
  h.magic = kMagic;
  h.objectSize = uint32_t(size);
  h.config = config;
  h.consoleLog[0] = 0;
  h.consoleLogFd = -1;
  h.bootPid = uint32_t(getpid());
}

bool Machine::AttachInherited() {
  if (gMachine.base) return true;
  const char* v = std::getenv(kMachineFdVariable);
  if (!v || !*v) return false;
  char* end = nullptr;
  long fd = std::strtol(v, &end, 10);
  if (*end || fd < 0) return false;
  off_t size = lseek(int(fd), 0, SEEK_END);
  if (size < off_t(kEmsOffset)) return false;
  MapObject(int(fd), size_t(size));
  if (Header().magic != kMagic) {
    Detach();
    return false;
  }
  // Keep the variable out of what outside programs see; our children get it anew.
  unsetenv(kMachineFdVariable);
  return true;
}

bool Machine::Attached() { return gMachine.base != nullptr; }
uint32_t Machine::ProcessId() { return gMachine.pid; }
int Machine::Descriptor() { return gMachine.fd; }

void Machine::Detach() {
  if (gMachine.base) munmap(gMachine.base, gMachine.size);
  if (gMachine.fd >= 0) close(gMachine.fd);
  gMachine = Attachment{};
}

uint8_t* Machine::Base() { return gMachine.base; }
MachineHeader& Machine::Header() { return *reinterpret_cast<MachineHeader*>(gMachine.base + kStateOffset); }
uint8_t* Machine::State(StateRegion r) { return gMachine.base + kStateOffset + size_t(r); }
uint8_t* Machine::Real() { return gMachine.base; }
uint8_t* Machine::Planes() { return gMachine.base + kDisplayOffset; }
uint8_t* Machine::EmsPool() { return gMachine.base + kEmsOffset; }
uint32_t Machine::EmsPages() { return uint32_t((gMachine.size - kEmsOffset) / kEmsPageSize); }

}  // namespace hub::pc

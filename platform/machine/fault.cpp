#include "platform/machine/fault.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace hub::pc {
namespace {
FaultHandler gHandler = nullptr;
}

void SetFaultHandler(FaultHandler handler) { gHandler = handler; }

[[noreturn]] void Fault(const std::string& message) {
  static bool inFault = false;
  if (!inFault && gHandler) {
    inFault = true;
    gHandler(message);
  }
  std::fprintf(stderr, "hubpc: %s\n", message.c_str());
  std::fflush(nullptr);
  _exit(255);
}

std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}
std::string Hex2(unsigned v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

}  // namespace hub::pc

// Program faults the platform detects (a bad address, a far call to something
// that is no gate, an argument-byte mismatch).
#pragma once
#include <string>

namespace hub::pc {

using FaultHandler = void (*)(const std::string& message);

// Reports the fault and ends the current program; never returns.
[[noreturn]] void Fault(const std::string& message);
// The DOS layer installs a handler that terminates the program the DOS way.
void SetFaultHandler(FaultHandler handler);

std::string Hex4(unsigned v);
std::string Hex2(unsigned v);

}  // namespace hub::pc

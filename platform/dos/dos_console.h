// The CON device: output by the BIOS teletype rules into the machine's screen
// and the console log; input from the BIOS keyboard buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace hub::pc::dos {

void ConsoleWrite(const uint8_t* data, size_t len);
inline void ConsoleWrite(const std::string& s) { ConsoleWrite(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
// Appends a line of the platform's own (a signal, a fault) to the console log.
void ConsoleLogNote(const std::string& line);

}  // namespace hub::pc::dos

// The launcher's messages (DOS function 09h) and its error report.
#pragma once
#include <cstdint>
#include <string>

namespace hub::launcher {

// Prints text through DOS 09h (the "$" is added here).
void Print(const std::string& text);
// Prints text between CR LF pairs, as the launcher's messages stand.
void PrintMessage(const std::string& text);
// Prints the message and ends the current program with code.
[[noreturn]] void FailWith(const std::string& message, uint8_t code);

// The environment message (exit code 10): a directory variable is missing or
// a directory or path does not fit its field.
[[noreturn]] void FailEnvironment();

// ReportLauncherError: the error value (the AX of the failed call) as four
// hexadecimal digits, the operation that failed and, when given, the probable
// cause; the current program ends with the low byte of the value, or with its
// high byte when the low byte is 0 (an EMS status such as 8300h).
[[noreturn]] void ReportLauncherError(uint16_t value, const std::string& operation, const std::string& probable = "");

std::string Hex4(uint16_t v);

extern const char* const kEnvironmentMessage;
extern const char* const kHubsegMessage;

}  // namespace hub::launcher

// The command interpreter's critical-error handler: it names the error and
// the drive and asks "Abort, Retry, Ignore, Fail?" with the answers DOS
// allows for the error, as a user at the DOS prompt expects.
#pragma once
#include <cstdint>
#include <string>

namespace hub::pc::command {

// The message line for INT 24h's AH (flags), AL (drive) and DI (error code).
std::string CriticalErrorMessage(uint8_t flags, uint8_t drive, uint16_t code);
// The prompt with the answers the flags allow.
std::string CriticalErrorPrompt(uint8_t flags);
// The INT 24h answer for a typed key, or -1 when the key is no allowed answer.
int CriticalErrorAnswer(uint8_t flags, char key);

// Points INT 24h at the handler (the interpreter's start-up).
void InstallCriticalErrorHandler();

}  // namespace hub::pc::command

#include "platform/command/critical_prompt.h"

#include <cctype>
#include <iterator>

#include "platform/dos/dos_console.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/runtime/dos_calls.h"

namespace hub::pc::command {
namespace {

constexpr uint8_t kWrite = 0x01, kFailAllowed = 0x08, kRetryAllowed = 0x10, kIgnoreAllowed = 0x20;
constexpr uint8_t kCharacterDevice = 0x80;

const char* const kErrorTexts[] = {
    "Write protect error", "Invalid unit", "Not ready", "Invalid device request",
    "Data error", "Invalid device request parameters", "Seek error", "Invalid media type",
    "Sector not found", "Printer out of paper error", "Write fault error", "Read fault error",
    "General failure",
};

// Asks until the user gives an allowed answer. The key comes from the BIOS,
// since a critical-error handler may use only the console functions.
void CriticalErrorGate(GateCall& c) {
  Regs& r = c.regs;
  const uint8_t flags = r.ah();
  dos::ConsoleWrite(CriticalErrorMessage(flags, r.al(), r.di));
  for (;;) {
    dos::ConsoleWrite(CriticalErrorPrompt(flags));
    Regs key;
    key.ax = 0x0000;
    Int(0x16, key);
    const char ch = char(key.al());
    const int answer = CriticalErrorAnswer(flags, ch);
    if (std::isprint(static_cast<unsigned char>(ch))) dos::ConsoleWrite(std::string(1, ch));
    dos::ConsoleWrite("\r\n");
    if (answer >= 0) {
      r.set_al(uint8_t(answer));
      return;
    }
  }
}
HUB_GATE(kGateCommandCriticalError, CriticalErrorGate)

}  // namespace

std::string CriticalErrorMessage(uint8_t flags, uint8_t drive, uint16_t code) {
  const uint8_t c = uint8_t(code);
  const std::string text = c < std::size(kErrorTexts) ? kErrorTexts[c] : "General failure";
  if (flags & kCharacterDevice) return "\r\n" + text + "\r\n";
  return "\r\n" + text + ((flags & kWrite) ? " writing drive " : " reading drive ") + char('A' + (drive & 0x1F)) +
         "\r\n";
}

std::string CriticalErrorPrompt(uint8_t flags) {
  std::string p = "Abort";
  if (flags & kRetryAllowed) p += ", Retry";
  if (flags & kIgnoreAllowed) p += ", Ignore";
  if (flags & kFailAllowed) p += ", Fail";
  return p + "?";
}

int CriticalErrorAnswer(uint8_t flags, char key) {
  switch (std::toupper(static_cast<unsigned char>(key))) {
    case 'A': return 2;
    case 'R': return (flags & kRetryAllowed) ? 1 : -1;
    case 'I': return (flags & kIgnoreAllowed) ? 0 : -1;
    case 'F': return (flags & kFailAllowed) ? 3 : -1;
    default: return -1;
  }
}

void InstallCriticalErrorHandler() {
  DosSetVector(0x24, RomGate(kGateCommandCriticalError));
}

}  // namespace hub::pc::command

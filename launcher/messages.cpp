#include "launcher/messages.h"

#include <cstdio>

#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {

const char* const kEnvironmentMessage =
    "ERROR:\r\n"
    "  Environment variables must be SET before invoking DRELM:\r\n"
    "    DRELMHUB, DRELMEXE and DRELMPROJ.";

const char* const kHubsegMessage =
    "Environment Variable: HUBSEG defined.\r\n"
    "You may be trying to invoke HUB while HUBMain or an application has\r\n"
    "suspended to DOS. Please type: EXIT and press Enter to return to application.\r\n"
    "HUB should not be called from a Suspended condition.";

void Print(const std::string& text) {
  pc::Scratch buf(text.size() + 2);
  pc::FarPtr p = pc::Scratch::PutString(buf, text + "$");
  pc::DosPrint(p);
}

void PrintMessage(const std::string& text) { Print("\r\n" + text + "\r\n"); }

void FailWith(const std::string& message, uint8_t code) {
  PrintMessage(message);
  pc::DosExit(code);
}

void FailEnvironment() { FailWith(kEnvironmentMessage, 10); }

std::string Hex4(uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", unsigned(v));
  return b;
}

void ReportLauncherError(uint16_t value, const std::string& operation, const std::string& probable) {
  std::string text = "\r\n\r\nERROR: (Detected by DRELM.EXE)\r\nError Value: " + Hex4(value) +
                     "\r\nReceived Error while trying to " + operation + "\r\n";
  if (!probable.empty()) text += probable + "\r\n";
  text += "Please record Error Value and Message and contact Drelm.\r\nSystem may need to be rebooted.\r\n";
  Print(text);
  // An EMS status sits in the high byte with 00h below it: the low byte alone
  // would end with 0 and the caller would see success.
  pc::DosExit(uint8_t(value & 0xFF ? value : value >> 8));
}

}  // namespace hub::launcher

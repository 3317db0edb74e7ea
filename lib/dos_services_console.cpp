// The DOS services' console output, keyboard status, Ctrl-Break checking and beep.
#include <algorithm>

#include "lib/dos_services.h"
#include "platform/machine/gates.h"
#include "platform/machine/regs.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {

void WriteConsoleString(std::string_view text) {
  for (char c : text.substr(0, std::min(text.find('\0'), text.size()))) WriteConsoleChar(c);
}

void WriteConsoleChar(char c) { hub::pc::DosPutChar(c); }

uint8_t ReadKeyNoWait() {
  uint8_t c = 0;
  return hub::pc::DosDirectInput(&c) ? c : 0xFF;
}

bool KeyReady() { return hub::pc::DosInputReady(); }

void SetBreakCheck(bool on) { hub::pc::DosSetBreakCheck(on); }

// The bell through BIOS teletype output on the active page.
void Beep() {
  hub::pc::Regs page;
  page.ax = 0x0F00;
  hub::pc::Int(0x10, page);
  hub::pc::Regs r;
  r.ax = 0x0E07;
  r.bx = uint16_t(page.bx & 0xFF00);
  hub::pc::Int(0x10, r);
}

}  // namespace hub::lib

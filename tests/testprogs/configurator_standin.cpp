// A stand-in tool configurator for the shell's end-to-end runs (never
// installed; the tests copy it in as CAP_CLC.EXE). It checks the shell's
// 40-character tail at its fixed positions, writes "CONFIGURED tool" (or what
// was wrong) on standard output, rewrites the command text at the tail's far
// address with the text of the variable CFG_TEXT, and ends with the code of
// CFG_EXIT (19 when unset).
#include <array>
#include <cstdlib>
#include <string>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "platform/machine/memory.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(256)

namespace {

std::string Tail() {
  const hub::pc::FarPtr psp(hub::pc::ProgramPsp(), 0);
  std::string tail;
  const uint8_t length = hub::pc::Peek8(psp + 0x80);
  for (uint8_t i = 0; i < length; ++i) tail += char(hub::pc::Peek8(psp + uint16_t(0x81 + i)));
  return tail;
}

std::string Variable(const char* name) {
  std::array<char, 80> value{};
  return hub::lib::ReadEnvironmentVariable(name, value) ? std::string(value.data()) : std::string();
}

}  // namespace

int HubMain(int, char**) {
  hub::lib::InitEnvironment();
  const std::string tail = Tail();
  const bool fixed = tail.size() > 32 && tail.substr(4, 2) == "/C" && tail[20] == ' ' &&
                     (tail.substr(0, 4) == "    " || tail[0] == '/') && tail.find_first_not_of("0123456789", 6) == 20;
  std::string name = tail.size() > 31 ? tail.substr(21, 11) : "";
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!fixed) {
    hub::lib::WriteConsoleString("BAD TAIL [" + tail + "]\r\n");
    return 1;
  }
  const uint32_t address = uint32_t(std::strtoul(tail.substr(32).c_str(), nullptr, 16));
  const hub::pc::FarPtr text(uint16_t(address >> 16), uint16_t(address));
  const std::string replacement = Variable("CFG_TEXT");
  if (!replacement.empty()) {
    for (uint16_t i = 0; i < 128; ++i) hub::pc::Poke8(text + i, i < replacement.size() ? uint8_t(replacement[i]) : 0);
  }
  hub::lib::WriteConsoleString("CONFIGURED " + name + "\r\n");
  const std::string code = Variable("CFG_EXIT");
  return code.empty() ? 19 : std::atoi(code.c_str());
}

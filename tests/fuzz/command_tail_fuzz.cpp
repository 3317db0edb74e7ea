// The command interpreter's own command tail (/C, /E:n and other switches).
// Asserts beyond no crash: the parse ends (libFuzzer's -timeout catches a
// word loop that stops moving); /C's command is the rest of the tail after
// the switch, trimmed; an environment size taken lies in 160..32768.
#include <cstdint>
#include <string_view>

#include "platform/command/command_syntax.h"
#include "platform/command/text_util.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::command;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return -1;
  const std::string_view tail = hub::fuzz::AsText(data, size);
  ShellOptions o = ParseShellTail(tail);
  if (o.environmentSize != 0) FUZZ_CHECK(o.environmentSize >= 160 && o.environmentSize <= 32768);
  if (o.runOnce) {
    FUZZ_CHECK(TrimBlanks(o.command) == o.command);
    FUZZ_CHECK(tail.size() >= o.command.size());
    FUZZ_CHECK(TrimBlanks(tail).ends_with(o.command));
  } else {
    FUZZ_CHECK(o.command.empty());
  }
  return 0;
}

// The command interpreter's reading of one command line: the redirections
// taken out, then the command word and the argument words, as the interpreter
// handles every line it runs.
// Asserts beyond no crash: without a syntax error the line left holds no
// '<', '>' or '|' and every redirection names a file without blanks or
// redirection characters, the pieces adding up to no more than the line; an
// internal command is named in upper case; argument words hold no delimiters,
// and with switches a '/' only starts a word.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/command/command_syntax.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::command;

namespace {

bool IsInternal(std::string_view upperName) {
  for (const char* n : {"CD", "CLS", "COPY", "DEL", "DIR", "ECHO", "EXIT", "MD", "PATH", "PROMPT", "RD", "REM",
                        "REN", "SET", "TYPE", "VER", "IF"})
    if (upperName == n) return true;
  return false;
}

bool NameOk(const std::string& name) { return name.find_first_of(" \t<>|") == std::string::npos; }

void CheckWords(std::string_view text, bool switches) {
  for (const std::string& w : SplitWords(text, switches)) {
    FUZZ_CHECK(!w.empty());
    FUZZ_CHECK(w.find_first_of(" \t,;=") == std::string::npos);
    if (switches) FUZZ_CHECK(w.find('/', 1) == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  const std::string_view line = hub::fuzz::AsText(data, size);
  RedirectedLine r = ParseRedirection(line);
  if (r.syntaxError) return 0;
  FUZZ_CHECK(r.command.find_first_of("<>|") == std::string::npos);
  FUZZ_CHECK(NameOk(r.redirection.input) && NameOk(r.redirection.output));
  FUZZ_CHECK(r.command.size() + r.redirection.input.size() + r.redirection.output.size() <= line.size());
  if (r.redirection.append) FUZZ_CHECK(!r.redirection.output.empty());

  CommandWord w = SplitCommand(r.command, IsInternal);
  switch (w.kind) {
    case CommandKind::Empty:
      FUZZ_CHECK(r.command.find_first_not_of(" \t,;=") == std::string::npos);
      break;
    case CommandKind::Internal:
      FUZZ_CHECK(IsInternal(w.name));
      break;
    case CommandKind::Drive:
      FUZZ_CHECK(w.name.size() == 2 && w.name[1] == ':');
      break;
    case CommandKind::External:
      FUZZ_CHECK(!w.name.empty());
      break;
  }
  FUZZ_CHECK(w.name.size() + w.args.size() <= r.command.size());
  CheckWords(w.args, true);
  CheckWords(w.args, false);
  return 0;
}

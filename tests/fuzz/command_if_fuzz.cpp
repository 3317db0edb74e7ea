// The command interpreter's IF condition: IF [NOT] ERRORLEVEL n, a==b, EXIST.
// Asserts beyond no crash: an accepted IF has a command, which is the end of
// the text without leading blanks; ERRORLEVEL's level has at most five digits;
// the compared strings and the file name hold no blanks, the left string is
// never empty, and the parts all come from the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/command/command_syntax.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::command;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  const std::string_view text = hub::fuzz::AsText(data, size);
  IfCommand c = ParseIf(text);
  if (!c.ok) return 0;
  FUZZ_CHECK(!c.command.empty());
  FUZZ_CHECK(c.command[0] != ' ' && c.command[0] != '\t');
  FUZZ_CHECK(text.ends_with(c.command));
  switch (c.test) {
    case IfTest::ErrorLevel:
      FUZZ_CHECK(c.level <= 99999);
      break;
    case IfTest::Exist:
      FUZZ_CHECK(!c.left.empty() && c.left.find_first_of(" \t") == std::string::npos);
      FUZZ_CHECK(text.find(c.left) != std::string_view::npos);
      break;
    case IfTest::Equal:
      FUZZ_CHECK(!c.left.empty() && !c.right.empty());
      FUZZ_CHECK(c.left.find_first_of(" \t") == std::string::npos);
      FUZZ_CHECK(c.right.find_first_of(" \t") == std::string::npos);
      FUZZ_CHECK(text.find(c.left + "==" + c.right) != std::string_view::npos);
      break;
  }
  FUZZ_CHECK(c.left.size() + c.right.size() + c.command.size() <= text.size());
  return 0;
}

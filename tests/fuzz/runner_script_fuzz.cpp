// The runner's headless script parser on any text, then every key name and
// every typed character of the parsed steps looked up as the headless front
// end does.
// Asserts beyond no crash: a parsed script's steps carry increasing line
// numbers within the text; key steps name at least one key; mouse buttons are
// left or right; diskette steps name A: or B: and a capacity the drives take.
// A refused script names a line of the text ("line N: ...").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hubpc/script.h"
#include "platform/input/pc_key_names.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::runner;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return -1;
  const std::string text(hub::fuzz::AsText(data, size));
  int lines = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || i + 1 == text.size()) ++lines;
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseScript(text, &steps, &error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    const int n = std::stoi(error.substr(5));
    FUZZ_CHECK(n >= 1 && n <= lines);
    return 0;
  }
  int last = 0;
  for (const ScriptStep& s : steps) {
    FUZZ_CHECK(s.line > last && s.line <= lines);
    last = s.line;
    switch (s.kind) {
      case StepKind::Key:
        FUZZ_CHECK(!s.keys.empty());
        for (const std::string& name : s.keys) (void)hub::pc::input::KeyFromName(name);
        break;
      case StepKind::Text:
        for (char c : s.text) (void)hub::pc::input::KeyFromChar(uint8_t(c));
        break;
      case StepKind::MousePress:
      case StepKind::MouseRelease:
      case StepKind::MouseClick:
        FUZZ_CHECK(s.button == 0 || s.button == 1);
        break;
      case StepKind::DiskInsert:
        FUZZ_CHECK(!s.text.empty());
        FUZZ_CHECK(s.kb == 360 || s.kb == 720 || s.kb == 1200 || s.kb == 1440);
        [[fallthrough]];
      case StepKind::DiskEject:
        FUZZ_CHECK(s.drive == 'A' || s.drive == 'B');
        break;
      default:
        break;
    }
  }
  return 0;
}

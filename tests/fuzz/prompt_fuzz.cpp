// The PROMPT text and its $ codes.
// Asserts beyond no crash: a prompt without '$' shows as written; only the
// codes P, N, D, T and V ask for a fact; each character of the prompt shows as
// at most the longest replacement.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/command/prompt_text.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::command;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  const std::string_view prompt = hub::fuzz::AsText(data, size);
  const std::string fact = "C:\\DIR$P";  // a fact holding '$' is shown, not expanded
  const std::string out = ExpandPrompt(prompt, [&](char code) {
    FUZZ_CHECK(code == 'P' || code == 'N' || code == 'D' || code == 'T' || code == 'V');
    return fact;
  });
  if (prompt.find('$') == std::string_view::npos) FUZZ_CHECK(out == prompt);
  FUZZ_CHECK(out.size() <= prompt.size() * fact.size());
  return 0;
}

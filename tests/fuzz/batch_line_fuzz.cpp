// Batch-line expansion: %0-%9, %% and %NAME%, with parameters and variables
// that themselves hold '%'.
// Asserts beyond no crash: a line without '%' comes out unchanged; variables
// are looked up by upper-case names without '%'; nothing expands twice: with
// every parameter and variable empty, or each a single '%', the line never
// grows, since every replaced reference is at least two characters long.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command/batch_text.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::command;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  const std::string_view line = hub::fuzz::AsText(data, size);
  auto checkName = [](std::string_view name) {
    FUZZ_CHECK(name.find('%') == std::string_view::npos);
    for (char c : name) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
  };

  const std::vector<std::string> empty(10);
  const std::string plain = ExpandBatchLine(line, empty, [&](std::string_view name) -> std::optional<std::string> {
    checkName(name);
    return name.size() % 2 ? std::optional<std::string>("") : std::nullopt;
  });
  FUZZ_CHECK(plain.size() <= line.size());
  if (line.find('%') == std::string_view::npos) FUZZ_CHECK(plain == line);

  const std::vector<std::string> params(10, "%");
  const std::string full = ExpandBatchLine(line, params, [&](std::string_view name) -> std::optional<std::string> {
    checkName(name);
    return std::string("%");
  });
  FUZZ_CHECK(full.size() <= line.size());
  return 0;
}

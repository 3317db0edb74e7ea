// The launcher's HUB.CFG reader on any text: DD, PDRV and PIMG looked up in
// turn on one buffer, as the launcher does.
// Asserts beyond no crash: a value found starts right after an opening quote,
// lies inside the text, and ends in the NUL written over its closing quote
// inside the text; the bytes outside the found values are left as read.
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "launcher/hub_cfg_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  std::vector<char> text(data, data + size);
  for (const char* key : {"DD", "PDRV", "PIMG"}) {
    std::optional<size_t> at = hub::launcher::FindCfgKey(text.data(), text.size(), key);
    if (!at) continue;
    FUZZ_CHECK(*at >= 1 && *at <= size);
    FUZZ_CHECK(text[*at - 1] == '\'');
    const void* end = std::memchr(text.data() + *at, '\0', size - *at);
    FUZZ_CHECK(end != nullptr);
    const size_t close = size_t(static_cast<const char*>(end) - text.data());
    FUZZ_CHECK(data[close] == '\'' || data[close] == '\0');
  }
  for (size_t i = 0; i < size; ++i) FUZZ_CHECK(text[i] == char(data[i]) || (data[i] == '\'' && text[i] == '\0'));
  return 0;
}

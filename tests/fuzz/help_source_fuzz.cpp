// The help-file writer's source parser on any text: a source it takes gives
// a file whose index the help viewer reads back to every topic's text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tools/help_file/help_compiler.h"

namespace {

// Little-endian: bytes 34 12 00 00 give 0x1234. The casts keep a high top byte from shifting into
// the sign of an int; the caller must have four bytes left at the offset.
uint32_t Get32(const std::vector<uint8_t>& f, size_t at) {
  return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  std::vector<hub::tools::HelpTopic> topics;
  std::string error;
  if (!hub::tools::ParseHelpSource(hub::fuzz::AsText(data, size), topics, error)) {
    // A refused source must say which line is at fault.
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(topics.size() <= hub::tools::kHelpTopicsMax);
  const std::vector<uint8_t> file = hub::tools::BuildHelpFile(topics);
  // The file opens with the index offset as eight hex digits; the copy gives strtoul its
  // terminating NUL.
  const size_t index = std::strtoul(std::string(file.begin(), file.begin() + 8).c_str(), nullptr, 16);
  // The index closes the file: three topics take 4 + 60 bytes. This check must precede the Get32
  // reads, which it bounds.
  FUZZ_CHECK(index + 4 + 20 * topics.size() == file.size());
  FUZZ_CHECK(Get32(file, index) == topics.size());
  for (size_t i = 0; i < topics.size(); ++i) {
    const size_t e = index + 4 + 20 * i;
    const uint32_t at = Get32(file, e + 12), length = Get32(file, e + 16);
    FUZZ_CHECK(length <= hub::tools::kHelpTopicBytes && at + length <= index);
    std::string text;
    // Every line, the last too, ends in CR LF; a topic without lines must have length 0.
    for (const std::string& line : topics[i].lines) {
      text += line;
      text += "\r\n";
    }
    FUZZ_CHECK(std::string(file.begin() + at, file.begin() + at + length) == text);
  }
  return 0;
}

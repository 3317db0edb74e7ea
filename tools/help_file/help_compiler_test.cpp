// The help-file writer: the file's index read back as the viewer reads it,
// and one refused source per rule.
#include "tools/help_file/help_compiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace hub::tools {
namespace {

// Reads four bytes, lowest first, the reverse of Put32. Each byte is widened before its shift, so
// a high top byte does not become a negative int.
uint32_t Get32(const std::vector<uint8_t>& f, size_t at) {
  return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}

// The text of topic name as the viewer finds it: the index's offset from the
// first eight hexadecimal digits, then its entries.
std::string Lookup(const std::vector<uint8_t>& f, const std::string& name) {
  // The digits are copied into a string because strtoul needs a terminated text, and the bytes
  // after them belong to the first topic.
  const size_t index = std::strtoul(std::string(f.begin(), f.begin() + 8).c_str(), nullptr, 16);
  const uint32_t count = Get32(f, index);
  std::string found;
  // The whole index is scanned, so a later entry of the same name would win. A missing name and a
  // topic without text both give an empty result.
  for (uint32_t i = 0; i < count; ++i) {
    const size_t e = index + 4 + 20 * i;
    size_t n = 0;
    while (n < 12 && f[e + n] != 0) ++n;
    const std::string key(f.begin() + long(e), f.begin() + long(e + n));
    if (key == name) found = std::string(f.begin() + Get32(f, e + 12), f.begin() + Get32(f, e + 12) + Get32(f, e + 16));
  }
  return found;
}

// One source covers the accepted edge cases: a comment and a blank line before the first topic, LF
// and CR LF line ends mixed, blank lines closing a topic, a name that leaves no NUL in its key,
// and a topic without lines.
TEST(HelpFileWriter, TopicsReadBack) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(CompileHelpSource("# the shell's help\n\nTOPIC NO_CAP\nThe schematic tools\nare not installed.\n\n"
                                "TOPIC ABCDEFGHIJKL\r\nTwelve.\r\nTOPIC EMPTY\n",
                                file, error))
      << error;
  EXPECT_EQ(Lookup(file, "NO_CAP"), "The schematic tools\r\nare not installed.\r\n");
  EXPECT_EQ(Lookup(file, "ABCDEFGHIJKL"), "Twelve.\r\n") << "a name of 12 characters fills its key";
  EXPECT_EQ(Lookup(file, "EMPTY"), "");
  EXPECT_EQ(Lookup(file, "NO_"), "") << "no other key";
  EXPECT_EQ(file[0], '0');
}

TEST(HelpFileWriter, RefusedSources) {
  std::string many;
  for (int i = 0; i <= 125; ++i) {
    many += "TOPIC T";
    many += std::to_string(i);
    many += "\nx\n";
  }
  std::string tall = "TOPIC TALL\n";
  // Short lines keep this topic far below the byte limit, so the line count is what refuses it, at
  // the seventeenth text line.
  for (int i = 0; i < 17; ++i) tall += "line\n";
  std::string wide = "TOPIC WIDE\n";
  for (int i = 0; i < 16; ++i) wide += std::string(64, 'w') + "\n";
  struct Case {
    std::string source;
    const char* error;
  };
  const Case cases[] = {
      {"text\nTOPIC A\n", "line 1: text before the first topic"},
      {"TOPIC\n", "line 1: a topic needs one name"},
      {"TOPIC A B\n", "line 1: a topic needs one name"},
      {"TOPIC ABCDEFGHIJKLM\n", "line 1: a topic name over 12 characters"},
      {"TOPIC A\nx\nTOPIC A\n", "line 3: a topic name given twice"},
      {many, "line 251: more than 125 topics"},
      {tall, "line 18: a topic over 16 lines"},
      {wide, "line 17: a topic over 1,039 bytes"},
      {"TOPIC A\n" + std::string(65, 'x') + "\n", "line 2: a line over 64 characters"},
      {"TOPIC A\n\tx\n", "line 2: a byte outside blank to ~"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(CompileHelpSource(c.source, file, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace hub::tools

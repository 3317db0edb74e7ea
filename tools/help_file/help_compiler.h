// The help-file writer: compiles a plain topic source into the indexed help
// file the toolkit's help viewer reads (DRELMHUB.HLP).
//
// Source: lines "TOPIC name" start a topic; the lines after it, up to the
// next TOPIC or the end, are its text; lines beginning with "#" before the
// first topic are comments. Refused, naming the line: a name that is empty,
// over 12 characters or given twice, more topics than the viewer's index
// reads (125), a topic of more lines (16) or bytes (1,039 with CR LF) than
// its box shows, a line over 64 characters, a byte outside blank to "~".
//
// File: eight upper-case hexadecimal digits giving the index's offset, the
// topic texts (lines ending in CR LF), then the index: a 32-bit count and one
// 20-byte entry per topic (the name NUL-padded to 12, the text's offset and
// length, 32-bit).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hub::tools {

constexpr unsigned kHelpTopicsMax = 125;
constexpr unsigned kHelpKeyMax = 12;
constexpr unsigned kHelpTopicLines = 16;
constexpr unsigned kHelpTopicBytes = 1039;
constexpr unsigned kHelpLineMax = 64;

struct HelpTopic {
  std::string name;
  std::vector<std::string> lines;
};

// The topics of a source; false with error ("line N: ...") when refused.
bool ParseHelpSource(std::string_view source, std::vector<HelpTopic>& topics, std::string& error);
// The help file of topics.
std::vector<uint8_t> BuildHelpFile(const std::vector<HelpTopic>& topics);
// Both; false with error when the source is refused.
bool CompileHelpSource(std::string_view source, std::vector<uint8_t>& file, std::string& error);

}  // namespace hub::tools

/*
 * Compiles help source in two stages: one pass over the lines collects the topics and stops at the
 * first refusal, then the file is laid out with the texts first and the index behind them. The
 * layout stage does not check names or sizes again and relies on the limits the parser has
 * enforced. The output vector is assigned only after the whole source has been accepted.
 */
#include "tools/help_file/help_compiler.h"

#include <cstdio>

namespace hub::tools {
namespace {

bool Refuse(std::string& error, size_t line, const char* what) {
  error = "line ";
  error += std::to_string(line);
  error += ": ";
  error += what;
  return false;
}

size_t TopicBytes(const HelpTopic& t) {
  size_t n = 0;
  // The two extra bytes are the CR and LF that BuildHelpFile writes after each line.
  for (const std::string& l : t.lines) n += l.size() + 2;
  return n;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

bool ParseHelpSource(std::string_view source, std::vector<HelpTopic>& topics, std::string& error) {
  topics.clear();
  size_t lineNo = 0;
  size_t at = 0;
  // A final line end puts the position at the source's size, so it does not count as one more
  // empty line.
  while (at < source.size()) {
    size_t end = source.find('\n', at);
    if (end == std::string_view::npos) end = source.size();
    std::string line(source.substr(at, end - at));
    at = end + 1;
    ++lineNo;
    // The CR goes before the byte check, which would otherwise refuse every line of a CR LF
    // source.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (char c : line) {
      if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) return Refuse(error, lineNo, "a byte outside blank to ~");
    }
    // The keyword must end the line or be followed by a blank, so a line starting with "TOPICS" is
    // plain text.
    if (line.rfind("TOPIC", 0) == 0 && (line.size() == 5 || line[5] == ' ')) {
      std::string name = line.size() > 6 ? line.substr(6) : "";
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (name.empty() || name.find(' ') != std::string::npos) return Refuse(error, lineNo, "a topic needs one name");
      if (name.size() > kHelpKeyMax) return Refuse(error, lineNo, "a topic name over 12 characters");
      for (const HelpTopic& t : topics) {
        if (t.name == name) return Refuse(error, lineNo, "a topic name given twice");
      }
      if (topics.size() == kHelpTopicsMax) return Refuse(error, lineNo, "more than 125 topics");
      topics.push_back({name, {}});
      continue;
    }
    if (topics.empty()) {
      if (line.empty() || line[0] == '#') continue;
      return Refuse(error, lineNo, "text before the first topic");
    }
    if (line.size() > kHelpLineMax) return Refuse(error, lineNo, "a line over 64 characters");
    HelpTopic& t = topics.back();
    t.lines.push_back(line);
    if (t.lines.size() > kHelpTopicLines) return Refuse(error, lineNo, "a topic over 16 lines");
    // This limit can strike within 16 lines: sixteen full lines take 16 * 66 = 1,056 bytes.
    if (TopicBytes(t) > kHelpTopicBytes) return Refuse(error, lineNo, "a topic over 1,039 bytes");
  }
  // Blank lines that end a topic are not part of it.
  for (HelpTopic& t : topics) {
    while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  }
  return true;
}

std::vector<uint8_t> BuildHelpFile(const std::vector<HelpTopic>& topics) {
  // The eight digits only hold the place; the index's offset is known once all texts are written.
  std::vector<uint8_t> out(8, '0');
  std::vector<std::pair<uint32_t, uint32_t>> places;
  for (const HelpTopic& t : topics) {
    const uint32_t start = uint32_t(out.size());
    for (const std::string& l : t.lines) {
      out.insert(out.end(), l.begin(), l.end());
      out.push_back('\r');
      out.push_back('\n');
    }
    places.emplace_back(start, uint32_t(out.size()) - start);
  }
  char offset[9];
  std::snprintf(offset, sizeof offset, "%08X", unsigned(out.size()));
  for (int i = 0; i < 8; ++i) out[size_t(i)] = uint8_t(offset[i]);
  Put32(out, uint32_t(topics.size()));
  for (size_t i = 0; i < topics.size(); ++i) {
    std::string key = topics[i].name;
    // Names shorter than 12 are filled with NULs, which keeps each entry at 12 + 4 + 4 = 20 bytes.
    key.resize(kHelpKeyMax, '\0');
    out.insert(out.end(), key.begin(), key.end());
    Put32(out, places[i].first);
    Put32(out, places[i].second);
  }
  return out;
}

bool CompileHelpSource(std::string_view source, std::vector<uint8_t>& file, std::string& error) {
  std::vector<HelpTopic> topics;
  if (!ParseHelpSource(source, topics, error)) return false;
  file = BuildHelpFile(topics);
  return true;
}

}  // namespace hub::tools

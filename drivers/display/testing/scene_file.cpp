/*
 * Reads a drawing script into a list of slot calls and replays it through a caller-supplied
 * function. ParseScene works line by line and stops at the first error, which Fail words with the
 * line number. ReplayScene copies each call's texts and bytes into a memory area, replaces them
 * with far addresses among the argument words and then makes the call. The parser's limits on
 * slots, words and text length are not checked again during replay.
 */
#include "drivers/display/testing/scene_file.h"

#include "platform/machine/memory.h"

namespace hub::display::testing {
namespace {

constexpr unsigned kLastSlot = 56;
// Counts pushed words, not arguments: a quoted text alone takes three.
constexpr size_t kMostWords = 16;
// The length of a counted text has to fit the single byte that ReplayScene writes before it.
constexpr size_t kLongestText = 255;

// The false result lets a caller report and leave in one return statement; error may be null.
bool Fail(std::string* error, unsigned line, const std::string& what) {
  if (error) *error = "scene line " + std::to_string(line) + ": " + what;
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A number at text[at]: decimal with an optional sign, or 0x hex; it must fit
// a 16-bit word, signed or not.
bool ParseNumber(std::string_view text, size_t& at, long* value) {
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  long n = 0;
  size_t digits = 0;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    at += 2;
    for (int d; at < text.size() && (d = HexDigit(text[at])) >= 0; ++at, ++digits) {
      n = n * 16 + d;
      // Checking after each digit keeps n small, so a long row of digits cannot overflow it.
      if (n > 0xFFFF) return false;
    }
  } else {
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
      n = n * 10 + (text[at] - '0');
      if (n > 0xFFFF) return false;
    }
  }
  // Accepts -32768 to 65535. A lone sign or a bare 0x has no digits and is refused.
  if (!digits || (negative && n > 0x8000)) return false;
  if (at < text.size() && text[at] != ' ' && text[at] != '\t') return false;
  *value = negative ? -n : n;
  return true;
}

}  // namespace

bool ParseScene(std::string_view text, Scene* scene, std::string* error) {
  // Calls collect here and reach *scene only at the end, so a failed parse leaves the caller's
  // scene as it was.
  Scene out;
  unsigned number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so messages give the line's position in the file.
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] == ';') continue;
    long slot = 0;
    if (!ParseNumber(line, at, &slot) || slot < 0 || slot > long(kLastSlot))
      return Fail(error, number, "a call starts with a slot number 0-56");
    SceneCall call{unsigned(slot), {}};
    size_t words = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
      SceneArgument arg{SceneArgument::Word, 0, {}};
      const char c = line[at];
      if (c == '"' || c == '#') {
        arg.kind = c == '"' ? SceneArgument::Array : SceneArgument::Counted;
        if (c == '#' && (++at >= line.size() || line[at] != '"')) return Fail(error, number, "# must precede a text");
        const size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos) return Fail(error, number, "a text has no closing quote");
        // There is no escape character: the first quote after the opening one ends the text.
        const std::string_view t = line.substr(at + 1, close - at - 1);
        if (t.size() > kLongestText) return Fail(error, number, "a text is longer than 255 characters");
        arg.bytes.assign(t.begin(), t.end());
        at = close + 1;
        words += arg.kind == SceneArgument::Array ? 3 : 2;
      } else if (c == '{') {
        arg.kind = SceneArgument::Bytes;
        const size_t close = line.find('}', at);
        if (close == std::string_view::npos) return Fail(error, number, "bytes have no closing brace");
        // Blanks may separate pairs but not split them: {804F} is two bytes, {8 0} an error and {}
        // no bytes at all.
        for (size_t i = at + 1; i < close;) {
          if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
          }
          const int hi = HexDigit(line[i]), lo = i + 1 < close ? HexDigit(line[i + 1]) : -1;
          if (hi < 0 || lo < 0) return Fail(error, number, "bytes are pairs of hexadecimal digits");
          arg.bytes.push_back(uint8_t(hi * 16 + lo));
          i += 2;
        }
        if (arg.bytes.size() > 0x1000) return Fail(error, number, "more than 4096 bytes");
        at = close + 1;
        words += 2;
      } else {
        long value = 0;
        if (!ParseNumber(line, at, &value)) return Fail(error, number, "an argument is no 16-bit number");
        arg.word = uint16_t(value);
        words += 1;
      }
      if (words > kMostWords) return Fail(error, number, "more than 16 argument words");
      call.args.push_back(std::move(arg));
    }
    out.push_back(std::move(call));
  }
  *scene = std::move(out);
  return true;
}

bool ReplayScene(const Scene& scene, pc::FarPtr data, uint16_t dataBytes, const SlotCaller& call) {
  for (const SceneCall& c : scene) {
    // Every call reuses the area from its start, so the addresses passed hold their data only
    // until the next call is laid out.
    uint32_t used = 0;
    std::vector<uint16_t> words;
    for (const SceneArgument& a : c.args) {
      if (a.kind == SceneArgument::Word) {
        words.push_back(a.word);
        continue;
      }
      // Counted texts get their length byte; every text a NUL after it.
      const uint32_t size = uint32_t(a.bytes.size()) + (a.kind == SceneArgument::Bytes ? 0 : 1) +
                            (a.kind == SceneArgument::Counted ? 1 : 0);
      // Calls earlier in the scene have already been made when this fails. A counted "C" needs
      // three bytes: 01 43 00.
      if (used + size > dataBytes) return false;
      const pc::FarPtr at(data.seg, uint16_t(data.off + used));
      uint32_t o = 0;
      if (a.kind == SceneArgument::Counted) pc::Poke8(at, uint8_t(a.bytes.size())), o = 1;
      if (!a.bytes.empty()) pc::CopyToReal(pc::FarPtr(at.seg, uint16_t(at.off + o)), a.bytes.data(), a.bytes.size());
      if (a.kind != SceneArgument::Bytes) pc::Poke8(pc::FarPtr(at.seg, uint16_t(at.off + o + a.bytes.size())), 0);
      // The highest index is the text's length because the NUL is part of the array: "AB" occupies
      // 0 to 2 and passes 2.
      if (a.kind == SceneArgument::Array) words.push_back(uint16_t(a.bytes.size()));
      words.push_back(at.seg);
      words.push_back(at.off);
      used += size;
    }
    call(c.slot, words);
  }
  return true;
}

}  // namespace hub::display::testing

#include "platform/command/environment_block.h"

#include <algorithm>

#include "platform/command/interpreter_services.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::pc::command {
namespace {

constexpr uint16_t kPspEnvironment = 0x2C;
constexpr size_t kMaxBlock = 32768;  // DOS's largest environment

std::vector<uint8_t> Serialise(const std::vector<std::string>& strings, const std::string& programPath) {
  std::vector<uint8_t> b;
  for (const std::string& s : strings) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
  b.push_back(0);  // the empty string that ends the list
  if (!programPath.empty()) {
    b.push_back(1);
    b.push_back(0);
    b.insert(b.end(), programPath.begin(), programPath.end());
    b.push_back(0);
  }
  return b;
}

}  // namespace

uint16_t Environment::Segment() const { return Peek16(FarPtr(psp_, kPspEnvironment)); }

size_t Environment::Capacity() const {
  uint16_t seg = Segment();
  // The block's size in paragraphs is the word at 3 in its memory control block.
  return seg ? size_t(Peek16(FarPtr(uint16_t(seg - 1), 3))) * 16 : 0;
}

Environment::Contents Environment::Read() const {
  Contents c;
  uint16_t seg = Segment();
  size_t cap = std::min(Capacity(), kMaxBlock);
  if (!seg || cap == 0) return c;
  const char* b = reinterpret_cast<const char*>(RealAt(FarPtr(seg, 0), cap));
  size_t i = 0;
  while (i < cap && b[i]) {
    size_t start = i;
    while (i < cap && b[i]) ++i;
    c.strings.emplace_back(b + start, i - start);
    ++i;
  }
  ++i;  // the final NUL
  if (i + 2 < cap && b[i] == 1 && b[i + 1] == 0) {
    size_t start = i + 2, end = start;
    while (end < cap && b[end]) ++end;
    c.programPath.assign(b + start, end - start);
  }
  return c;
}

bool Environment::Write(const Contents& c, size_t minBytes) {
  std::vector<uint8_t> bytes = Serialise(c.strings, c.programPath);
  size_t need = std::max(bytes.size(), minBytes);
  if (need > kMaxBlock) return false;
  uint16_t seg = Segment();
  if (need > Capacity()) {
    uint16_t paragraphs = uint16_t((need + 15) / 16);
    if (!seg || DosResize(seg, paragraphs) != 0) {
      // The block cannot grow where it is: a new one takes its place.
      uint16_t fresh = 0;
      if (DosAllocate(paragraphs, &fresh) != 0) return false;
      if (seg) DosFree(seg);
      seg = fresh;
      Poke16(FarPtr(psp_, kPspEnvironment), seg);
    }
  }
  CopyToReal(FarPtr(seg, 0), bytes.data(), bytes.size());
  return true;
}

std::vector<std::string> Environment::Strings() const { return Read().strings; }

std::optional<std::string> Environment::Get(std::string_view name) const {
  for (const std::string& s : Read().strings) {
    if (s.size() > name.size() && s[name.size()] == '=' && s.compare(0, name.size(), name) == 0)
      return s.substr(name.size() + 1);
  }
  return std::nullopt;
}

bool Environment::Set(std::string_view name, std::string_view value) {
  Contents c = Read();
  std::vector<std::string> kept;
  for (const std::string& s : c.strings) {
    bool same = s.size() > name.size() && s[name.size()] == '=' && s.compare(0, name.size(), name) == 0;
    if (!same) kept.push_back(s);
  }
  if (!value.empty()) kept.push_back(std::string(name) + "=" + std::string(value));
  c.strings = kept;
  return Write(c, 0);
}

bool Environment::Reserve(size_t bytes) { return Write(Read(), bytes); }

}  // namespace hub::pc::command

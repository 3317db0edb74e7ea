// The interpreter's environment: the block its PSP names at 2Ch, in DOS
// memory. Children get a copy of it through EXEC, so SET, PATH and PROMPT
// reach every program started afterwards. The block grows by reallocation.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub::pc::command {

class Environment {
 public:
  explicit Environment(uint16_t psp) : psp_(psp) {}

  // NAME=VALUE strings in block order.
  std::vector<std::string> Strings() const;
  // The value of an upper-case name.
  std::optional<std::string> Get(std::string_view name) const;
  // Sets NAME=VALUE (replacing an earlier one) or, with an empty value,
  // removes NAME. False when the block cannot grow: nothing changes.
  bool Set(std::string_view name, std::string_view value);
  // Makes the block hold at least `bytes` (the /E switch); false when DOS has no room.
  bool Reserve(size_t bytes);

 private:
  struct Contents {
    std::vector<std::string> strings;
    std::string programPath;  // after the 0001h word, "" when absent
  };
  uint16_t Segment() const;
  size_t Capacity() const;
  Contents Read() const;
  // Writes the contents, reallocating to at least minBytes; false when out of memory.
  bool Write(const Contents& c, size_t minBytes);

  uint16_t psp_;
};

}  // namespace hub::pc::command

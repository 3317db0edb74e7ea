// One directory's entries as DOS finds them (find first / find next through a
// DTA of our own), collected before the caller acts on them, so a command that
// changes the directory it scans never meets an entry twice.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hub::shell {

enum : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrAll = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory,
};

struct FoundEntry {
  std::string name;
  uint8_t attributes = 0;
  uint16_t date = 0, time = 0;  // DOS packing
  uint32_t size = 0;
  bool IsDirectory() const { return (attributes & kAttrDirectory) != 0; }
};

// The entries matching the pattern in directory order; 0, or the DOS error of
// find first (18, no more files, for no match).
uint16_t ScanDirectory(std::string_view pattern, uint8_t attributes, std::vector<FoundEntry>& found);

}  // namespace hub::shell

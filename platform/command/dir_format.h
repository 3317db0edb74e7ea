// The lines DIR and COPY print, in the layout of DOS 5.
#pragma once
#include <cstdint>
#include <string>

namespace hub::pc::command {

struct ListedFile {
  std::string name;  // "NAME.EXT", "." or ".."
  uint8_t attributes = 0;
  uint32_t size = 0;
  uint16_t date = 0;  // DOS packed date and time
  uint16_t time = 0;
};

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;

// "COMMAND  COM     47845 04-09-91   5:00a" or "DOS          <DIR>     01-01-92  12:00p".
std::string FormatDirLine(const ListedFile& f);
// "        3 file(s)      47901 bytes"
std::string FormatFileCount(unsigned files, uint64_t bytes);
// "                    12345678 bytes free"
std::string FormatBytesFree(uint64_t bytes);
// "        1 file(s) copied"
std::string FormatCopied(unsigned files);

}  // namespace hub::pc::command

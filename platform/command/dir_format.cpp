#include "platform/command/dir_format.h"

#include <cstdio>

namespace hub::pc::command {

std::string FormatDirLine(const ListedFile& f) {
  std::string base = f.name, ext;
  if (f.name != "." && f.name != "..") {
    size_t dot = f.name.find('.');
    if (dot != std::string::npos) {
      base = f.name.substr(0, dot);
      ext = f.name.substr(dot + 1);
    }
  }
  char size[16];
  if (f.attributes & kAttrDirectory) std::snprintf(size, sizeof size, "%-9s", "<DIR>");
  else std::snprintf(size, sizeof size, "%9u", unsigned(f.size));
  unsigned year = (80 + (f.date >> 9)) % 100;
  unsigned month = (f.date >> 5) & 0x0F;
  unsigned day = f.date & 0x1F;
  unsigned hour = f.time >> 11;
  unsigned minute = (f.time >> 5) & 0x3F;
  char half = hour >= 12 ? 'p' : 'a';
  unsigned hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char line[80];
  std::snprintf(line, sizeof line, "%-8.8s %-3.3s %s %02u-%02u-%02u  %2u:%02u%c", base.c_str(), ext.c_str(), size,
                month, day, year, hour12, minute, half);
  return line;
}

std::string FormatFileCount(unsigned files, uint64_t bytes) {
  char line[80];
  std::snprintf(line, sizeof line, "%9u file(s) %10llu bytes", files, static_cast<unsigned long long>(bytes));
  return line;
}

std::string FormatBytesFree(uint64_t bytes) {
  char line[80];
  std::snprintf(line, sizeof line, "%28llu bytes free", static_cast<unsigned long long>(bytes));
  return line;
}

std::string FormatCopied(unsigned files) {
  char line[40];
  std::snprintf(line, sizeof line, "%9u file(s) copied", files);
  return line;
}

}  // namespace hub::pc::command

#include "lib/file_name_parts.h"

#include <algorithm>
#include <cstring>

namespace hub::lib {
namespace {

// Copies at most `width` characters into a NUL-padded field.
template <size_t N>
void Fill(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::copy_n(text.data(), std::min(text.size(), N), field);
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void SplitFileName(std::string_view path, FileNameParts& parts) {
  path = path.substr(0, path.find('\0'));
  size_t at = 0;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    const char drive[2] = {char(path[0] & ~0x20), ':'};
    Fill(parts.drive, std::string_view(drive, 2));
    at = 2;
  } else {
    Fill(parts.drive, {});
  }
  std::string_view rest = path.substr(at);
  size_t slash = rest.rfind('\\');
  size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  Fill(parts.directory, rest.substr(0, nameStart));
  std::string_view file = rest.substr(nameStart);
  size_t dot = file.find('.');
  Fill(parts.name, file.substr(0, dot));
  Fill(parts.extension, dot == std::string_view::npos ? std::string_view() : file.substr(dot));
}

}  // namespace hub::lib
